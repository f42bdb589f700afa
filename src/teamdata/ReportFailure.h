#pragma once

#include <QString>

namespace tvm {

class SystemUi;
struct ErrorState;

// Reports a failed operation: nothing when the last error is 0; otherwise a warning box
// captioned caption with ten blanks and the error's description. The caller goes on.
void reportFailure(SystemUi &ui, const ErrorState &error, const QString &caption);
// The description reportFailure shows: the error's text, for 90 with SQLite's message and code.
QString describeError(const ErrorState &error);

}  // namespace tvm
