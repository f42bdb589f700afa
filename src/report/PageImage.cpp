/*
 * Records a page's drawing calls as a list of small items, plays them back on a painter, and
 * stores them in a binary file. PageRecorder appends an item for each call and puts pens, brushes,
 * fonts and texts in side tables that the items refer to by index. replay() walks the items in
 * order and looks those indexes up without checking them, so load() runs valid() before it accepts
 * a file. save() and load() must agree on the order and width of every field.
 */
#include "PageImage.h"

#include "ProgramIcon.h"

#include <QDataStream>
#include <QFile>
#include <QPainter>

#include <algorithm>

namespace tvm {

namespace {

constexpr quint32 magic = 0x54504731;  // "TPG1"
constexpr quint16 formatVersion = 1;
constexpr QDataStream::Version streamVersion = QDataStream::Qt_6_4;

// Index of value in table, appended when new; the tables of a page hold a handful.
template <typename T>
quint32 indexOf(QList<T> &table, const T &value)
{
    // The search runs from the back, so the values added last are found first. With black and red
    // in the table, black gives 0, while green is appended and gives 2.
    for (qsizetype i = table.size() - 1; i >= 0; --i) {
        if (table.at(i) == value)
            return static_cast<quint32>(i);
    }
    table.append(value);
    return static_cast<quint32>(table.size() - 1);
}

template <typename T>
bool readTable(QDataStream &in, QList<T> &table)
{
    // A count of 1000 followed by three values fails on the fourth read, which ends the loop and
    // makes the result false.
    quint32 n = 0;
    in >> n;
    // No reservation from the count: a foreign file's count ends with its data.
    for (quint32 i = 0; i < n && in.status() == QDataStream::Ok; ++i) {
        T value;
        in >> value;
        table.append(value);
    }
    return in.status() == QDataStream::Ok;
}

template <typename T>
void writeTable(QDataStream &out, const QList<T> &table)
{
    out << static_cast<quint32>(table.size());
    for (const T &value : table)
        out << value;
}

}  // namespace

void PageImage::clear()
{
    m_page = QRect();
    m_ops.clear();
    m_pens.clear();
    m_brushes.clear();
    m_fonts.clear();
    m_texts.clear();
}

void PageImage::replay(QPainter &p) const
{
    // This outer pair gives the painter its state back after the page's own pens, clips and
    // translations. It works only if the recorded saves and restores balance.
    p.save();
    for (const Item &i : m_ops) {
        switch (i.op) {
        case Op::Save:
            p.save();
            break;
        case Op::Restore:
            p.restore();
            break;
        case Op::Translate:
            p.translate(QPointF(i.a, i.b));
            break;
        case Op::Pen:
            p.setPen(m_pens.at(i.index));
            break;
        case Op::Brush:
            p.setBrush(m_brushes.at(i.index));
            break;
        case Op::Font:
            p.setFont(m_fonts.at(i.index));
            break;
        case Op::Clip:
            p.setClipRect(QRectF(i.a, i.b, i.c, i.d), static_cast<Qt::ClipOperation>(i.flag));
            break;
        case Op::Line:
            p.drawLine(QLineF(i.a, i.b, i.c, i.d));
            break;
        case Op::Rect:
            p.drawRect(QRectF(i.a, i.b, i.c, i.d));
            break;
        case Op::Text:
            p.drawText(QPointF(i.a, i.b), m_texts.at(i.index));
            break;
        case Op::Icon:
            paintVolleyball(p, QRectF(i.a, i.b, i.c, i.d), static_cast<int>(i.index), IconFinish::Flat);
            break;
        }
    }
    p.restore();
}

// Every index within its table, saves and restores balanced: what replay() relies on.
bool PageImage::valid() const
{
    // The count follows the nesting of saves and must end at 0.
    int depth = 0;
    for (const Item &i : m_ops) {
        switch (i.op) {
        case Op::Save:
            ++depth;
            break;
        case Op::Restore:
            // A restore ahead of its save would undo the outer save in replay(), even if the
            // totals matched at the end.
            if (--depth < 0)
                return false;
            break;
        case Op::Pen:
            if (i.index >= quint32(m_pens.size()))
                return false;
            break;
        case Op::Brush:
            if (i.index >= quint32(m_brushes.size()))
                return false;
            break;
        case Op::Font:
            if (i.index >= quint32(m_fonts.size()))
                return false;
            break;
        case Op::Text:
            if (i.index >= quint32(m_texts.size()))
                return false;
            break;
        case Op::Clip:
            if (i.flag > Qt::IntersectClip)
                return false;
            break;
        case Op::Icon:
            // The same limit as the clamp in PageRecorder::drawProgramIcon(), so a recorded icon
            // passes.
            if (i.index > 4096)
                return false;
            break;
        case Op::Translate:
        case Op::Line:
        case Op::Rect:
            break;
        default:
            return false;
        }
    }
    return depth == 0;
}

bool PageImage::save(const QString &fileName) const
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QDataStream out(&file);
    // The magic number and format version go out before the stream version is set, and load()
    // reads them in that same state, before it knows whether the rest is in a format it can read.
    out << magic << formatVersion;
    out.setVersion(streamVersion);
    out << m_page;
    // load() reads the tables in this order, then the items; a change to the order or to an item's
    // fields needs a new formatVersion.
    writeTable(out, m_pens);
    writeTable(out, m_brushes);
    writeTable(out, m_fonts);
    writeTable(out, m_texts);
    out << static_cast<quint32>(m_ops.size());
    for (const Item &i : m_ops)
        out << static_cast<quint8>(i.op) << i.flag << i.index << i.a << i.b << i.c << i.d;
    // Closing writes out what is still buffered, so a full disk may show up only now; the error is
    // checked after it.
    file.close();
    return out.status() == QDataStream::Ok && file.error() == QFileDevice::NoError;
}

