#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace tvm {

// What a rescue of a damaged or foreign team file came to.
struct RescueResult
{
    bool ok = false;         // the new file was made (even with 0 rosters saved)
    bool cancelled = false;  // the coach cancelled it: no new file was made
    int saved = 0;           // records copied (the source's header record not counted)
    int unreadable = 0;      // records known to exist that could not be read or had the wrong length
    int players = 0;         // players of the team roster carried into the new file
    QString target;          // the new file
    QString error;           // why nothing could be made, in the coach's words plus the system's reason
};

// Told how far a rescue has come: done steps of total, 0 first, then every few steps, and
// done == total once the rescue ends, whatever its outcome. Returning false cancels it.
using RescueProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

// Whether the file holds the roster table (ORVANDE) with its POSITION and RECORD columns
// that SQLite can name at all, or has an unfinished save that a rescue would roll back first; the rescue is
// offered only then. Reads the file without changing it and without copying it.
bool canRescue(const QString &source);

// The first free name beside the source: "<base>-rescued.tvm", then "<base>-rescued2.tvm", …
QString rescueName(const QString &source);

// Copies every record of the source that can still be read into a new team file at target,
// which must not exist. The source and its journal are read only, never changed; see
// Rescue.cpp for how its records are found. On any failure writing the target, and when
// progress cancels, the target is removed and ok is false.
RescueResult rescueRosters(const QString &source, const QString &target, const RescueProgress &progress = {});

}  // namespace tvm
