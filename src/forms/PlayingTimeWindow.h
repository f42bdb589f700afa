#pragma once

#include <QColor>

#include <vector>

class QPainter;
class QRectF;

namespace tvm {

struct Globals;
class MatchList;
struct PlayerTime;

// Reports > Playing Time: who played how much and where over the rosters the coach chooses
// (one roster name or all, a range of match days), as a table with a bar chart beside it. The
// counts come from the team file on disk (the program's writes are committed by then). The
// window ("PLAYINGTIME") is modal and closes with Escape or Close. Controls by objectName:
// "ROSTERNAME" (combo box: "ALL", then the tabs' names), "FROMDATE", "TODATE" (M/D/YYYY,
// empty for an open end), "MESSAGE" (why a date is refused, or how many rosters count),
// "PLAYERTABLE", "PLAYERCHART", "RENAMEPLAYER", "CLOSEBUTTON".
void showPlayingTime(Globals &g, MatchList &list);

// The colour of one stack of a bar: positions 0..8 are the court rows (Libero … Middle/B),
// 9 is the bench, in grey.
inline constexpr int kChartPositions = 10;
QColor playingTimeColour(int position);

// Draws the chart of players into area: a legend of the positions along the top, then one
// horizontal bar per player in the order given, its name on the left, stacked by position
// (the games counted in each court row, then the bench games) on one scale for all bars. The
// painter's pen, brush and font are used and restored; the area is filled white first, so the
// same drawing serves the window and a printed page.
void paintPlayingTimeChart(QPainter &painter, const QRectF &area, const std::vector<PlayerTime> &players);

}  // namespace tvm
