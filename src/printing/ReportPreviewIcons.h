#pragma once

#include <QCursor>
#include <QIcon>

namespace tvm {

// The preview's pictures, drawn in code: the printer (window icon, Print), the crossed-out
// printer (Exit), the magnifier (zoom button) and the zoom cursor (magnifier with a plus).
namespace ReportPreviewIcons {

QIcon printer();
QIcon crossedPrinter();
QIcon magnifier();
QCursor zoomCursor();

}  // namespace ReportPreviewIcons

}  // namespace tvm
