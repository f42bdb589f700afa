#include "RosterPage.h"

#include <algorithm>

#include "teamdata/DayNumber.h"
#include "teamdata/RosterRecord.h"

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
    int x, y, w, h;  // w, h 0: the default box
};

// Positions of the cell values inside the detail band, rows 1..15 (row 13 prints blank).
constexpr CellPosition cellPositions[RosterSheet::rows][RosterSheet::games] = {
    {{521, 833, 1219, 188},
     {1677, 833, 1052, 188},
     {2750, 823, 1052, 188},
     {3823, 823, 1063, 188},
     {4906, 823, 1042, 188}},
    {{583, 1104, 1063, 188},
     {1667, 1104, 1063, 188},
     {2760, 1115, 1042, 208},
     {3823, 1115, 1073, 208},
     {4917, 1104, 1031, 208}},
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
    {},  // row 13: no values
    {{583, 4740, 0, 0}, {1667, 4750, 0, 0}, {2740, 4750, 0, 0}, {3823, 4750, 0, 0}, {4906, 4750, 0, 0}},
    {{583, 5021, 1052, 167},
     {1667, 5021, 1042, 167},
     {2781, 5021, 1031, 167},
     {3813, 5021, 1063, 167},
     {4917, 5000, 1042, 167}},
};

// Row labels and game headings at the layout's x; each is centred in its row's height.
struct RowLabel
{
    const char *text;
    int x;
};

constexpr RowLabel rowLabels[RosterSheet::rows] = {
    {"Libero", 40}, {"Setter", 40}, {"Setter/B", 40}, {"Outside", 40},  {"Outside/B", 40},
    {"Weak", 40},   {"Weak/B", 40}, {"Middle", 40},   {"Middle/B", 40}, {"Bench", 40},
    {"Bench", 40},  {"Bench", 42},  {"", 42},         {"Captain", 42},  {"Score", 42},
};

constexpr RowLabel gameHeadings[] = {
    {"Game", 83}, {"1", 1052}, {"2", 2198}, {"3", 3229}, {"4", 4292}, {"5", 5385},
};

constexpr int verticalLines[][2] = {{583, 427}, {1660, 430}, {2737, 438}, {3814, 430}, {4891, 427}};
constexpr int verticalLineLength = 4802;
constexpr int horizontalLines[] = {730,  1030, 1330, 1630, 1930, 2230, 2530,
                                   2830, 3130, 3430, 3730, 4031, 4656, 4948};
constexpr int horizontalLineLength = 5980;
constexpr int shortLineY = 4344;
constexpr int shortLineLength = 5958;
constexpr QRect gridBox(10, 427, 5979, 4813);

// The rows' edges, top to bottom: the heading row from the box's top to the first line, the
// body rows between the lines that follow, the last one down to the box's bottom edge.
constexpr int rowEdges[RosterSheet::rows + 2] = {427,  730,  1030, 1330, 1630, 1930, 2230, 2530, 2830,
                                                 3130, 3430, 3730, 4031, 4344, 4656, 4948, 5240};

// The heading: two lines between the band's top and the grid. The roster line (roster name,
// match score) tells apart the sheets of one opponent and date; the opponent line below it
// holds the opponent, the date and win/loss. Labels and values keep the columns of the
// opponent line: labels at 115 and 3521, values at 854 and 3927, and each value's box runs
// up to the next label with a gap as wide as the one between "Opponent:" and its field.
constexpr int rosterLineY = 20;
constexpr int opponentLineY = 215;
constexpr int headingLineHeight = 180;
constexpr int labelX = 115;
constexpr int valueX = 854;
constexpr int rightLabelX = 3521;  // "Score:", "Date:"
constexpr int dateX = 3927;
constexpr int scoreX = 4014;  // after "Score:", which is wider than "Date:"
constexpr int winLossLabelX = 4600;
constexpr int winLossX = 5324;
constexpr int headingRight = 5980;  // inside the grid's right edge
constexpr int labelGap = 60;

constexpr QRect rosterNameBox(valueX, rosterLineY, rightLabelX - valueX - labelGap, headingLineHeight);
constexpr QRect scoreBox(scoreX, rosterLineY, headingRight - scoreX, headingLineHeight);
constexpr QRect opponentBox(valueX, opponentLineY, rightLabelX - valueX - labelGap, headingLineHeight);
constexpr QRect dateBox(dateX, opponentLineY, winLossLabelX - dateX - labelGap, headingLineHeight);
constexpr QRect winLossBox(winLossX, opponentLineY, headingRight - winLossX, headingLineHeight);

