#pragma once

// What the program holds of a team file, held by a test: the UI service, the last file or
// table operation's outcome, the record buffer, the team file on both and the player names
// loaded from it. The routines under test take the members they use.

#include "teamdata/PlayerNames.h"
#include "teamdata/RosterRecord.h"
#include "teamdata/TeamFile.h"

#include "core/ErrorState.h"

namespace tvm {
class SystemUi;
}

namespace tvm_test {

struct TeamState
{
    explicit TeamState(tvm::SystemUi &systemUi) : ui(systemUi), teamFile(error, record), playerNames(error)
    {
        record.clear();
    }
    TeamState(const TeamState &) = delete;
    TeamState &operator=(const TeamState &) = delete;

    tvm::SystemUi &ui;
    tvm::ErrorState error;
    tvm::RosterRecord record{};  // the team file's one record buffer
    tvm::TeamFile teamFile;
    tvm::PlayerNames playerNames;
};

}  // namespace tvm_test
