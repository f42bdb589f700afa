#pragma once

namespace tvm {

struct Globals;

void DELETEWARNING(Globals &g);  // g.deleteConfirmed = 1 only after OK in this showing
void NOROUNDS(Globals &g);       // "There are no Rosters to Edit or Delete."
void NEWFILEOPENED(Globals &g);  // first-time notice after the default team file was created

}  // namespace tvm
