#include "Dialogs.h"

#include "teamdata/Globals.h"

namespace tvm {

void NOROUNDS(Globals &g)
{
    (void)g;
}

}  // namespace tvm
