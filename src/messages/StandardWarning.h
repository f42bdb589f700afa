#pragma once

#include <QString>

namespace tvm {

class SystemUi;
struct ErrorState;

// Ids of the catalogue's warnings that the program shows by name (the catalogue numbers them
// 1 to 38; an id converts to the int the calls below take).
namespace warning {
enum Id : int {
    InvalidFile = 1,              // a file that cannot be accessed; ends the program
    InvalidKey = 2,               // a key to rebuild: Yes rebuilds, No ends the program
    KeyRebuildError = 3,          // the rebuild failed; ends the program
    FileCreationError = 4,        // a file that cannot be created; ends the program
    CreatedFileOpenError = 5,     // a created file that does not open; ends the program
    FileCreationNotAllowed = 22,  // ends the program
    FileAccessError = 30,
    RecordRetrievalError = 35,
    ViewOpenError = 36,
};
}  // namespace warning

// The numbered catalogue of standard warnings (1 to 38). Builds the text from the
// catalogue, the given texts and the pending error, shows it, and returns the pressed
// button's code (or 0 where the message yields none). Messages 1, 3, 4, 5, 22 (and 2
// answered No) end the program through SystemUi::halt.
int showWarning(SystemUi &ui, const ErrorState &error, int warningId);
int showWarning(SystemUi &ui, const ErrorState &error, int warningId, const QString &text1);
int showWarning(SystemUi &ui, const ErrorState &error, int warningId, const QString &text1,
                const QString &text2);

// The question of a warning that ends the program on No (message 2), for a caller that goes
// on without the file instead: the same box, and Yes or No handed back. Never ends the program.
int standardQuestion(SystemUi &ui, const ErrorState &error, int warningId, const QString &text1);

}  // namespace tvm