// A layout font with its metrics, made once per report run: the painters run for every page.
struct TextFont
{
    QFont font;
    QFontMetricsF metrics;
    qreal ascent;
    qreal height;

    explicit TextFont(const QFont &f)
        : font(f)
        , metrics(f)
        , ascent(metrics.ascent())
        , height(metrics.ascent() + metrics.descent())
    {
    }

    // The baseline that centres a line of this font between top and bottom.
    qreal centredBaseline(qreal top, qreal bottom) const { return (top + bottom - height) / 2 + ascent; }
};

// The texts the page prints on every sheet, as strings made once.
struct FixedTexts
{
    QString title = QStringLiteral("Tavimar");
    QString roster = QStringLiteral("Roster:");
    QString score = QStringLiteral("Score:");
    QString opponent = QStringLiteral("Opponent:");
    QString date = QStringLiteral("Date:");
    QString winLoss = QStringLiteral("Win/Loss:");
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

// Text at x, centred between the edges of its row.
void drawInRow(PageCanvas &p, const TextFont &f, qreal x, int top, int bottom, const QString &text)
{
    p.drawText(QPointF(x, f.centredBaseline(top, bottom)), text);
}

// A field's value in its box: a value wider than the box is cut after the last whole
// character that fits, so no half letter is ever printed. Returns the width drawn.
qreal fitInBox(const TextFont &f, const QRect &box, QString &text)
{
    qreal width = f.metrics.horizontalAdvance(text);
    // The same whole-unit comparison the box's layout makes.
    if (qRound(width) > box.width()) {
        text = RosterPage::fitted(f.font, text, box.width());
        width = f.metrics.horizontalAdvance(text);
    }
    return width;
}

// A value at the top-left corner of its box.
void drawTopLeft(PageCanvas &p, const TextFont &f, const QRect &box, QString text)
{
    if (text.isEmpty())
        return;
    fitInBox(f, box, text);
    p.drawText(QPointF(box.x(), box.y() + f.ascent), text);
}

// A value centred in its box, both ways.
void drawCentred(PageCanvas &p, const TextFont &f, const QRect &box, QString text)
{
    if (text.isEmpty())
        return;
    const qreal width = fitInBox(f, box, text);
    p.drawText(
        QPointF(box.x() + (box.width() - width) / 2, f.centredBaseline(box.top(), box.top() + box.height())),
        text);
}

}  // namespace

struct RosterPage::Fonts
{
    TextFont title{RosterPage::reportFont(Face::Display, 22)};
    TextFont footer{RosterPage::reportFont(Face::Heading, 8)};
    TextFont heading{RosterPage::reportFont(Face::Heading, 10, true)};
    TextFont label{RosterPage::reportFont(Face::Heading, 8, true)};
    TextFont value{RosterPage::reportFont(Face::Heading, 7)};
};

RosterPage::RosterPage() : m_fonts(std::make_shared<const Fonts>()) {}

RosterSheet RosterSheet::fromRecord(const RosterRecord &record)
{
    RosterSheet s;
    s.rosterName = record.rosterName.get().left(30);
    s.score = record.matchScore.get().left(20);
    s.winLoss = record.winLoss.get().left(30);
    s.opponent = record.opponent.get().left(40);
    s.date = formatStoredDateD01(record.date.get());
    for (int row = 1; row <= rows; ++row) {
        if (row == 13)
            continue;  // prints blank
        for (int game = 1; game <= games; ++game) {
            QString &out = s.cell[row - 1][game - 1];
            out = row == 15 ? record.gameScore(game).get().left(40) : record.cell(row, game).get().left(20);
        }
    }
    return s;
}

void showTeamRosterNames(RosterSheet &sheet, const TeamRoster &players)
{
    for (int row = 1; row < RosterSheet::rows; ++row) {  // row 15 holds the game scores
        for (QString &cell : sheet.cell[row - 1]) {
            const auto player = std::find_if(players.begin(), players.end(), [&cell](const TeamPlayer &p) {
                return !cell.isEmpty() && p.gridName == cell;
            });
            if (player != players.end())
                cell = player->number.isEmpty() ? player->shownName()
                                                : player->number + QLatin1Char(' ') + player->shownName();
        }
    }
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
    // The layout's column places and box sizes, each box centred in its row's height, so
    // every value of a row sits on the same line, in the middle of the row.
    const int middle = (rowEdges[row] + rowEdges[row + 1]) / 2;
    return QRect(QPoint(c.x, middle - size.height() / 2), size);
}

