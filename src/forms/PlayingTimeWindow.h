#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace tvm {

class MatchList;
struct PlayerTime;
class PlayerNames;
class SystemUi;
class TeamFile;

// Reports > Playing Time: who played how much and where over the rosters the coach chooses
// (one roster name or all, a range of match days), as a table with a bar chart beside it. The
// counts come from the team file on disk (the program's writes are committed by then). The
// window ("playingTimeWindow") is modal and closes with Escape or Close. Controls by objectName:
// "rosterChoice" (combo box: "ALL", then the tabs' names), "fromDate", "toDate" (M/D/YYYY,
// empty for an open end), "message" (why a date is refused, or how many rosters count),
// "playerTable", "playerChart", "renamePlayer", "printButton" (the table and the chart
// through the report preview: printReport gets what the counts cover, as the printed pages
// name it, and the players in the table's order), "closeButton". "renamePlayer" is
// renameOrMergePlayer() on the player chosen.
using PrintPlayingTime =
    std::function<void(const QString &selection, const std::vector<PlayerTime> &players)>;
void showPlayingTime(SystemUi &ui, const TeamFile &file, const PlayerNames &playerNames, MatchList &list,
                     const PrintPlayingTime &printReport);

}  // namespace tvm
