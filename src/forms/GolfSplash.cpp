#include "SplashAbout.h"

#include "teamdata/Globals.h"

namespace tvm {

void GOLFSPLASH(Globals &g, int timeoutMs)
{
    (void)g;
    (void)timeoutMs;
}

}  // namespace tvm
