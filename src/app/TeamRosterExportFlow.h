#pragma once

#include "teamdata/TeamRoster.h"

#include <QString>

namespace tvm {

class SystemUi;

// The Team Roster window's Export CSV: asks where to, never over the open team file, asks
// before replacing a file, writes the players in the order given and says what it wrote.
void exportTeamRoster(SystemUi &ui, const QString &teamFile, const TeamRoster &players);

}  // namespace tvm
