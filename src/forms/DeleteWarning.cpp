#include "Dialogs.h"

#include "teamdata/Globals.h"

namespace tvm {

void DELETEWARNING(Globals &g)
{
    g.RDELETE = 0;
}

}  // namespace tvm
