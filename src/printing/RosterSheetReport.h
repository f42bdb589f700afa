#pragma once

#include <QString>

namespace tvm {

struct Globals;

// Prints the roster sheet of every live roster whose stored date equals storedDate, one page
// each, through the progress window and the preview. Takes the team file into use (opening
// it when nothing else has it in use) and closes it when the last use ends; the caller
// reloads. True when every matching roster was rendered.
bool printRosterSheets(Globals &g, const QString &storedDate);

}  // namespace tvm
