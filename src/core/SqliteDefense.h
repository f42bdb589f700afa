#pragma once

// Every connection to a file that may come from elsewhere (a team file, a backup, a copy's
// target, a rescue's source) is made inert before its first statement: nothing the file's
// schema holds (triggers, views, functions in index or column definitions) may act.

#include <sqlite3.h>

namespace tvm::sqlite {

// Turns on defensive mode and turns off trusted schema, triggers, views, extension loading
// and double-quoted string literals. False, with SQLite's code in rc, when a setting was
// refused; the connection must then not be used.
[[nodiscard]] bool makeInert(sqlite3 *db, int *rc = nullptr);

}  // namespace tvm::sqlite
