#pragma once

namespace tvm {

struct Globals;
class MatchList;

// Reports > Playing Time: who played how much and where over the rosters the coach chooses
// (one roster name or all, a range of match days), as a table with a bar chart beside it. The
// counts come from the team file on disk (the program's writes are committed by then). The
// window ("playingTimeWindow") is modal and closes with Escape or Close. Controls by objectName:
// "rosterChoice" (combo box: "ALL", then the tabs' names), "fromDate", "toDate" (M/D/YYYY,
// empty for an open end), "message" (why a date is refused, or how many rosters count),
// "playerTable", "playerChart", "renamePlayer", "printButton" (the table and the chart
// through the report preview), "closeButton".
void showPlayingTime(Globals &g, MatchList &list);

}  // namespace tvm
