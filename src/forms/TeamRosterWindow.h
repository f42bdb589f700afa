#pragma once

#include "teamdata/TeamRoster.h"

#include <functional>

namespace tvm {

class MatchList;
class PlayerNames;
class SystemUi;
class TeamFile;

// Match > Team Roster: the players behind the grid names, with their numbers, full names,
// positions and grades. The window ("teamRosterWindow") is modal and reads the team roster of
// the open file when it opens; every Add, Edit and Remove writes the whole list back at once
// (the list's storeTeamRoster(), after the day's backup copy), and a write that fails is told
// with nothing changed. Removing a player
// leaves every roster as it is. Controls by objectName: "playerTable" (number, full name, grid
// name, positions, grade, active; a number two active players wear is flagged there and in
// "numberClashes"), "sortOrder" ("By number", "By name"), "addButton", "editButton" (also
// Enter and a double click on a row), "removeButton" (also Delete), "unlistedNames" (names the
// rosters' grids hold that the team roster does not), "addToRoster", "printButton",
// "exportButton", "closeButton".
using TeamRosterAction = std::function<void(const TeamRoster &players)>;
void showTeamRoster(SystemUi &ui, TeamFile &file, MatchList &list, const PlayerNames &playerNames,
                    const TeamRosterAction &print, const TeamRosterAction &exportCsv);

}  // namespace tvm
