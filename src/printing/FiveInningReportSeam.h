#pragma once

#include <QStringList>

#include <functional>

namespace tvm {

struct Globals;

// Stands in for the preview call of FIVEINNINGREPORT while set, so that a test can look
// at the rendered pages and answer for the user; an empty function restores REPORTPREVIEW.
using ReportPreviewCall = std::function<void(Globals &, const QStringList &)>;
void setFiveInningPreviewCall(ReportPreviewCall call);

}  // namespace tvm
