#pragma once

#include <QString>

namespace tvm {

class SystemUi;
struct ErrorState;

// The numbered catalogue of standard warnings (1 to 38). Builds the text from the
// catalogue, the given texts and the pending error, shows it, and returns the pressed
// button's code (or 0 where the message yields none). Messages 1, 3, 4, 5, 22 (and 2
// answered No) end the program through SystemUi::halt.
int STANDARDWARNING(SystemUi &ui, const ErrorState &error, int warningId);
int STANDARDWARNING(SystemUi &ui, const ErrorState &error, int warningId, const QString &text1);
int STANDARDWARNING(SystemUi &ui, const ErrorState &error, int warningId, const QString &text1,
                    const QString &text2);

}  // namespace tvm
