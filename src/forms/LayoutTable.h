#pragma once

#include "ui/DialogUnits.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <vector>

class QDialog;
class QLabel;
class QPushButton;
class QWidget;

namespace tvm {

class SystemUi;

// A window's layout as rows of (control, x, y, w, h) in dialog units of the window's font,
// placed in one pass. A width or height of 0 means the control's natural size.
class LayoutTable
{
public:
    explicit LayoutTable(const QFont &windowFont) : m_units(windowFont) {}

    void add(QWidget *control, double x, double y, double w = 0, double h = 0);
    void place() const;
    QSize size(double w, double h) const { return {m_units.x(w), m_units.y(h)}; }
    const DialogUnits &units() const { return m_units; }

private:
    struct Row
    {
        QWidget *control;
        double x, y, w, h;
    };
    DialogUnits m_units;
    std::vector<Row> m_rows;
};

// A text control of a layout: its own font and, when given, its own text colour (made
// readable on a dark colour scheme).
QLabel *textControl(QWidget *parent, const QString &text, const QFont &font, const QColor &colour = QColor());

// The OK and Cancel buttons of a box ("okButton", "cancelButton"), placed from the layout at
// (x, y) each, w × h: OK accepts the box, Cancel rejects it. Returns OK.
QPushButton *okCancelButtons(QDialog &box, LayoutTable &layout, QPointF okAt, QPointF cancelAt, QSizeF okSize,
                             QSizeF cancelSize);

// A box with one OK button: places the button (its caption, object name, rectangle in dialog
// units), places the layout, fixes the box at size (dialog units), centres it over its parent
// and runs it with OK as the default button and the focus on it; OK ends it.
void runOkBox(QDialog &box, LayoutTable &layout, const QString &caption, const QString &name, QRectF okAt,
              QSizeF size);

// Places a window that is about to be shown centred over its parent window. Qt's own
// placement guesses the frame from other windows and, beside a maximised main window, falls
// back to a fixed guess that puts dialogs well above and left of the centre. Does nothing
// without a shown parent (Qt then centres the window on its screen).
void centreOverParent(QWidget &window);

// The window a new window of this folder belongs to: the modal window that is up (the roster
// form, a box over it), else the main window. A window with an owner is transient for it, so
// the window manager keeps the two together and never leaves the program behind a minimised
// dialog without a way back.
QWidget *ownerWindow(const SystemUi &ui);

// The frame of the fixed boxes and notices: a title and a close box, nothing to minimise or
// maximise (a modal box that could be minimised alone would leave the program blocked).
inline constexpr Qt::WindowFlags boxWindowFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                                  | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// The colours the layouts name, as they are drawn on a light window.
inline const QColor navyColour{0, 0, 128};
inline const QColor darkRedColour{128, 0, 0};
inline const QColor redColour{255, 0, 0};

}  // namespace tvm
