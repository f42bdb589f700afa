#pragma once

namespace tvm {

class SystemUi;

bool deleteWarning(SystemUi &ui);    // true only after OK
void noRostersNotice(SystemUi &ui);  // "There are no Rosters to Edit or Delete."
void newFileNotice(SystemUi &ui);    // first-time notice after the default team file was created
// A copy about to be saved as it came, an exact duplicate: true (the default) to save it all the same.
bool keepDuplicate(SystemUi &ui);

}  // namespace tvm
