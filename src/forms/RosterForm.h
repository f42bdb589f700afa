#pragma once

#include <functional>

namespace tvm {

struct Globals;
class NameTable;
class PlayerListModel;

// The roster form on g.record: newRosterForm titled "Add Roster", editRosterForm "Edit Game Roster".
// True when left with Save, false when cancelled; merges names into g.playerNames and the
// roster's opponent into opponents, which the Opponent entry completes from.
//
// Controls are found by objectName: "rosterNameEdit", "opponentEdit", "dateEdit", "matchScoreEdit",
// "winLossEdit", "saveButton", "cancelButton", "helpButton", "rosterTabs" (its one page "rosterPage"), the
// grid cells "cell11" … "cell145" (row, then game) and the game scores "gameScore1" … "gameScore5". "message"
// is the line that says why a keystroke or a date was refused, or that pasted text was cut to what its field
// keeps.
//
// With save given, Save stores the roster through it while the form is still open: only when
// it returns true does the form close as saved. False (the file refused it, and the
// coach was told) leaves the form open with what was typed, shown from g.record again.
bool newRosterForm(Globals &g, PlayerListModel &players, NameTable &opponents,
                   const std::function<bool()> &save = {});
bool editRosterForm(Globals &g, PlayerListModel &players, NameTable &opponents,
                    const std::function<bool()> &save = {});

}  // namespace tvm
