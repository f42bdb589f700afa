#pragma once

#include <QBrush>
#include <QFont>
#include <QLineF>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>

class QPainter;

namespace tvm {

// What a page's paint routine draws with: the few high-level calls a report page needs.
// One routine paints onto a QPainter (screen, printer, PDF) through PainterCanvas, or is
// recorded into a page image through PageRecorder, and the two give the same page.
class PageCanvas
{
public:
    virtual ~PageCanvas() = default;

    virtual void save() = 0;
    virtual void restore() = 0;
    virtual void translate(const QPointF &offset) = 0;
    // The current transform from the canvas's coordinates to the page's (or device's).
    virtual QTransform transform() const = 0;

    virtual void setPen(const QPen &pen) = 0;
    virtual void setBrush(const QBrush &brush) = 0;
    virtual void setFont(const QFont &font) = 0;
    virtual void setClipRect(const QRectF &rect, Qt::ClipOperation operation = Qt::ReplaceClip) = 0;

    virtual void drawLine(const QLineF &line) = 0;
    virtual void drawRect(const QRectF &rect) = 0;
    // A single line of text with its baseline starting at position.
    virtual void drawText(const QPointF &position, const QString &text) = 0;
    // The program's icon (the volleyball) filling target, in its flat paper finish;
    // pixelSize as for paintVolleyball.
    virtual void drawProgramIcon(const QRectF &target, int pixelSize) = 0;

    void setPen(const QColor &colour) { setPen(QPen(colour)); }
    void setPen(Qt::GlobalColor colour) { setPen(QPen(QColor(colour))); }
    void drawLine(qreal x1, qreal y1, qreal x2, qreal y2) { drawLine(QLineF(x1, y1, x2, y2)); }
};

// A canvas that paints straight onto a painter; every call is the painter's own.
class PainterCanvas final : public PageCanvas
{
public:
    explicit PainterCanvas(QPainter &painter) : m_p(painter) {}

    void save() override;
    void restore() override;
    void translate(const QPointF &offset) override;
    QTransform transform() const override;
    void setPen(const QPen &pen) override;
    void setBrush(const QBrush &brush) override;
    void setFont(const QFont &font) override;
    void setClipRect(const QRectF &rect, Qt::ClipOperation operation) override;
    void drawLine(const QLineF &line) override;
    void drawRect(const QRectF &rect) override;
    void drawText(const QPointF &position, const QString &text) override;
    void drawProgramIcon(const QRectF &target, int pixelSize) override;

    QPainter &painter() { return m_p; }

    using PageCanvas::drawLine;
    using PageCanvas::setPen;

private:
    QPainter &m_p;
};

}  // namespace tvm
