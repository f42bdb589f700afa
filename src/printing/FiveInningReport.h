#pragma once

namespace tvm {

struct Globals;

// Prints the roster sheet of every roster whose date equals g.GLF.DATE, one page each,
// through the progress window and the preview. Takes the team file into use through
// CHECKOPEN and closes it when g.ORVANDE.USED drops back to 0; the caller reloads.
// Sets g.GLOBALRESPONSE: 1 when every matching roster was rendered, else 2.
void FIVEINNINGREPORT(Globals &g);

}  // namespace tvm
