#include "RosterPage.h"

#include "teamdata/DayNumber.h"
#include "teamdata/TeamRecord.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPen>
#include <QPointF>
#include <QRectF>

#include <cstddef>
#include <iterator>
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

// A layout font with its metrics, made once: the painters run for every page.
struct TextFont
{
    QFont font;
    QFontMetricsF metrics;
    qreal ascent;
    qreal height;

    explicit TextFont(const QFont &f)
        : font(f), metrics(f), ascent(metrics.ascent()), height(metrics.ascent() + metrics.descent())
    {
    }
};

const TextFont &titleFont()
{
    static const TextFont f(RosterPage::reportFont(Face::Display, 22));
    return f;
}
const TextFont &footerFont()
{
    static const TextFont f(RosterPage::reportFont(Face::Heading, 8));
    return f;
}
const TextFont &headingFont()
{
    static const TextFont f(RosterPage::reportFont(Face::Heading, 10, true));
    return f;
}
const TextFont &labelFont()
{
    static const TextFont f(RosterPage::reportFont(Face::Heading, 8, true));
    return f;
}
const TextFont &valueFont()
{
    static const TextFont f(RosterPage::reportFont(Face::Heading, 7));
    return f;
}

// The texts the page prints on every sheet, as strings made once.
struct FixedTexts
{
    QString title = QStringLiteral("Tavimar");
    QString opponent = QStringLiteral("Opponent:");
    QString date = QStringLiteral("Date:");
    QString headings[std::size(gameHeadings)];
    QString labels[RosterSheet::rows];

    FixedTexts()
    {
        for (std::size_t i = 0; i < std::size(gameHeadings); ++i)
            headings[i] = QLatin1String(gameHeadings[i].text);
        for (int i = 0; i < RosterSheet::rows; ++i)
            labels[i] = QLatin1String(rowLabels[i].text);
    }
};

const FixedTexts &fixedTexts()
{
    static const FixedTexts t;
    return t;
}

// Text drawn from its baseline point: the positions are worked out here, from the font's
// metrics, the way a box with top-left or centred alignment places a single line, so no
// text layout is built for each call.

// Text with its top-left corner at (x, y), in its natural size.
void drawNatural(PageCanvas &p, const TextFont &f, qreal x, qreal y, const QString &text)
{
    p.drawText(QPointF(x, y + f.ascent), text);
}

// A field's value in its box, at the given baseline point; a value wider than the box is
// cut at the box's edges.
void drawInBox(PageCanvas &p, const QRect &box, qreal width, const QPointF &baseline, const QString &text)
{
    // The same whole-unit comparison the box's layout makes.
    if (qRound(width) <= box.width()) {
        p.drawText(baseline, text);
        return;
    }
    p.save();
    p.setClipRect(box, Qt::IntersectClip);
    p.drawText(baseline, text);
    p.restore();
}

// A value at the top-left corner of its box.
void drawTopLeft(PageCanvas &p, const TextFont &f, const QRect &box, const QString &text)
{
    if (text.isEmpty())
        return;
    drawInBox(p, box, f.metrics.horizontalAdvance(text), QPointF(box.x(), box.y() + f.ascent), text);
}

// A value centred in its box, both ways.
void drawCentred(PageCanvas &p, const TextFont &f, const QRect &box, const QString &text)
{
    if (text.isEmpty())
        return;
    const qreal width = f.metrics.horizontalAdvance(text);
    const QPointF baseline(box.x() + (box.width() - width) / 2, box.y() + (box.height() - f.height) / 2 + f.ascent);
    drawInBox(p, box, width, baseline, text);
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

QFont RosterPage::reportFont(Face face, double points, bool bold)
{
    QFont f = layoutFont(face, points, bold);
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

void RosterPage::paintHeader(PageCanvas &p, int)
{
    // The program's icon in the size a 32 × 32 picture shows on a screen.
    const qreal icon = 32 * 1000.0 / naturalPixelsPerInch;
    p.drawProgramIcon(QRectF(1229, 52, icon, icon), 32);
    const TextFont &title = titleFont();
    p.setFont(title.font);
    p.setPen(Qt::black);
    drawNatural(p, title, 1979, 52, fixedTexts().title);
}

void RosterPage::paintFooter(PageCanvas &p, int pageNumber)
{
    const TextFont &font = footerFont();
    p.setFont(font.font);
    p.setPen(Qt::black);
    drawTopLeft(p, font, QRect(5240, 31, 698, 135), pageNumberText(pageNumber));
}

void RosterPage::paintDetail(PageCanvas &p, const RosterSheet &sheet)
{
    const FixedTexts &texts = fixedTexts();
    const TextFont &heading = headingFont();
    const TextFont &label = labelFont();
    const TextFont &value = valueFont();

    // Heading line.
    p.setFont(heading.font);
    p.setPen(Qt::black);
    drawNatural(p, heading, 115, 115, texts.opponent);
    drawTopLeft(p, heading, QRect(854, 115, 2229, 208), sheet.opponent);
    drawNatural(p, heading, 3521, 115, texts.date);
    drawNatural(p, heading, 3927, 115, sheet.date);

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
    for (std::size_t i = 0; i < std::size(gameHeadings); ++i)
        drawNatural(p, heading, gameHeadings[i].x, gameHeadings[i].y, texts.headings[i]);
    p.setFont(label.font);
    for (int i = 0; i < RosterSheet::rows; ++i) {
        if (!texts.labels[i].isEmpty())
            drawNatural(p, label, rowLabels[i].x, rowLabels[i].y, texts.labels[i]);
    }

    // Cell values.
    p.setFont(value.font);
    p.setPen(Qt::black);
    for (int row = 1; row <= RosterSheet::rows; ++row) {
        if (row == 13)
            continue;
        for (int game = 1; game <= RosterSheet::games; ++game)
            drawCentred(p, value, cellBox(row, game), sheet.cell[row - 1][game - 1]);
    }
}

PageBandPainter RosterPage::headerPainter() { return &RosterPage::paintHeader; }
PageBandPainter RosterPage::footerPainter() { return &RosterPage::paintFooter; }

DetailPainter RosterPage::detailPainter(RosterSheet sheet)
{
    return [sheet = std::move(sheet)](PageCanvas &p) { paintDetail(p, sheet); };
}

}  // namespace tvm
