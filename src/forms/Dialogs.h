#pragma once

namespace tvm {

struct Globals;

void deleteWarning(Globals &g);    // g.deleteConfirmed = 1 only after OK in this showing
void noRostersNotice(Globals &g);  // "There are no Rosters to Edit or Delete."
void newFileNotice(Globals &g);    // first-time notice after the default team file was created

}  // namespace tvm
