/*
 * Carries out a page's drawing calls on a live QPainter by handing them straight on, so pen, clip
 * and transform live in the painter and no copy is kept here.
 */
#include "PageCanvas.h"

#include "ProgramIcon.h"

#include <QPainter>

namespace tvm {

void PainterCanvas::save() { m_p.save(); }
void PainterCanvas::restore() { m_p.restore(); }
void PainterCanvas::translate(const QPointF &offset) { m_p.translate(offset); }
QTransform PainterCanvas::transform() const { return m_p.transform(); }
void PainterCanvas::setPen(const QPen &pen) { m_p.setPen(pen); }
void PainterCanvas::setBrush(const QBrush &brush) { m_p.setBrush(brush); }
void PainterCanvas::setFont(const QFont &font) { m_p.setFont(font); }
void PainterCanvas::setClipRect(const QRectF &rect, Qt::ClipOperation operation)
{
    m_p.setClipRect(rect, operation);
}
void PainterCanvas::drawLine(const QLineF &line) { m_p.drawLine(line); }
void PainterCanvas::drawRect(const QRectF &rect) { m_p.drawRect(rect); }
void PainterCanvas::drawText(const QPointF &position, const QString &text) { m_p.drawText(position, text); }
void PainterCanvas::drawProgramIcon(const QRectF &target, int pixelSize)
{
    // PageImage::replay() paints a recorded icon with the same flat finish; change both together,
    // or live and replayed pages differ.
    paintVolleyball(m_p, target, pixelSize, IconFinish::Flat);
}

}  // namespace tvm
