#pragma once

#include "Backups.h"
#include "PlayerQueue.h"
#include "TeamFile.h"
#include "TeamRecord.h"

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

    TeamRecord GLF{};    // the current roster: the team file's one record buffer
    ChangeRecord CHG{};  // scratch copy of the roster while it is saved
    TeamFile ORVANDE;    // the team file, reading into and writing from the current roster
    PlayerQueue PLAYERQUEUE;
    NameTable opponents;  // the live rosters' opponents, kept as the player names are
    Backups backups;      // daily copies of the team file, and replaced files

    QString RSKFILE;     // the team file's name (a whole path, never cut)
    QString CHANGEFILE;  // the last Save As target
    std::uint8_t NEWFILE = 0;
    std::uint8_t SAVEROUND = 0;
    std::uint8_t RDELETE = 0;
    std::int64_t PENDINGADD = 0;
    std::int32_t GLOBALREQUEST = 0;
    std::int32_t GLOBALRESPONSE = 0;

    // Stands in for the roster report's preview while set, so a test can look at the pages
    // and answer for the coach; empty: the real preview.
    std::function<void(Globals &, const QStringList &)> reportPreview;
};

}  // namespace tvm
