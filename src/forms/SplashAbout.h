#pragma once

namespace tvm {

class SystemUi;

// The splash window: closes after timeoutMs (12 seconds) or at the first click on it.
void splash(SystemUi &ui, int timeoutMs = 12000);
// The About window, with the link button that opens the maker's web site.
void showAbout(SystemUi &ui);

}  // namespace tvm
