#include "WindowRequest.h"

#include "teamdata/Globals.h"

namespace tvm {

WindowRequest::WindowRequest(Globals &g) : m_g(g)
{
    m_g.dialogRequest = 0;
    m_g.dialogResponse = 0;
}

WindowRequest::~WindowRequest()
{
    m_g.dialogResponse = 2;  // cancelled: the window's own response, unchanged
}

}  // namespace tvm
