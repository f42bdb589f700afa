#include "RosterPage.h"

#include "platform/Fonts.h"
#include "teamdata/DayNumber.h"
#include "teamdata/TeamRecord.h"

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace tvm {

namespace {

const QColor green(0, 128, 0);

// A screen shows a picture's pixels at 96 per inch; that is its natural size on the page.
constexpr double naturalPixelsPerInch = 96.0;

struct CellPosition
{
    int x, y, w, h;   // w, h 0: the default box
};

// Positions of the cell values inside the detail band, rows 1..15 (row 13 prints blank).
constexpr CellPosition cellPositions[RosterSheet::rows][RosterSheet::games] = {
    {{521, 833, 1219, 188}, {1677, 833, 1052, 188}, {2750, 823, 1052, 188}, {3823, 823, 1063, 188}, {4906, 823, 1042, 188}},
    {{583, 1104, 1063, 188}, {1667, 1104, 1063, 188}, {2760, 1115, 1042, 208}, {3823, 1115, 1073, 208}, {4917, 1104, 1031, 208}},
    {{594, 1417, 0, 0}, {1667, 1417, 0, 0}, {2740, 1417, 0, 0}, {3823, 1427, 0, 0}, {4896, 1438, 0, 0}},
    {{583, 1708, 0, 0}, {1667, 1708, 0, 0}, {2740, 1708, 0, 0}, {3813, 1719, 0, 0}, {4896, 1719, 0, 0}},
    {{583, 2031, 0, 0}, {1656, 2031, 0, 0}, {2750, 2031, 0, 0}, {3823, 2031, 0, 0}, {4896, 2031, 0, 0}},
    {{583, 2323, 0, 0}, {1667, 2323, 0, 0}, {2740, 2323, 0, 0}, {3823, 2323, 0, 0}, {4896, 2323, 0, 0}},
    {{583, 2625, 0, 0}, {1667, 2625, 0, 0}, {2750, 2625, 0, 0}, {3823, 2625, 0, 0}, {4896, 2625, 0, 0}},
    {{583, 2927, 0, 0}, {1667, 2927, 0, 0}, {2740, 2917, 0, 0}, {3823, 2917, 0, 0}, {4906, 2927, 0, 0}},
    {{583, 3219, 0, 0}, {1656, 3219, 0, 0}, {2740, 3229, 1083, 156}, {3823, 3229, 0, 0}, {4896, 3229, 0, 0}},
    {{594, 3521, 0, 0}, {1656, 3521, 0, 0}, {2750, 3521, 0, 0}, {3823, 3521, 0, 0}, {4896, 3521, 0, 0}},
    {{594, 3823, 0, 0}, {1667, 3823, 0, 0}, {2750, 3823, 0, 0}, {3823, 3823, 0, 0}, {4906, 3823, 0, 0}},
    {{583, 4135, 0, 0}, {1656, 4146, 0, 0}, {2750, 4146, 0, 0}, {3823, 4135, 0, 0}, {4896, 4135, 0, 0}},
    {},   // row 13: no values
    {{583, 4740, 0, 0}, {1667, 4750, 0, 0}, {2740, 4750, 0, 0}, {3823, 4750, 0, 0}, {4906, 4750, 0, 0}},
    {{583, 5021, 1052, 167}, {1667, 5021, 1042, 167}, {2781, 5021, 1031, 167}, {3813, 5021, 1063, 167}, {4917, 5000, 1042, 167}},
};

struct RowLabel
{
    const char *text;
    int x, y;
};

constexpr RowLabel rowLabels[RosterSheet::rows] = {
    {"Libero", 40, 890},   {"Setter", 40, 1168},  {"Setter/B", 40, 1468}, {"Outside", 40, 1768},
    {"Outside/B", 40, 2068}, {"Weak", 40, 2368},  {"Weak/B", 40, 2668},   {"Middle", 40, 2968},
    {"Middle/B", 40, 3268}, {"Bench", 40, 3568},  {"Bench", 40, 3868},    {"Bench", 42, 4135},
    {"", 42, 4469},         {"Captain", 42, 4740}, {"Score", 42, 5042},
};

struct GameHeading
{
    const char *text;
    int x, y;
};

constexpr GameHeading gameHeadings[] = {
    {"Game", 83, 531}, {"1", 1052, 500}, {"2", 2198, 500}, {"3", 3229, 490}, {"4", 4292, 510}, {"5", 5385, 500},
};

constexpr int verticalLines[][2] = {{583, 427}, {1660, 430}, {2737, 438}, {3814, 430}, {4891, 427}};
constexpr int verticalLineLength = 4802;
constexpr int horizontalLines[] = {730, 1030, 1330, 1630, 1930, 2230, 2530, 2830, 3130, 3430, 3730, 4031, 4656, 4948};
constexpr int horizontalLineLength = 5980;
constexpr int shortLineY = 4344;
constexpr int shortLineLength = 5958;
constexpr QRect gridBox(10, 427, 5979, 4813);

// The program's icon at the size a 32 × 32 picture control shows; null when missing.
const QImage &programIcon()
{
    static const QImage icon = [] {
        QImageReader reader(QStringLiteral(":/images/volleyball.ico"));
        QImage best;
        for (int i = 0; i < std::max(1, reader.imageCount()); ++i) {
            if (i > 0 && !reader.jumpToImage(i))
                break;
            QImage image = reader.read();
            if (image.isNull())
                continue;
            if (best.isNull() || std::abs(image.width() - 32) < std::abs(best.width() - 32))
                best = std::move(image);
        }
        if (best.isNull())
            return best;
        // Flattened onto the white of the paper: an opaque image costs a page image and a
        // printer much less than one with an alpha channel, and looks the same on paper.
        QImage flat(best.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter p(&flat);
        p.drawImage(0, 0, best);
        p.end();
        return flat;
    }();
    return icon;
}

// Text at (x, y) in its natural size.
void drawNatural(QPainter &p, int x, int y, const QString &text)
{
    p.drawText(QRect(x, y, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
}

// A field's value in its box; a value wider than the box is cut at the box's edges.
void drawInBox(QPainter &p, const QRect &box, int alignment, const QString &text)
{
    if (text.isEmpty())
        return;
    if (p.fontMetrics().horizontalAdvance(text) <= box.width()) {
        p.drawText(box, alignment | Qt::TextDontClip, text);
        return;
    }
    p.save();
    p.setClipRect(box, Qt::IntersectClip);
    p.drawText(box, alignment | Qt::TextDontClip, text);
    p.restore();
}

}  // namespace

RosterSheet RosterSheet::fromRecord(const TeamRecord &record)
{
    RosterSheet s;
    s.opponent = record.CUST1.get().left(40);
    s.date = formatStoredDateD01(record.DATE.get());
    for (int row = 1; row <= rows; ++row) {
        if (row == 13)
            continue;   // prints blank
        for (int game = 1; game <= games; ++game) {
            QString &out = s.cell[row - 1][game - 1];
            out = row == 15 ? record.gameScore(game).get().left(40) : record.cell(row, game).get().left(20);
        }
    }
    return s;
}

ReportLayout RosterPage::layout()
{
    ReportLayout l;
    l.page = QSize(8500, 11000);
    l.header = QRect(1000, 1000, 6000, 448);
    l.body = QRect(1000, 1600, 6000, 8000);
    l.detail = QRect(10, 10, 5990, 7833);
    l.footer = QRect(1000, 9700, 6000, 219);
    return l;
}

QFont RosterPage::reportFont(const QString &family, double points, bool bold)
{
    QFont f = layoutFont(family, points, bold);
    f.setPixelSize(qRound(points * 1000.0 / 72.0));
    // Unhinted metrics, so that text takes the same room at every scale and on paper.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QString RosterPage::pageNumberText(int pageNumber)
{
    return QStringLiteral("Page ") + QStringLiteral("%1").arg(pageNumber, 4);
}

QRect RosterPage::cellBox(int row, int game)
{
    if (row < 1 || row > RosterSheet::rows || row == 13 || game < 1 || game > RosterSheet::games)
        return {};
    const CellPosition &c = cellPositions[row - 1][game - 1];
    const QSize size = c.w > 0 ? QSize(c.w, c.h) : defaultCellBox();
    return QRect(QPoint(c.x, c.y), size);
}

void RosterPage::paintHeader(QPainter &p, int)
{
    const QImage &icon = programIcon();
    if (!icon.isNull()) {
        const QSizeF natural(icon.width() * 1000.0 / naturalPixelsPerInch, icon.height() * 1000.0 / naturalPixelsPerInch);
        p.drawImage(QRectF(QPointF(1229, 52), natural), icon);
    }
    static const QFont title = reportFont(QStringLiteral("Impact"), 22);
    p.setFont(title);
    p.setPen(Qt::black);
    p.drawText(QRect(1979, 52, 2542, 354), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, QStringLiteral("Tavimar"));
}

void RosterPage::paintFooter(QPainter &p, int pageNumber)
{
    static const QFont font = reportFont(QStringLiteral("Arial"), 8);
    p.setFont(font);
    p.setPen(Qt::black);
    drawInBox(p, QRect(5240, 31, 698, 135), Qt::AlignLeft | Qt::AlignTop, pageNumberText(pageNumber));
}

void RosterPage::paintDetail(QPainter &p, const RosterSheet &sheet)
{
    static const QFont headingFont = reportFont(QStringLiteral("Arial"), 10, true);
    static const QFont labelFont = reportFont(QStringLiteral("Arial"), 8, true);
    static const QFont valueFont = reportFont(QStringLiteral("Arial"), 7);

    // Heading line.
    p.setFont(headingFont);
    p.setPen(Qt::black);
    drawNatural(p, 115, 115, QStringLiteral("Opponent:"));
    drawInBox(p, QRect(854, 115, 2229, 208), Qt::AlignLeft | Qt::AlignTop, sheet.opponent);
    drawNatural(p, 3521, 115, QStringLiteral("Date:"));
    drawNatural(p, 3927, 115, sheet.date);

    // Grid.
    QPen thin(Qt::black, 10, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    p.setPen(thin);
    p.setBrush(Qt::NoBrush);
    p.drawRect(gridBox);
    for (const auto &v : verticalLines)
        p.drawLine(v[0], v[1], v[0], v[1] + verticalLineLength);
    for (const int y : horizontalLines)
        p.drawLine(10, y, 10 + horizontalLineLength, y);
    p.drawLine(10, shortLineY, 10 + shortLineLength, shortLineY);

    // Heading row and row labels.
    p.setPen(green);
    for (const GameHeading &h : gameHeadings)
        drawNatural(p, h.x, h.y, QLatin1String(h.text));
    p.setFont(labelFont);
    for (const RowLabel &l : rowLabels) {
        if (*l.text)
            drawNatural(p, l.x, l.y, QLatin1String(l.text));
    }

    // Cell values.
    p.setFont(valueFont);
    p.setPen(Qt::black);
    for (int row = 1; row <= RosterSheet::rows; ++row) {
        if (row == 13)
            continue;
        for (int game = 1; game <= RosterSheet::games; ++game)
            drawInBox(p, cellBox(row, game), Qt::AlignCenter, sheet.cell[row - 1][game - 1]);
    }
}

PageBandPainter RosterPage::headerPainter() { return &RosterPage::paintHeader; }
PageBandPainter RosterPage::footerPainter() { return &RosterPage::paintFooter; }

DetailPainter RosterPage::detailPainter(RosterSheet sheet)
{
    return [sheet = std::move(sheet)](QPainter &p) { paintDetail(p, sheet); };
}

}  // namespace tvm
