#pragma once

#include <QString>
#include <QStringList>

namespace tvm_test {

// A poppler tool's output (pdfinfo, pdffonts, pdfimages) for arguments; a null string when
// the tool is not installed, "failed" when it ran and failed.
QString popplerTool(const QString &tool, const QStringList &arguments);

}  // namespace tvm_test
