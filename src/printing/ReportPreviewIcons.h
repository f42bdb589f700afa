#pragma once

#include <QCursor>
#include <QIcon>

namespace tvm {

// The preview's pictures, drawn in code: the printer (window icon, Print), the crossed-out
// printer (Exit), the sheet with a red PDF band (Save as PDF), the magnifier (zoom button) and the zoom
// cursor (magnifier with a plus).
namespace ReportPreviewIcons {

QIcon printer();
QIcon crossedPrinter();
QIcon magnifier();
QIcon pdfDocument();
QCursor zoomCursor();

}  // namespace ReportPreviewIcons

}  // namespace tvm
