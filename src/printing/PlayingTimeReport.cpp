/*
 * Draws the playing time of a list of players as a table of counts and as a chart of stacked bars,
 * and prints both as one report. printPlayingTime builds the page object, which measures all
 * players once and makes one painter per page for printReportPages. The chart painter can also be
 * called by itself with an area, font and colours of the caller's choice. It takes its positions
 * from ChartGeometry, the same source that the split into pages and the height calculation use.
 */
#include "PlayingTimeReport.h"

#include "ListReportFrame.h"
#include "ReportPreview.h"
#include "RosterPage.h"

#include "report/ReportEngine.h"
#include "season/PlayingTime.h"
#include "ui/ReadableColour.h"

#include <QFont>
#include <QFontMetricsF>
#include <QObject>
#include <QPen>
#include <QRectF>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <utility>

namespace tvm {

namespace {

// A player's stacks in the chart's order: the court rows, then the bench.
std::array<int, kChartPositions> stacks(const PlayerTime &p)
{
    // The bench takes the slot after the court rows. p.court must not hold more than kCourtRows
    // counts, or the bench would overwrite one.
    std::array<int, kChartPositions> s{};
    std::copy(p.court.begin(), p.court.end(), s.begin());
    s[kCourtRows] = p.bench;
    return s;
}

// Court and bench games together: the length of the player's bar and the total printed after it,
// so the scale has to be taken from this sum.
int gamesShown(const PlayerTime &p)
{
    const auto s = stacks(p);
    return std::accumulate(s.begin(), s.end(), 0);
}

QString positionLabel(int position)
{
    return position < kCourtRows
               ? QString::fromLatin1(kPositionRows[static_cast<std::size_t>(position)].label)
               : QStringLiteral("Bench");
}

// The baseline that centres a line of fm's font between top and top + height.
using listreport::centredBaseline;

// Leaves the canvas without a pen and with this brush, so whoever draws text or lines next has to
// set the pen again.
void fillBox(PageCanvas &canvas, const QRectF &box, const QColor &colour)
{
    canvas.setPen(QPen(Qt::NoPen));
    canvas.setBrush(colour);
    canvas.drawRect(box);
}

// Where the chart's parts go in an area: the legend's swatches, and the band below it that
// the bars share.
struct ChartGeometry
{
    // The order of line, pad and inner matters: members are initialised in the order they are
    // declared, and each of these needs the one before it.
    double line = 0;  // the font's line height
    double pad = 0;
    QRectF inner;
    std::array<QPointF, kChartPositions> legend{};  // each swatch's top-left corner
    double axisLabelsTop = 0;                       // the line of the ticks' values
    double axisY = 0;                               // the axis the ticks stand on
    double barsTop = 0;

    ChartGeometry(const QFontMetricsF &fm, const QRectF &area)
        : line(fm.height())
        , pad(std::max(2.0, line / 3))
        , inner(area.adjusted(pad, pad, -pad, -pad))
    {
        // The legend, wrapped onto as many lines as the width takes.
        double x = inner.left();
        double y = inner.top();
        for (int pos = 0; pos < kChartPositions; ++pos) {
            const double w = legendWidth(fm, pos);
            // The first entry of a line is never wrapped, so one that is wider than the area stays
            // where it is instead of leaving an empty line above it.
            if (x > inner.left() && x + w > inner.right()) {
                x = inner.left();
                y += line + pad;
            }
            legend[static_cast<std::size_t>(pos)] = QPointF(x, y);
            x += w;
        }
        // The scale below the legend: a line of tick values, the ticks on the axis.
        axisLabelsTop = y + line + pad;
        // With a line height of 120 the pad is 40: the axis lies 160 below the top of the tick
        // values, and the first bar 40 below that.
        axisY = axisLabelsTop + line + pad;
        barsTop = axisY + pad;
    }

