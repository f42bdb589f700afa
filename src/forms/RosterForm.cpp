#include "RosterForm.h"

#include "browser/PlayerList.h"
#include "teamdata/Globals.h"

namespace tvm {

void NEWROUND(Globals &g, PlayerListModel &players)
{
    (void)players;
    g.SAVEROUND = 0;
}

void EDITROUND(Globals &g, PlayerListModel &players)
{
    (void)players;
    g.SAVEROUND = 0;
}

}  // namespace tvm
