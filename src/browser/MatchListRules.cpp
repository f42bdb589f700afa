#include "MatchList.h"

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

}  // namespace tvm
