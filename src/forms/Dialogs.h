#pragma once

namespace tvm {

class SystemUi;

bool deleteWarning(SystemUi &ui);    // true only after OK
void noRostersNotice(SystemUi &ui);  // "There are no Rosters to Edit or Delete."
void newFileNotice(SystemUi &ui);    // first-time notice after the default team file was created

}  // namespace tvm
