#pragma once

#include "teamdata/RosterRecord.h"
#include "teamdata/TeamRoster.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace tvm {

// Which live rosters a season figure or an export covers: one roster name (as the tabs
// compare names: trailing blanks ignored, case kept) or all, and a range of match days.
// An open end takes every date; a roster without a date lies in no range that has an end.
struct RosterSelection
{
    QString rosterName;        // empty: every roster name
    std::int32_t fromDay = 0;  // day numbers, 0 for an open end
    std::int32_t toDay = 0;

    bool covers(const RosterRecord &record) const;
};

// The day number a record's stored date holds, 0 when it is blank or no number.
std::int32_t storedDay(const RosterRecord &record);

// Reads the live rosters of the team file at path, in the file's physical order, without
// changing the file and without keeping anyone else from it: it works while the program has
// the file open. The header record, deleted and superseded records are passed over. Returns
// false with why set (in the coach's words) when the file cannot be read whole; a record that
// cannot be read ends the scan too, so nothing is exported short.
bool readLiveRosters(const QString &path, const std::function<void(const RosterRecord &)> &visit,
                     QString &why);
// The same for the live rosters that selection covers.
bool readSelectedRosters(const QString &path, const RosterSelection &selection,
                         const std::function<void(const RosterRecord &)> &visit, QString &why);

// Reads the team roster of the team file at path in the same way (read only, keeping no one
// from the file). False with why set when the file or its team roster cannot be read.
bool readTeamRosterAt(const QString &path, TeamRoster &players, QString &why);

// The team roster's players by grid name, for the season figures' number and full-name columns.
class TeamRosterLookUp
{
public:
    explicit TeamRosterLookUp(const TeamRoster &players);
    // The player whose grid name is name, or nullptr.
    const TeamPlayer *find(const QString &name) const;

private:
    TeamRoster m_players;
};

}  // namespace tvm
