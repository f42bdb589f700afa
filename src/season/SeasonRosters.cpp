#include "SeasonRosters.h"

#include "teamdata/ReportFailure.h"
#include "teamdata/TeamFile.h"

#include "core/ErrorState.h"

#include <algorithm>
#include <memory>

namespace tvm {

std::int32_t storedDay(const RosterRecord &record)
{
    const std::size_t n = trimmedLength(record.date.c, Text<20>::width);
    std::int64_t day = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = record.date.c[i];
        if (c < '0' || c > '9' || day > 100000000)
            return 0;
        day = day * 10 + (c - '0');
    }
    return static_cast<std::int32_t>(day);
}

bool RosterSelection::covers(const RosterRecord &record) const
{
    if (!rosterName.isEmpty() && !equalsTrimmed(record.rosterName, trimmedRaw(rosterName)))
        return false;
    if (fromDay == 0 && toDay == 0)
        return true;
    const std::int32_t day = storedDay(record);
    if (day == 0)
        return false;
    return (fromDay == 0 || day >= fromDay) && (toDay == 0 || day <= toDay);
}

bool readLiveRosters(const QString &path, const std::function<void(const RosterRecord &)> &visit,
                     QString &why)
{
    ErrorState error;
    auto buffer = std::make_unique<RosterRecord>();
    TeamFile file(error, *buffer);
    file.setName(path);
    // Read only and sharing everything: no lock of ours, so a running program keeps its own.
    if (!file.open(OpenMode::ReadOnly | OpenMode::DenyNone)) {
        why = path + QStringLiteral(": ") + describeError(error);
        return false;
    }
    if (!file.set()) {
        why = path + QStringLiteral(": ") + describeError(error);
        file.close();
        return false;
    }
    bool first = true;
    for (;;) {
        const FileResult next = file.next();
        if (next.endOfFile())
            break;
        if (!next) {
            why = path + QStringLiteral(": ")
                  + (next.damagedRecord() ? QStringLiteral("a roster could not be read (the file is damaged)")
                                          : describeError(error));
            file.close();
            return false;
        }
        // The first record in physical order is the header record, never a roster.
        if (first) {
            first = false;
            continue;
        }
        if (buffer->deleted == 0)
            visit(*buffer);
    }
    file.close();
    return true;
}

bool readSelectedRosters(const QString &path, const RosterSelection &selection,
                         const std::function<void(const RosterRecord &)> &visit, QString &why)
{
    return readLiveRosters(
        path,
        [&](const RosterRecord &record) {
            if (selection.covers(record))
                visit(record);
        },
        why);
}

bool readTeamRosterAt(const QString &path, TeamRoster &players, QString &why)
{
    players.clear();
    ErrorState error;
    auto buffer = std::make_unique<RosterRecord>();
    TeamFile file(error, *buffer);
    file.setName(path);
    if (!file.open(OpenMode::ReadOnly | OpenMode::DenyNone) || !readTeamRoster(file, players)) {
        why = path + QStringLiteral(": ") + describeError(error);
        file.close();
        return false;
    }
    file.close();
    return true;
}

TeamRosterLookUp::TeamRosterLookUp(const TeamRoster &players) : m_players(players)
{
    std::sort(m_players.begin(), m_players.end(),
              [](const TeamPlayer &a, const TeamPlayer &b) { return a.gridName < b.gridName; });
}

const TeamPlayer *TeamRosterLookUp::find(const QString &name) const
{
    const auto at = std::lower_bound(m_players.begin(), m_players.end(), name,
                                     [](const TeamPlayer &p, const QString &n) { return p.gridName < n; });
    return at != m_players.end() && at->gridName == name ? &*at : nullptr;
}

}  // namespace tvm
