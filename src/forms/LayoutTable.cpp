#include "LayoutTable.h"

#include <QLabel>
#include <QPalette>
#include <QWidget>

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
    if (colour.isValid()) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, colour);
        label->setPalette(p);
    }
    return label;
}

}  // namespace tvm
