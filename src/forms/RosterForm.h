#pragma once

namespace tvm {

struct Globals;
class PlayerListModel;

// The roster form on g.GLF: NEWROUND titled "Add Roster", EDITROUND "Edit Game Roster".
// Sets g.SAVEROUND to 1 when left with Save, else 0; merges names into g.PLAYERQUEUE.
void NEWROUND(Globals &g, PlayerListModel &players);
void EDITROUND(Globals &g, PlayerListModel &players);

}  // namespace tvm
