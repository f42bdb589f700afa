#include "MatchList.h"

// The team roster's writes go through the list so that they get the day's backup copy as the
// rosters' writes do.

namespace tvm {

FileResult MatchList::storeTeamRoster(const TeamRoster &players)
{
    Guard guard(*this);
    backupBeforeWrite();
    return writeTeamRoster(m_file, players);
}

}  // namespace tvm
