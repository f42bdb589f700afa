#pragma once

#include "Backups.h"
#include "PlayerNames.h"
#include "RosterRecord.h"
#include "TeamFile.h"

#include "core/ErrorState.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace tvm {

class SystemUi;

// The program's globals: one object made by the start-up (or by a test) and handed by
// reference to every procedure.
struct Globals
{
    explicit Globals(SystemUi &systemUi);
    Globals(const Globals &) = delete;
    Globals &operator=(const Globals &) = delete;

    SystemUi &ui;
    ErrorState error;  // the last file or table operation's outcome

    RosterRecord record{};        // the current roster: the team file's one record buffer
    ChangeRecord changeRecord{};  // scratch copy of the roster while it is saved
    TeamFile teamFile;            // the team file, reading into and writing from the current roster
    PlayerNames playerNames;
    NameTable opponents;  // the live rosters' opponents, kept as the player names are
    Backups backups;      // daily copies of the team file, and replaced files

    QString teamFilePath;  // the team file's name (a whole path, never cut)
    QString saveAsTarget;  // the last Save As target
    std::uint8_t createdDefaultFile = 0;
    std::uint8_t rosterSaved = 0;
    std::uint8_t deleteConfirmed = 0;
    std::int64_t placeholderPosition = 0;
    std::int32_t dialogRequest = 0;
    std::int32_t dialogResponse = 0;

    // Stands in for the roster report's preview while set, so a test can look at the pages
    // and answer for the coach; empty: the real preview.
    std::function<void(Globals &, const QStringList &)> reportPreview;
};

}  // namespace tvm
