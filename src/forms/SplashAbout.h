#pragma once

namespace tvm {

struct Globals;

// The splash window: closes after timeoutMs (12 seconds) or at the first click on it.
void splash(Globals &g, int timeoutMs = 12000);
// The About window, with the link button that opens the maker's web site.
void showAbout(Globals &g);

}  // namespace tvm
