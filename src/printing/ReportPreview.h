#pragma once

#include <QStringList>

namespace tvm {

struct Globals;

// REPORTPREVIEW: shows the rendered pages (PRINTPREVIEWQUEUE: page-image file names in page
// order, at least one) and sets g.GLOBALRESPONSE to 1 when the user chose Print, else 2.
// A page image is a PageImage file (report/PageImage.h): the page's paint calls recorded
// in thousandths of an inch, its pageRect() the whole page; its natural size on screen is
// that size at the screen's logical resolution.
void REPORTPREVIEW(Globals &g, const QStringList &PRINTPREVIEWQUEUE);

}  // namespace tvm
