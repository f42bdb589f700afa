#pragma once

#include "Fd.h"

#include <sqlite3.h>

#include <memory>

namespace tvm::sqlite {

// Owning handles over the SQLite C API, so every connection and statement is closed on
// every path out of a function.
struct CloseDb
{
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
struct FinalizeStmt
{
    void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
};
struct FreeValue
{
    void operator()(sqlite3_value *v) const { sqlite3_value_free(v); }
};

using Db = std::unique_ptr<sqlite3, CloseDb>;
using Stmt = std::unique_ptr<sqlite3_stmt, FinalizeStmt>;
using Value = std::unique_ptr<sqlite3_value, FreeValue>;

}  // namespace tvm::sqlite
