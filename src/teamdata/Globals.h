#pragma once

#include "PlayerNames.h"
#include "RosterRecord.h"
#include "TeamFile.h"

#include "core/ErrorState.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tvm {

class SystemUi;

// What the procedures still share, made once by the start-up (or by a test): the UI service,
// the last file operation's outcome, the record buffer the team file reads into and writes
// from, the team file itself and the player names loaded from it. The path of the team
// file, its backups, the past opponents and the answers of the windows are not here: their owners keep them
// and hand them on as parameters or return values.
struct Globals
{
    explicit Globals(SystemUi &systemUi);
    Globals(const Globals &) = delete;
    Globals &operator=(const Globals &) = delete;

    SystemUi &ui;
    ErrorState error;  // the last file or table operation's outcome

    RosterRecord record{};  // the current roster: the team file's one record buffer
    TeamFile teamFile;      // the team file, reading into and writing from the current roster
    PlayerNames playerNames;

    // Stands in for the roster report's preview while set, so a test can look at the pages
    // and answer for the coach (true: Print); empty: the real preview.
    std::function<bool(Globals &, const QStringList &)> reportPreview;
};

}  // namespace tvm
