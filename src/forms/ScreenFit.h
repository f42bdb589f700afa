#pragma once

#include <QSize>

class QDialog;
class QScrollArea;
class QWidget;

namespace tvm {

// A window laid out at a fixed size, which a small screen or a large scale factor can make
// larger than the screen's working area. Where it fits, it is fixed at that size, as laid
// out. Where it does not, its controls move onto one widget of that size (named
// contentsName) inside a scroll area, and the window is fixed at the room the screen has, so
// every control can still be reached.
// Call once the controls are placed; returns the scroll area, or nullptr when the window fits.
QScrollArea *fitToScreen(QDialog &window, QSize size, const char *contentsName);
// Scrolls a control of such a window into view, with margin pixels around it where there is
// room; does nothing in a window that fits.
void scrollIntoView(QWidget &control, int margin = 0);

}  // namespace tvm
