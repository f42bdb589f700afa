#include "MatchList.h"

#include "PlayerList.h"

#include "teamdata/TeamFile.h"
#include "teamdata/TeamRoster.h"

#include <algorithm>
#include <utility>

// Renaming or merging a player across the team file: one name for every grid cell that holds
// another, in every live roster, so a typing slip no longer splits one player in two.

namespace tvm {

namespace {

// A grid cell holds the name (trimmed bytes) when equal but for trailing blanks.
bool holds(const Text<20> &cell, const QByteArray &name)
{
    return compareRaw(cell.c, trimmedLength(cell.c, Text<20>::width), name.constData(),
                      static_cast<std::size_t>(name.size()))
           == 0;
}

// The cells of the record that hold the name, all 15 rows and 9 columns, as the player list
// collects them.
int cellsHolding(const RosterRecord &record, const QByteArray &name)
{
    int n = 0;
    for (const auto &row : record.positionGrid)
        for (const Text<20> &cell : row)
            n += holds(cell, name);
    return n;
}

// The team roster's player of the old grid name takes the new one; where the new name is on
// the team roster already (a merge), that player stays and takes what only the old one had.
// Writes nothing when the old name is not on the team roster.
FileResult renameOnTeamRoster(KeyedFile &file, const QString &from, const QString &to)
{
    TeamRoster players;
    if (FileResult read = readTeamRoster(file, players); !read)
        return read;
    const QString oldName = withoutTrailingBlanks(from);
    const QString newName = withoutTrailingBlanks(to);
    const auto named = [&players](const QString &name) {
        return std::find_if(players.begin(), players.end(),
                            [&name](const TeamPlayer &p) { return p.gridName == name; });
    };
    const auto renamed = named(oldName);
    if (renamed == players.end() || oldName == newName)
        return {};
    if (const auto kept = named(newName); kept != players.end()) {
        for (auto [mine, theirs] :
             {std::pair{&kept->fullName, &renamed->fullName}, std::pair{&kept->number, &renamed->number},
              std::pair{&kept->positions, &renamed->positions}, std::pair{&kept->grade, &renamed->grade}})
            if (mine->isEmpty())
                *mine = *theirs;
        kept->active = kept->active || renamed->active;
        players.erase(renamed);
    } else {
        renamed->gridName = newName;
    }
    return writeTeamRoster(file, players);
}

bool storable(const QString &name)
{
    return !isBlankText(name) && name.size() <= static_cast<qsizetype>(Text<20>::width)
           && codepage::canEncode(name);
}

}  // namespace

bool MatchList::countPlayer(const QString &name, PlayerCount &count)
{
    Guard guard(*this);
    count = {};
    const QByteArray wanted = trimmedRaw(name);
    const RosterRecord kept = m_file.buffer();
    ScanResult scan;
    if (!wanted.isEmpty() && m_file.isOpen()) {
        scan = scanTeamFile([&](std::int64_t) {
            const int cells = m_file.buffer().deleted == 0 ? cellsHolding(m_file.buffer(), wanted) : 0;
            count.rosters += cells > 0;
            count.cells += cells;
            return true;
        });
    }
    // The scan read every roster into the buffer: the current one comes back.
    m_file.buffer() = kept;
    if (!scan.complete) {
        m_file.error() = scan.stop;
        m_notices.failed(ListNotices::Failure::RenamePlayer, m_file.error());
    }
    fetchSelected();
    return scan.complete;
}

bool MatchList::renamePlayer(const QString &from, const QString &to, PlayerCount *done)
{
    Guard guard(*this);
    PlayerCount changed;
    if (done)
        *done = changed;
    const QByteArray oldName = trimmedRaw(from);
    if (oldName.isEmpty() || !storable(to) || !m_file.isOpen())
        return false;
    Text<20> newName;
    (void)newName.set(to);  // storable: nothing is replaced
    const QByteArray newRaw = newName.raw();
    const RosterRecord kept = m_file.buffer();

    // Every roster goes in one transaction: a roster that cannot be rewritten takes the
    // whole rename back, so the player is never left with one name here and another there.
    backupBeforeWrite();
    Transaction txn(m_file);
    auto fail = [&]() {
        txn.abandon();
        m_file.buffer() = kept;
        reportWriteFailure(ListNotices::Failure::RenamePlayer);
        fetchSelected();
        return false;
    };
    if (!txn.begun())
        return fail();
    std::vector<std::int64_t> naming;
    const ScanResult scan = scanTeamFile([&](std::int64_t position) {
        if (m_file.buffer().deleted == 0 && cellsHolding(m_file.buffer(), oldName) > 0)
            naming.push_back(position);
        return true;
    });
    if (!scan.complete) {
        m_file.error() = scan.stop;
        return fail();
    }
    if (scan.damaged > 0) {
        // A roster that cannot be read cannot be renamed either; half a rename is none.
        m_file.error().set(Error::DamagedRecord);
        return fail();
    }
    for (const std::int64_t position : naming) {
        if (!m_file.get(position))
            return fail();
        for (auto &row : m_file.buffer().positionGrid) {
            for (Text<20> &cell : row) {
                if (!holds(cell, oldName))
                    continue;
                cell = newName;
                ++changed.cells;
            }
        }
        ++changed.rosters;
        if (!m_file.put())
            return fail();
    }
    // The team roster follows in the same transaction: the player keeps number and full name.
    if (!renameOnTeamRoster(m_file, from, to))
        return fail();
    if (!txn.commit())
        return fail();

    // The old name is in no live roster any more: the list shows what a load would show.
    if (changed.rosters > 0 && oldName != newRaw) {
        (void)m_names.remove(oldName);
        m_names.buffer = newName;
        addQueuedPlayer(m_notices, m_file.error(), m_names);
    }
    m_file.buffer() = kept;
    fetchSelected();
    if (done)
        *done = changed;
    return true;
}

}  // namespace tvm
