#include "LayoutTable.h"

#include "core/SystemUi.h"
#include "ui/ReadableColour.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMargins>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace tvm {

void LayoutTable::add(QWidget *control, double x, double y, double w, double h)
{
    m_rows.push_back({control, x, y, w, h});
}

void LayoutTable::place() const
{
    for (const Row &r : m_rows) {
        const QSize natural = r.control->sizeHint();
        const int w = r.w > 0 ? m_units.x(r.w) : natural.width();
        const int h = r.h > 0 ? m_units.y(r.h) : natural.height();
        r.control->setGeometry(m_units.x(r.x), m_units.y(r.y), w, h);
    }
}

QLabel *textControl(QWidget *parent, const QString &text, const QFont &font, const QColor &colour)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    if (colour.isValid())
        setFixedTextColour(label, colour);
    return label;
}

QPushButton *okCancelButtons(QDialog &box, LayoutTable &layout, QPointF okAt, QPointF cancelAt, QSizeF okSize,
                             QSizeF cancelSize)
{
    auto *ok = new QPushButton(QObject::tr("OK"), &box);
    ok->setObjectName(QStringLiteral("okButton"));
    auto *cancel = new QPushButton(QObject::tr("Cancel"), &box);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    layout.add(ok, okAt.x(), okAt.y(), okSize.width(), okSize.height());
    layout.add(cancel, cancelAt.x(), cancelAt.y(), cancelSize.width(), cancelSize.height());
    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &box, &QDialog::reject);
    return ok;
}

QWidget *ownerWindow(const SystemUi &ui)
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return ui.parentWindow();
}

void runOkBox(QDialog &box, LayoutTable &layout, const QString &caption, const QString &name, QRectF okAt,
              QSizeF size)
{
    auto *ok = new QPushButton(caption, &box);
    ok->setObjectName(name);
    layout.add(ok, okAt.x(), okAt.y(), okAt.width(), okAt.height());
    layout.place();
    box.setFixedSize(layout.size(size.width(), size.height()));
    centreOverParent(box);

    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
    ok->setDefault(true);
    ok->setFocus(Qt::OtherFocusReason);
    box.exec();
}

void centreOverParent(QWidget &window)
{
    QWidget *parent = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    if (!parent || !parent->isVisible() || parent->isMinimized())
        return;
    const QRect outer = parent->frameGeometry();
    const QRect inner = parent->geometry();
    // The window's own frame is not known before it is shown; the parent's frame is the
    // best measure of it, and a frameless window has none.
    const QMargins frame = window.windowFlags().testFlag(Qt::FramelessWindowHint)
                               ? QMargins()
                               : QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                                          outer.right() - inner.right(), outer.bottom() - inner.bottom());
    QRect framed = QRect(QPoint(0, 0), window.size()).marginsAdded(frame);
    framed.moveCenter(outer.center());
    if (const QScreen *screen = parent->screen()) {
        // Kept on the screen, title bar first, also beside a parent that is partly off it.
        const QRect area = screen->availableGeometry();
        framed.moveLeft(std::max(area.left(), std::min(framed.left(), area.right() - framed.width() + 1)));
        framed.moveTop(std::max(area.top(), std::min(framed.top(), area.bottom() - framed.height() + 1)));
    }
    // The geometry of a window is that of its inside: placed so, the frame lands where planned.
    window.setGeometry(framed.marginsRemoved(frame));
}

}  // namespace tvm
