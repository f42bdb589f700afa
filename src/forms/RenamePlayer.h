#pragma once

#include <QString>

namespace tvm {

class MatchList;
class PlayerNames;
class SystemUi;
class TeamFile;

// "Rename or Merge Player…", for any window that lists players: asks for a new name for
// player, says how many rosters and cells of the team file change (and whether two players
// become one: the new name is one of playerNames already) and, once the coach confirms,
// renames the player in every live roster (MatchList::renamePlayer). Returns the player's name
// afterwards: the new one after a rename, else player. Nothing happens while file is not open.
QString renameOrMergePlayer(SystemUi &ui, const TeamFile &file, const PlayerNames &playerNames,
                            MatchList &list, const QString &player);

// The dialog alone ("renamePlayer"): the new name typed, or an empty string when cancelled.
// It takes only a name the team file can hold that differs from player. Controls by
// objectName: "currentName" (the name now), "newName", "message" (why a name is refused),
// "okButton", "cancelButton".
QString askNewPlayerName(SystemUi &ui, const QString &player);

}  // namespace tvm