    double legendWidth(const QFontMetricsF &fm, int pos) const
    {
        // The label is drawn one line height to the right of the swatch's corner. At line height
        // 120 a label 300 wide ends at 420 of the 540 reserved, so three pads part it from the
        // next swatch.
        return line + pad + fm.horizontalAdvance(positionLabel(pos)) + 2 * pad;
    }
    // The tallest a bar's row gets: a readable line and a half.
    double fullRowHeight() const { return line * 1.5; }
    // How many bars fit below the legend at their full height (at least one).
    int barsFitting() const
    {
        // At least one keeps the page loop in details moving forward even when the area is too low
        // for a single bar. With 8000 of space and rows of 180 the result is 44.
        return std::max(1, static_cast<int>(std::floor((inner.bottom() - barsTop) / fullRowHeight())));
    }
};

// The page of the printed report, in thousandths of an inch.
constexpr int kHeaderHeight = 800;
constexpr int kBodyWidth = listreport::kBodyWidth;
constexpr int kBodyHeight = listreport::bodyHeight(kHeaderHeight);
constexpr int kRowHeight = 175;
constexpr int kCellPad = 40;

// The fonts and painters of one printed report.
class PlayingTimePages
{
public:
    // The fonts are ready here because the member initialisers run before this body. Widths and
    // scale are taken from all players, not from one page's share, so the chart pages can be
    // compared with each other.
    PlayingTimePages(QString selection, std::vector<PlayerTime> players)
        : m_selection(std::move(selection))
        , m_players(std::move(players))
    {
        const QFontMetricsF text(m_text);
        for (const PlayerTime &p : m_players) {
            m_scale.games = std::max(m_scale.games, gamesShown(p));
            m_scale.nameWidth = std::max(m_scale.nameWidth, text.horizontalAdvance(p.name));
        }
        // Each count's column as wide as its title's longer line or four digits; the name
        // takes the rest.
        const QFontMetricsF bold(m_bold);
        const double digits = text.horizontalAdvance(QStringLiteral("0000"));
        double left = kBodyWidth;
        // Works from the right edge inwards, each column taking its width off the left edge of the
        // one after it. A widest text of 310.2 gives 311 + 80 = 391, so the last column would
        // start at 7500 - 391 = 7109.
        for (int column = kPlayingTimeColumns - 1; column >= 0; --column) {
            const auto [upper, lower] = playingTimeTitleLines(column);
            const double title = std::max(bold.horizontalAdvance(upper), bold.horizontalAdvance(lower));
            left -= column == 0 ? left : std::ceil(std::max(title, digits)) + 2 * kCellPad;
            m_columnLeft[static_cast<std::size_t>(column)] = left;
        }
    }

    PageBandPainter header() const
    {
        return listreport::titledHeader(QObject::tr("Playing Time"), m_selection, m_title, m_text,
                                        kHeaderHeight);
    }

    PageBandPainter footer() const { return listreport::footer(m_text); }

