#pragma once

#include "teamdata/TeamRoster.h"

class QWidget;

namespace tvm {

// The box that adds a player to the team roster or edits one ("teamPlayerDialog", titled "Add
// Player" or "Edit Player"). The grid name follows the full name as it is typed, spelled by
// proposedGridName(), until the coach types a grid name of their own. OK takes the player only
// when playerRefusal() among others has nothing to say, and shows its words otherwise.
// Controls by objectName: "fullName", "gridName", "number", "positions", "grade", "active",
// "message", "okButton", "cancelButton". Returns true with player filled (tidied) on OK.
bool editTeamPlayer(QWidget *owner, TeamPlayer &player, const TeamRoster &others, bool adding);

}  // namespace tvm
