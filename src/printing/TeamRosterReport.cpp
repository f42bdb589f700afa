/*
 * Prints the team roster as a single page of four columns. The line height is worked out from the
 * number of players, and the text size from the line height, so a longer list gets smaller print
 * instead of a second page. The page object paints the body, while the heading with the player
 * count and the footer are separate painters given to the report engine.
 */
#include "TeamRosterReport.h"

#include "ListReportFrame.h"
#include "RosterPage.h"

#include "report/ReportEngine.h"
#include "ui/ReadableColour.h"

#include <QFont>
#include <QFontMetricsF>
#include <QObject>
#include <QRectF>

#include <algorithm>
#include <array>

namespace tvm {

namespace {

// The page, in thousandths of an inch.
constexpr int kHeaderHeight = 600;
constexpr int kBodyWidth = listreport::kBodyWidth;
constexpr int kBodyHeight = listreport::bodyHeight(kHeaderHeight);
constexpr int kTitleLine = 220;  // the column titles
constexpr int kFullLine = 220;   // a player's line at the full size
constexpr int kFullPoints = 10;  // and its text
constexpr int kCellPad = 40;

// Where each column starts, as a share of the body's width: number, name, positions, grade.
constexpr std::array<double, 4> kColumnLeft = {0.0, 0.09, 0.62, 0.84};

using listreport::centredBaseline;

// The longest start of text that fits width in fm's font, with an ellipsis when cut.
QString fitted(const QFontMetricsF &fm, const QString &text, double width)
{
    return fm.elidedText(text, Qt::ElideRight, width);
}

}  // namespace

TeamRosterPage::TeamRosterPage(TeamRoster list) : players(std::move(list)) {}

QSize TeamRosterPage::bodySize() { return {kBodyWidth, kBodyHeight}; }

int TeamRosterPage::lineHeight() const
{
    // The title line and the gap of 40 below it, the same sum at which paint starts the first
    // player. Change both together, or a full list runs past the body.
    const int room = kBodyHeight - kTitleLine - 40;
    // At least 1, so an empty roster does not divide by zero.
    const int n = std::max<int>(1, static_cast<int>(players.size()));
    // Rounding down keeps the lines together within the room. If the room were 8800, 40 players
    // would get the full 220 and 80 players 110.
    return std::min(kFullLine, room / n);
}

void TeamRosterPage::paint(PageCanvas &canvas) const
{
    // At a line of 110 the text is 10 * 110 / 220 = 5 points. The floor of 4 points is reached at
    // a line of 88; below that the lines move closer while the text keeps its size.
    const int line = lineHeight();
    // The text shrinks with the line, down to what still reads on paper.
    const double points = std::max(4.0, kFullPoints * double(line) / kFullLine);
    const QFont text = RosterPage::reportFont(Face::Window, points);
    const QFont bold = RosterPage::reportFont(Face::Window, 8, true);
    const QFontMetricsF fm(text);
    const QFontMetricsF boldFm(bold);
    const QColor ink = readableColour(Qt::black, Qt::white);
    const auto left = [](std::size_t column) { return kColumnLeft[column] * kBodyWidth + kCellPad; };
    // A column ends where the next one starts, and the last at the body's right edge. Padding
    // comes off both sides: the name gets 0.62 - 0.09 = 0.53 of the body less 80.
    const auto width = [](std::size_t column) {
        const double right = column + 1 < kColumnLeft.size() ? kColumnLeft[column + 1] : 1.0;
        return (right - kColumnLeft[column]) * kBodyWidth - 2 * kCellPad;
    };

    canvas.setPen(ink);
    canvas.setFont(bold);
    const std::array<QString, 4> titles = {QObject::tr("No."), QObject::tr("Name"), QObject::tr("Positions"),
                                           QObject::tr("Grade")};
    for (std::size_t c = 0; c < titles.size(); ++c)
        canvas.drawText(QPointF(left(c), centredBaseline(boldFm, 0, kTitleLine)), titles[c]);
    canvas.drawLine(0, kTitleLine + 10, kBodyWidth, kTitleLine + 10);

    canvas.setFont(text);
    double top = kTitleLine + 40;
    for (const TeamPlayer &p : players) {
        const double baseline = centredBaseline(fm, top, line);
        // Same order as titles and kColumnLeft, since one index serves all three.
        const std::array<QString, 4> cells = {p.number, p.shownName(), p.positions, p.grade};
        for (std::size_t c = 0; c < cells.size(); ++c)
            canvas.drawText(QPointF(left(c), baseline), fitted(fm, cells[c], width(c)));
        top += line;
    }
}

void printTeamRoster(SystemUi &ui, const TeamRoster &players, const ReportPreviewHook &preview)
{
    const QFont title = RosterPage::reportFont(Face::Heading, 16, true);
    const QFont small = RosterPage::reportFont(Face::Window, 8);
    const int count = static_cast<int>(players.size());
    // The header painter refers to the two fonts by reference, so they are declared before the
    // report and last as long as it does.
    ReportEngine report(
        listreport::layout(kHeaderHeight),
        [&title, &small, count](PageCanvas &canvas, int) {
            const QFontMetricsF fm(title);
            canvas.setPen(readableColour(Qt::black, Qt::white));
            canvas.setFont(title);
            canvas.drawText(QPointF(0, fm.ascent()), QObject::tr("Team Roster"));
            canvas.setFont(small);
            const QString players = count == 1 ? QObject::tr("1 player")
                                               : QObject::tr("%1 players").arg(count);
            // Placed by its own width so that it ends at the right edge, on the title's baseline
            // although its font is smaller.
            canvas.drawText(
                QPointF(kBodyWidth - QFontMetricsF(small).horizontalAdvance(players), fm.ascent()), players);
            canvas.drawLine(0, kHeaderHeight - 20, kBodyWidth, kHeaderHeight - 20);
        },
        listreport::footer(small));
    report.setDocumentName(QStringLiteral("Tavimar Team Roster"));
    const TeamRosterPage page(players);
    // One painter in the list makes one body page. It carries its own copy of the page and so does
    // not depend on the local one.
    printReportPages(ui, report, {[page](PageCanvas &canvas) { page.paint(canvas); }},
                     QStringLiteral("Team Roster.pdf"), preview);
}

}  // namespace tvm
