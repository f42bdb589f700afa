#include "SplashAbout.h"

#include "teamdata/Globals.h"

namespace tvm {

void ABOUTORVANDE(Globals &g)
{
    (void)g;
}

}  // namespace tvm
