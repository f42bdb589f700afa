#pragma once

namespace tvm {

struct Globals;

// Prints the roster sheet of every live roster whose date is the current record's, one page
// each, through the progress window and the preview. Takes the team file into use (opening
// it when nothing else has it in use) and closes it when the last use ends; the caller
// reloads. Sets g.dialogResponse: 1 when every matching roster was rendered, else 2.
void printRosterSheets(Globals &g);

}  // namespace tvm
