#pragma once

#include <QString>

namespace tvm {

struct Globals;
class MatchList;

// "Rename or Merge Player…", for any window that lists players: asks for a new name for
// player, says how many rosters and cells of the team file change (and whether two players
// become one) and, once the coach confirms, renames the player in every live roster
// (MatchList::renamePlayer). Returns the player's name afterwards: the new one after a
// rename, else player.
QString renameOrMergePlayer(Globals &g, MatchList &list, const QString &player);

// The dialog alone ("renamePlayer"): the new name typed, or an empty string when cancelled.
// It takes only a name the team file can hold that differs from player. Controls by
// objectName: "currentName" (the name now), "newName", "message" (why a name is refused),
// "okButton", "cancelButton".
QString askNewPlayerName(Globals &g, const QString &player);

}  // namespace tvm
