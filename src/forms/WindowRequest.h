#pragma once

namespace tvm {

struct Globals;

// The request and response codes of a window built on the standard pattern (the splash, the
// About window and the small dialogs): on opening the window clears dialogRequest and
// dialogResponse; its own response starts as 2 (cancelled), and none of these windows
// completes a request, so on leaving dialogResponse is 2.
class WindowRequest
{
public:
    explicit WindowRequest(Globals &g);
    ~WindowRequest();
    WindowRequest(const WindowRequest &) = delete;
    WindowRequest &operator=(const WindowRequest &) = delete;

private:
    Globals &m_g;
};

}  // namespace tvm
