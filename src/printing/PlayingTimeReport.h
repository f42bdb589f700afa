#pragma once

#include "ReportPreview.h"

#include <QColor>
#include <QString>

#include <utility>
#include <vector>

class QFont;
class QRectF;

namespace tvm {

class PageCanvas;
class SystemUi;
struct PlayerTime;

// The playing-time table's columns: the player's name, then playingTimeCounts()'s fourteen
// counts ("Matches", "Games", "Bench Games", the nine court rows, "Bench", "Captain").
inline constexpr int kPlayingTimeColumns = 15;
QString playingTimeColumnTitle(int column);
// A column's title on two lines where it is two words or a row and its backup, so that the
// counts' columns stay narrow: ("Bench", "Games"), ("Setter", "/B"); one word is the second
// line alone.
std::pair<QString, QString> playingTimeTitleLines(int column);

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

// What a chart is drawn on and in: paper white and black ink as printed; the window passes
// its palette's, so that the chart follows a dark colour scheme. The bars keep their colours.
struct ChartColours
{
    QColor background = Qt::white;
    QColor ink = Qt::black;  // names, legend, the scale and the totals
};

// Draws the chart of players into area in font: a legend of the positions along the top,
// the scale (ticks with their game counts, and faint lines down through the bars), then one
// horizontal bar per player in the order given, its name on the left and its games in all
// at its end, stacked by position (the games counted in each court row, then the bench
// games). Every bar is drawn to one scale, so the pages of a long chart can share it. The
// area is filled with the background first and the canvas's state is restored, so the same
// drawing serves the window and a printed page.
void paintPlayingTimeChart(PageCanvas &canvas, const QFont &font, const QRectF &area,
                           const std::vector<PlayerTime> &players, ChartScale scale = {},
                           const ChartColours &colours = {});

// The height a chart of that many players drawn in font into a width needs for every bar to
// get a readable row.
double playingTimeChartHeight(const QFont &font, double width, int players);

// The games between two ticks of a scale of `games` games where a game takes perGame units
// and a tick's label needs `spacing` units: the least of 1, 2, 5, 10, 20, 50 … that leaves
// the labels that room.
int chartTickStep(int games, double perGame, double spacing);

// Prints the playing time of players (in the order given) through the report engine and the
// preview: a title and the selection (such as "Rosters: ALL   From: 9/1/2024   To: open") on every
// page, the table on as many pages as it takes, then the chart, likewise. Print in the preview
// (or preview, where it is set) prints the pages on the printer the coach chooses; failures
// are reported in a box.
void printPlayingTime(SystemUi &ui, const QString &selection, const std::vector<PlayerTime> &players,
                      const ReportPreviewHook &preview);

}  // namespace tvm
