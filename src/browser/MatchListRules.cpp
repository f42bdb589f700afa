#include "MatchList.h"

#include "teamdata/RosterChecks.h"
#include "teamdata/RulesStore.h"

// The team's scoring rules: stored in the team file, and the list read again under them.

namespace tvm {

bool MatchList::setRules(const ScoringRules &rules)
{
    if (!m_file.isOpen() || !rules.problem().isEmpty())
        return false;
    if (rules == m_rules)
        return true;
    backupBeforeWrite();
    if (!writeScoringRules(m_file, rules)) {
        reportWriteFailure(ListNotices::Failure::SaveRules);
        return false;
    }
    m_file.error().clear();
    // Every roster's marks go by the rules: the file is read again, and the coach is put
    // back where the list was.
    const Place where = place();
    m_file.close();
    loadTeamFile();
    restorePlace(where);
    return true;
}

std::uint8_t MatchList::marksOf(std::size_t row) const
{
    const std::vector<ListEntry> &table = activeTable();
    if (row >= table.size())
        return 0;
    const ListEntry &entry = table[row];
    if ((entry.marks & ListEntry::marksUnknown) == 0)
        return entry.marks;
    // Read beside whatever the file is doing: the buffer, the current record and the error
    // state are left alone. A record that cannot be read now is asked for again next time.
    RosterRecord record{};
    if (!m_file.peek(entry.recordPosition, record.bytes()))
        return 0;
    entry.marks = rosterMarkKinds(record, m_rules);
    return entry.marks;
}

}  // namespace tvm
