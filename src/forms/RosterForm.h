#pragma once

#include <functional>

namespace tvm {

struct Globals;
class PlayerListModel;

// The roster form on g.record: NEWROUND titled "Add Roster", EDITROUND "Edit Game Roster".
// Sets g.rosterSaved to 1 when left with Save, else 0; merges names into g.playerNames.
//
// Controls are found by objectName: "GLF_COURSE", "GLF_CUST1", "GLF_DATE", "GLF_SCORE", "GLF_TEES",
// "ROUNDSAVE", "CANCEL", "HELPROUND", "SELECTEDTAB" (its one page "FRONT9TAB"), the grid
// cells "GLF_P11" … "GLF_P145" (row, then game) and the game scores "GLF_CUST2" …
// "GLF_CUST6". "MESSAGE" is the line that says why a keystroke or a date was refused, or
// that pasted text was cut to what its field keeps.
//
// With save given, Save stores the roster through it while the form is still open: only when
// it returns true does the form close with g.rosterSaved 1. False (the file refused it, and the
// coach was told) leaves the form open with what was typed, shown from g.record again.
void NEWROUND(Globals &g, PlayerListModel &players, const std::function<bool()> &save = {});
void EDITROUND(Globals &g, PlayerListModel &players, const std::function<bool()> &save = {});

}  // namespace tvm
