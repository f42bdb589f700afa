#include "FiveInningReport.h"

#include "teamdata/Globals.h"

namespace tvm {

void FIVEINNINGREPORT(Globals &g)
{
    // First cut: nothing rendered yet.
    g.GLOBALREQUEST = 0;
    g.GLOBALRESPONSE = 2;
}

}  // namespace tvm