QRect RosterPage::headingBox(HeadingField field)
{
    switch (field) {
    case HeadingField::RosterName:
        return rosterNameBox;
    case HeadingField::Score:
        return scoreBox;
    case HeadingField::Opponent:
        return opponentBox;
    case HeadingField::Date:
        return dateBox;
    case HeadingField::WinLoss:
        return winLossBox;
    }
    return {};
}

QString RosterPage::fitted(const QFont &font, const QString &text, double width)
{
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    // The widths of a text's starts grow with their length: the longest that fits is found
    // by halving.
    qsizetype fits = 0, tooLong = text.size();
    while (tooLong - fits > 1) {
        const qsizetype mid = (fits + tooLong) / 2;
        if (metrics.horizontalAdvance(text.left(mid)) <= width)
            fits = mid;
        else
            tooLong = mid;
    }
    if (fits > 0 && text.at(fits - 1).isHighSurrogate())
        --fits;  // a character outside the basic plane is cut whole too
    return text.left(fits);
}

void RosterPage::paintHeader(PageCanvas &p, int) const
{
    // The program's icon in the size a 32 × 32 picture shows on a screen.
    const qreal icon = 32 * 1000.0 / naturalPixelsPerInch;
    p.drawProgramIcon(QRectF(1229, 52, icon, icon), 32);
    const TextFont &title = m_fonts->title;
    p.setFont(title.font);
    p.setPen(Qt::black);
    drawNatural(p, title, 1979, 52, fixedTexts().title);
}

void RosterPage::paintFooter(PageCanvas &p, int pageNumber) const
{
    const TextFont &font = m_fonts->footer;
    p.setFont(font.font);
    p.setPen(Qt::black);
    drawTopLeft(p, font, QRect(5240, 31, 698, 135), pageNumberText(pageNumber));
}

void RosterPage::paintDetail(PageCanvas &p, const RosterSheet &sheet) const
{
    const FixedTexts &texts = fixedTexts();
    const TextFont &heading = m_fonts->heading;
    const TextFont &label = m_fonts->label;
    const TextFont &value = m_fonts->value;

    // Heading lines.
    p.setFont(heading.font);
    p.setPen(Qt::black);
    drawNatural(p, heading, labelX, rosterLineY, texts.roster);
    drawTopLeft(p, heading, rosterNameBox, sheet.rosterName);
    drawNatural(p, heading, rightLabelX, rosterLineY, texts.score);
    drawTopLeft(p, heading, scoreBox, sheet.score);
    drawNatural(p, heading, labelX, opponentLineY, texts.opponent);
    drawTopLeft(p, heading, opponentBox, sheet.opponent);
    drawNatural(p, heading, rightLabelX, opponentLineY, texts.date);
    drawTopLeft(p, heading, dateBox, sheet.date);
    drawNatural(p, heading, winLossLabelX, opponentLineY, texts.winLoss);
    drawTopLeft(p, heading, winLossBox, sheet.winLoss);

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

    // Heading row and row labels, each centred in its row's height at the layout's x.
    p.setPen(green);
    for (std::size_t i = 0; i < std::size(gameHeadings); ++i)
        drawInRow(p, heading, gameHeadings[i].x, rowEdges[0], rowEdges[1], texts.headings[i]);
    p.setFont(label.font);
    for (int i = 0; i < RosterSheet::rows; ++i) {
        if (!texts.labels[i].isEmpty())
            drawInRow(p, label, rowLabels[i].x, rowEdges[i + 1], rowEdges[i + 2], texts.labels[i]);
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

// The painters hold a copy of this object, and so a share of its fonts: they stay valid
// however long the engine keeps them.
PageBandPainter RosterPage::headerPainter() const
{
    return [page = *this](PageCanvas &p, int pageNumber) { page.paintHeader(p, pageNumber); };
}

PageBandPainter RosterPage::footerPainter() const
{
    return [page = *this](PageCanvas &p, int pageNumber) { page.paintFooter(p, pageNumber); };
}

DetailPainter RosterPage::detailPainter(RosterSheet sheet) const
{
    return [page = *this, sheet = std::move(sheet)](PageCanvas &p) { page.paintDetail(p, sheet); };
}

}  // namespace tvm
