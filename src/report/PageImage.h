#pragma once

#include "PageCanvas.h"

#include <QBrush>
#include <QFont>
#include <QList>
#include <QPen>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTransform>

#include <vector>

class QPainter;

namespace tvm {

// A page image: the page's rectangle (thousandths of an inch) and the paint calls that draw
// it, recorded as they were made, in the page's own coordinates. Nothing is laid out or
// measured while recording; replaying issues the same painter calls a live paint issues, so
// text is shaped once, by the device it finally lands on.
class PageImage
{
public:
    PageImage() = default;
    explicit PageImage(const QRect &page) : m_page(page) {}

    QRect pageRect() const { return m_page; }
    // True when the image has no usable page rectangle (nothing loaded).
    bool isNull() const { return m_page.isEmpty(); }
    int operationCount() const { return static_cast<int>(m_ops.size()); }
    void clear();

    // Plays the recorded calls on painter, in its current coordinates (one unit a thousandth
    // of an inch). The painter's state is left as it was.
    void replay(QPainter &painter) const;

    // A file with a magic number and a format version. load() leaves the image empty and
    // returns false for a missing, truncated or foreign file.
    bool save(const QString &fileName) const;
    bool load(const QString &fileName);

private:
    friend class PageRecorder;

    enum class Op : quint8 { Save, Restore, Translate, Pen, Brush, Font, Clip, Line, Rect, Text, Icon };
    struct Item
    {
        Op op;
        quint8 flag;    // clip operation
        quint32 index;  // into the pen, brush, font or text table; icon pixel size
        double a, b, c, d;
    };

    bool valid() const;

    QRect m_page;
    std::vector<Item> m_ops;
    QList<QPen> m_pens;
    QList<QBrush> m_brushes;
    QList<QFont> m_fonts;
    QStringList m_texts;
};

// A canvas that records into a page image (appending to what it holds).
class PageRecorder final : public PageCanvas
{
public:
    explicit PageRecorder(PageImage &image) : m_image(image) {}

    void save() override;
    void restore() override;
    void translate(const QPointF &offset) override;
    QTransform transform() const override { return m_transform; }
    void setPen(const QPen &pen) override;
    void setBrush(const QBrush &brush) override;
    void setFont(const QFont &font) override;
    void setClipRect(const QRectF &rect, Qt::ClipOperation operation) override;
    void drawLine(const QLineF &line) override;
    void drawRect(const QRectF &rect) override;
    void drawText(const QPointF &position, const QString &text) override;
    void drawProgramIcon(const QRectF &target, int pixelSize) override;

    using PageCanvas::drawLine;
    using PageCanvas::setPen;

private:
    void add(PageImage::Op op, quint32 index = 0, double a = 0, double b = 0, double c = 0, double d = 0,
             quint8 flag = 0);

    PageImage &m_image;
    QTransform m_transform;
    std::vector<QTransform> m_saved;
};

}  // namespace tvm