bool PageImage::load(const QString &fileName)
{
    clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDataStream in(&file);
    quint32 m = 0;
    quint16 version = 0;
    in >> m >> version;
    if (in.status() != QDataStream::Ok || m != magic || version != formatVersion)
        return false;
    in.setVersion(streamVersion);
    // Everything is read into a separate image, so a failure halfway leaves this one empty, as
    // clear() made it.
    PageImage image;
    in >> image.m_page;
    if (in.status() != QDataStream::Ok || !readTable(in, image.m_pens) || !readTable(in, image.m_brushes)
        || !readTable(in, image.m_fonts) || !readTable(in, image.m_texts))
        return false;
    quint32 n = 0;
    in >> n;
    for (quint32 k = 0; k < n && in.status() == QDataStream::Ok; ++k) {
        quint8 op = 0;
        Item i{};
        in >> op >> i.flag >> i.index >> i.a >> i.b >> i.c >> i.d;
        // Checked on the raw byte, before the cast makes an Op of it.
        if (op > static_cast<quint8>(Op::Icon))
            return false;
        i.op = static_cast<Op>(op);
        image.m_ops.push_back(i);
    }
    // Bytes left over after the last item also make the file foreign, as does an empty page
    // rectangle, which isNull() would take for nothing loaded.
    if (in.status() != QDataStream::Ok || !in.atEnd() || image.m_page.isEmpty() || !image.valid())
        return false;
    *this = std::move(image);
    return true;
}

void PageRecorder::add(PageImage::Op op, quint32 index, double a, double b, double c, double d, quint8 flag)
{
    m_image.m_ops.push_back(PageImage::Item{op, flag, index, a, b, c, d});
}

void PageRecorder::save()
{
    // The recorder has no painter to ask, so it keeps its own stack of transforms for transform().
    // A page must restore each save: one left open gives a depth of 1 at the end, and load()
    // refuses the saved file.
    m_saved.push_back(m_transform);
    add(PageImage::Op::Save);
}

void PageRecorder::restore()
{
    if (m_saved.empty())
        return;  // as a painter ignores an unbalanced restore
    m_transform = m_saved.back();
    m_saved.pop_back();
    add(PageImage::Op::Restore);
}

void PageRecorder::translate(const QPointF &offset)
{
    // The new offset applies within the current transform, as on a painter: (10, 0) and then (100,
    // 50) puts the origin at (110, 50).
    m_transform.translate(offset.x(), offset.y());
    add(PageImage::Op::Translate, 0, offset.x(), offset.y());
}

void PageRecorder::setPen(const QPen &pen) { add(PageImage::Op::Pen, indexOf(m_image.m_pens, pen)); }
void PageRecorder::setBrush(const QBrush &brush)
{
    add(PageImage::Op::Brush, indexOf(m_image.m_brushes, brush));
}
void PageRecorder::setFont(const QFont &font) { add(PageImage::Op::Font, indexOf(m_image.m_fonts, font)); }

void PageRecorder::setClipRect(const QRectF &r, Qt::ClipOperation operation)
{
    add(PageImage::Op::Clip, 0, r.x(), r.y(), r.width(), r.height(), static_cast<quint8>(operation));
}

void PageRecorder::drawLine(const QLineF &l) { add(PageImage::Op::Line, 0, l.x1(), l.y1(), l.x2(), l.y2()); }
void PageRecorder::drawRect(const QRectF &r)
{
    add(PageImage::Op::Rect, 0, r.x(), r.y(), r.width(), r.height());
}

void PageRecorder::drawText(const QPointF &position, const QString &text)
{
    // Texts are appended without a search, so a string drawn twice is stored twice, and the index
    // is always that of the last entry.
    m_image.m_texts.append(text);
    add(PageImage::Op::Text, static_cast<quint32>(m_image.m_texts.size() - 1), position.x(), position.y());
}

void PageRecorder::drawProgramIcon(const QRectF &t, int pixelSize)
{
    // The index field carries the pixel size here and is unsigned, so a negative size is raised to
    // 0 before the cast.
    add(PageImage::Op::Icon, static_cast<quint32>(std::clamp(pixelSize, 0, 4096)), t.x(), t.y(), t.width(),
        t.height());
}

}  // namespace tvm