    // The table's pages, then the chart's, each a detail band filling the body.
    std::vector<DetailPainter> details() const
    {
        // The painters hold this object's address and read its players and fonts when they run, so
        // the object must outlive them.
        std::vector<DetailPainter> pages;
        // The body's 8750 less two title rows of 175 and 60 for the rule and its gaps leaves 8340,
        // which holds 47 whole rows; 50 players make pages of 47 and 3.
        const int rowsPerPage = (kBodyHeight - 2 * kRowHeight - 60) / kRowHeight;
        for (std::size_t first = 0; first < m_players.size();
             first += static_cast<std::size_t>(rowsPerPage)) {
            const std::size_t last = std::min(m_players.size(),
                                              first + static_cast<std::size_t>(rowsPerPage));
            pages.push_back([this, first, last](PageCanvas &canvas) { paintTable(canvas, first, last); });
        }
        const QRectF area(0, 0, kBodyWidth, kBodyHeight);
        const int barsPerPage = ChartGeometry(QFontMetricsF(m_text), area).barsFitting();
        // The test for 0 gives a report without players one chart page, which then carries the
        // notice that no roster names a player; the table loop makes no page in that case.
        for (std::size_t first = 0; first == 0 || first < m_players.size();
             first += static_cast<std::size_t>(barsPerPage)) {
            const std::size_t last = std::min(m_players.size(),
                                              first + static_cast<std::size_t>(barsPerPage));
            pages.push_back([this, first, last, area](PageCanvas &canvas) {
                const std::vector<PlayerTime> shown(m_players.begin() + static_cast<std::ptrdiff_t>(first),
                                                    m_players.begin() + static_cast<std::ptrdiff_t>(last));
                paintPlayingTimeChart(canvas, m_text, area, shown, m_scale);
            });
        }
        return pages;
    }

private:
    void paintTable(PageCanvas &canvas, std::size_t first, std::size_t last) const
    {
        const QColor ink = readableColour(Qt::black, Qt::white);
        const QFontMetricsF bold(m_bold);
        const QFontMetricsF text(m_text);
        const auto columnLeft = [this](int column) { return m_columnLeft[static_cast<std::size_t>(column)]; };
        const auto columnRight = [this](int column) {
            return column + 1 < kPlayingTimeColumns ? m_columnLeft[static_cast<std::size_t>(column) + 1]
                                                    : double(kBodyWidth);
        };

        canvas.setPen(ink);
        canvas.setFont(m_bold);
        for (int column = 0; column < kPlayingTimeColumns; ++column) {
            const auto [upper, lower] = playingTimeTitleLines(column);
            const double left = columnLeft(column) + kCellPad;
            const double right = columnRight(column) - kCellPad;
            const auto place = [&](const QString &t) {
                return column == 0 ? left : right - bold.horizontalAdvance(t);
            };
            if (!upper.isEmpty())
                canvas.drawText(QPointF(place(upper), centredBaseline(bold, 0, kRowHeight)), upper);
            canvas.drawText(QPointF(place(lower), centredBaseline(bold, kRowHeight, kRowHeight)), lower);
        }
        const double tableTop = 2 * kRowHeight + 30;
        canvas.drawLine(0, tableTop - 15, kBodyWidth, tableTop - 15);

        canvas.setFont(m_text);
        for (std::size_t i = first; i < last; ++i) {
            const PlayerTime &p = m_players[i];
            const double top = tableTop + static_cast<double>(i - first) * kRowHeight;
            if ((i - first) % 2 == 1)
                fillBox(canvas, QRectF(0, top, kBodyWidth, kRowHeight), QColor(238, 238, 238));
            // Set for each row because the shaded box above takes the pen away.
            canvas.setPen(ink);
            const double baseline = centredBaseline(text, top, kRowHeight);
            canvas.drawText(QPointF(kCellPad, baseline),
                            text.elidedText(p.name, Qt::ElideRight, columnRight(0) - 2 * kCellPad));
            const auto counts = playingTimeCounts(p);
            for (int column = 1; column < kPlayingTimeColumns; ++column) {
                const QString value = QString::number(counts[static_cast<std::size_t>(column - 1)]);
                const double right = columnRight(column) - kCellPad;
                canvas.drawText(QPointF(right - text.horizontalAdvance(value), baseline), value);
            }
        }
    }

