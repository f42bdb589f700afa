#include "Dialogs.h"

#include "teamdata/Globals.h"

namespace tvm {

void NEWFILEOPENED(Globals &g)
{
    (void)g;
}

}  // namespace tvm
