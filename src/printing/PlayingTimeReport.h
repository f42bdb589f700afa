#pragma once

#include <QColor>
#include <QString>

#include <vector>

class QFont;
class QRectF;

namespace tvm {

struct Globals;
class PageCanvas;
struct PlayerTime;

// The playing-time table's columns: the player's name, then playingTimeCounts()'s fourteen
// counts ("Matches", "Games", "Bench Games", the nine court rows, "Bench", "Captain").
inline constexpr int kPlayingTimeColumns = 15;
QString playingTimeColumnTitle(int column);

// The colour of one stack of a bar: positions 0..8 are the court rows (Libero … Middle/B),
// 9 is the bench, in grey.
inline constexpr int kChartPositions = 10;
QColor playingTimeColour(int position);

// What the bars of a chart are measured against. Zero for either: taken from the players drawn.
struct ChartScale
{
    int games = 0;         // the games that fill the bars' width
    double nameWidth = 0;  // the widest name, in the font's units
};

// Draws the chart of players into area in font: a legend of the positions along the top,
// then one horizontal bar per player in the order given, its name on the left, stacked by
// position (the games counted in each court row, then the bench games). Every bar is drawn
// to one scale, so the pages of a long chart can share it. The area is filled white first
// and the canvas's state is restored, so the same drawing serves the window and a printed
// page.
void paintPlayingTimeChart(PageCanvas &canvas, const QFont &font, const QRectF &area,
                           const std::vector<PlayerTime> &players, ChartScale scale = {});

// Prints the playing time of players (in the order given) through the report engine and the
// preview: a title and the selection (e.g. "Rosters: ALL   From: 9/1/2024   To: open") on every
// page, the table on as many pages as it takes, then the chart, likewise. Print in the preview
// prints the pages on the printer the coach chooses; failures are reported in a box.
void printPlayingTime(Globals &g, const QString &selection, const std::vector<PlayerTime> &players);

}  // namespace tvm