    QString m_selection;
    std::vector<PlayerTime> m_players;
    ChartScale m_scale;
    QFont m_title = RosterPage::reportFont(Face::Heading, 16, true);
    QFont m_text = RosterPage::reportFont(Face::Window, 8);
    QFont m_bold = RosterPage::reportFont(Face::Window, 7, true);
    std::array<double, kPlayingTimeColumns> m_columnLeft{};
};

}  // namespace

QString playingTimeColumnTitle(int column)
{
    switch (column) {
    case 0:
        return QObject::tr("Player");
    case 1:
        return QObject::tr("Matches");
    case 2:
        return QObject::tr("Games");
    case 3:
        return QObject::tr("Bench Games");
    case 13:
        return QObject::tr("Bench");
    case 14:
        return QObject::tr("Captain");
    default:
        // Columns 4 to 12 are the chart's positions 0 to 8, in the same order.
        return positionLabel(column - 4);
    }
}

std::pair<QString, QString> playingTimeTitleLines(int column)
{
    // Splits at the first space, or failing that at the first slash, which stays with the lower
    // line: Bench Games gives Bench and Games, A/B gives A and /B. Anything else goes whole into
    // the lower line.
    const QString title = playingTimeColumnTitle(column);
    const qsizetype space = title.indexOf(QLatin1Char(' '));
    if (space > 0)
        return {title.left(space), title.mid(space + 1)};
    const qsizetype slash = title.indexOf(QLatin1Char('/'));
    if (slash > 0)
        return {title.left(slash), title.mid(slash)};
    return {QString(), title};
}

QColor playingTimeColour(int position)
{
    // A hue for each position, lighter for its /B row; the bench grey.
    static const std::array<QColor, kChartPositions> colours{{
        {214, 170, 0},    // Libero
        {31, 88, 180},    // Setter
        {125, 170, 235},  // Setter/B
        {34, 139, 34},    // Outside
        {140, 210, 120},  // Outside/B
        {220, 100, 20},   // Weakside
        {245, 175, 110},  // Weakside/B
        {128, 50, 160},   // Middle
        {200, 150, 225},  // Middle/B
        {160, 160, 160},  // Bench
    }};
    return colours[static_cast<std::size_t>(std::clamp(position, 0, kChartPositions - 1))];
}

double playingTimeChartHeight(const QFont &font, double width, int players)
{
    // The height of 1e6 has no effect, as the values read here depend only on the font and,
    // through the legend's wrapping, on the width. The chart must therefore be painted with the
    // same font and width for its rows to get their full height.
    const ChartGeometry at(QFontMetricsF(font), QRectF(0, 0, width, 1e6));
    return at.barsTop + at.fullRowHeight() * std::max(1, players) + at.pad;
}

// Picks the smallest step of the series 1, 2, 5, 10, 20, 50 and so on whose ticks lie at least
// spacing apart, but no more than games. For 60 games at 100 each and a spacing of 700, steps 1, 2
// and 5 give 100, 200 and 500, and 10 gives 1000, so the step is 10. The result is at least 1,
// which the loops that add it need in order to end.
int chartTickStep(int games, double perGame, double spacing)
{
    if (games <= 0 || perGame <= 0)
        return std::max(1, games);
    for (long long decade = 1; decade <= games; decade *= 10)
        for (const int m : {1, 2, 5})
            if (static_cast<double>(decade * m) * perGame >= spacing)
                return static_cast<int>(std::min<long long>(decade * m, games));
    return games;
}

void paintPlayingTimeChart(PageCanvas &canvas, const QFont &font, const QRectF &area,
                           const std::vector<PlayerTime> &players, ChartScale scale,
                           const ChartColours &colours)
{
    // Matched by a restore on both ways out, so the pens, brushes and font set here do not reach
    // the caller.
    canvas.save();
    canvas.setFont(font);
    fillBox(canvas, area, colours.background);
    const QColor ink = readableColour(colours.ink, colours.background);
    const QFontMetricsF fm(font);
    const ChartGeometry at(fm, area);
    const double line = at.line;
    const double pad = at.pad;
    const QRectF &inner = at.inner;

    for (int pos = 0; pos < kChartPositions; ++pos) {
        const QPointF corner = at.legend[static_cast<std::size_t>(pos)];
        fillBox(canvas, QRectF(corner.x(), corner.y() + line / 6, line * 2 / 3, line * 2 / 3),
                playingTimeColour(pos));
        canvas.setPen(ink);
        canvas.drawText(QPointF(corner.x() + line, centredBaseline(fm, corner.y(), line)),
                        positionLabel(pos));
    }

    canvas.setPen(ink);
    if (players.empty()) {
        const QString text = fm.elidedText(QObject::tr("No roster of this choice names a player."),
                                           Qt::ElideRight, inner.width());
        canvas.drawText(
            QPointF(inner.center().x() - fm.horizontalAdvance(text) / 2, at.barsTop + fm.ascent()), text);
        canvas.restore();
        return;
    }

    // Starting from 1 keeps the division by most defined when nobody played. Without a given scale
    // the largest total of these players is used.
    int most = std::max(1, scale.games);
    double nameWidth = scale.nameWidth;
    for (const PlayerTime &p : players) {
        if (scale.games <= 0)
            most = std::max(most, gamesShown(p));
        if (scale.nameWidth <= 0)
            nameWidth = std::max(nameWidth, fm.horizontalAdvance(p.name));
    }
    nameWidth = std::min(nameWidth + pad, inner.width() / 3);
    const auto left = static_cast<int>(std::lround(inner.left() + nameWidth + pad));
    // Room at the right for the longest bar's total, the same on every page of one scale.
    const QString mostText = QString::number(most);
    const double totalWidth = pad
                              + std::max(fm.horizontalAdvance(QStringLiteral("000")),
                                         fm.horizontalAdvance(mostText));
    // In an area too narrow for bars this becomes 0, and chartTickStep then answers with most as
    // the step.
    const double perGame = std::max(0.0, inner.right() - totalWidth - left) / most;
    // More players than fit at full height share the band evenly, in lower rows. The list is not
    // empty here, so the division holds.
    const double rowHeight = std::min(at.fullRowHeight(),
                                      (inner.bottom() - at.barsTop) / static_cast<double>(players.size()));
    const double barHeight = std::max(1.0, rowHeight * 0.75);
    // Rounds the running total, not each stack. At 10.4 units a game, three stacks of one game end
    // at 10, 21 and 31, whereas widths rounded one by one would add up to 30.
    const auto xOf = [&](int games) { return left + static_cast<int>(std::lround(games * perGame)); };
    const double barsBottom = at.barsTop + static_cast<double>(players.size()) * rowHeight;

    // The scale: a tick and its value every few games, and a faint line from each tick down
    // through the bars, drawn first so that the bars lie over them.
    const double rule = std::max(1.0, line / 14);
    // Asks for ticks at least the widest value plus three line heights apart, so that the values,
    // centred on their ticks, do not run together.
    const int step = chartTickStep(most, perGame, fm.horizontalAdvance(mostText) + 3 * line);
    QColor faint = colours.background;
    faint.setRgbF(faint.redF() * 0.8f + ink.redF() * 0.2f, faint.greenF() * 0.8f + ink.greenF() * 0.2f,
                  faint.blueF() * 0.8f + ink.blueF() * 0.2f);
    canvas.setPen(QPen(faint, rule));
    for (int games = step; games <= most; games += step)
        canvas.drawLine(xOf(games), at.axisY, xOf(games), barsBottom);
    canvas.setPen(QPen(ink, rule));
    canvas.drawLine(left, at.axisY, xOf(most), at.axisY);
    const double valueBaseline = centredBaseline(fm, at.axisLabelsTop, line);
    // The last tick may fall short of the axis's end: with 47 games and a step of 10 the values
    // run from 0 to 40.
    for (int games = 0; games <= most; games += step) {
        const double x = xOf(games);
        canvas.drawLine(x, at.axisY - pad, x, at.axisY);
        const QString value = QString::number(games);
        canvas.drawText(QPointF(x - fm.horizontalAdvance(value) / 2, valueBaseline), value);
    }

    for (std::size_t i = 0; i < players.size(); ++i) {
        const PlayerTime &p = players[i];
        const double top = at.barsTop + static_cast<double>(i) * rowHeight;
        const double baseline = centredBaseline(fm, top, rowHeight);
        canvas.setPen(ink);
        canvas.drawText(QPointF(inner.left(), baseline), fm.elidedText(p.name, Qt::ElideRight, nameWidth));
        // Each stack runs between whole units counted from the bar's start, so a stack's
        // width is its games times the scale, without gaps or overlaps between stacks.
        const auto s = stacks(p);
        const auto barTop = static_cast<int>(std::lround(top + (rowHeight - barHeight) / 2));
        const int barHigh = std::max(1, static_cast<int>(std::lround(barHeight)));
        int games = 0;
        int from = left;
        for (int pos = 0; pos < kChartPositions; ++pos) {
            games += s[static_cast<std::size_t>(pos)];
            const int to = xOf(games);
            // A stack without games, or one too short to reach the next unit, draws nothing, but
            // its games still count in the total.
            if (to > from)
                fillBox(canvas, QRectF(from, barTop, to - from, barHigh), playingTimeColour(pos));
            from = to;
        }
        canvas.setPen(ink);
        canvas.drawText(QPointF(from + pad, baseline), QString::number(games));
    }
    canvas.restore();
}

void printPlayingTime(SystemUi &ui, const QString &selection, const std::vector<PlayerTime> &players,
                      const ReportPreviewHook &preview)
{
    // Has to live until printReportPages returns, because the painters from details refer back to
    // it.
    const PlayingTimePages pages(selection, players);
    ReportEngine report(listreport::layout(kHeaderHeight), pages.header(), pages.footer());
    report.setDocumentName(QStringLiteral("Tavimar Playing Time"));
    printReportPages(ui, report, pages.details(), QStringLiteral("Playing Time.pdf"), preview);
}

}  // namespace tvm
