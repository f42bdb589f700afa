#include "SqliteDefense.h"

namespace tvm::sqlite {

bool makeInert(sqlite3 *db, int *rc)
{
    struct Setting
    {
        int option;
        int value;
    };
    static constexpr Setting kSettings[] = {
        {SQLITE_DBCONFIG_DEFENSIVE, 1},
        {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},
        {SQLITE_DBCONFIG_ENABLE_TRIGGER, 0},
        {SQLITE_DBCONFIG_ENABLE_VIEW, 0},
        {SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0},
        {SQLITE_DBCONFIG_DQS_DML, 0},
        {SQLITE_DBCONFIG_DQS_DDL, 0},
    };
    if (!db) {
        if (rc)
            *rc = SQLITE_MISUSE;
        return false;
    }
    for (const Setting &s : kSettings) {
        int now = -1;
        const int r = sqlite3_db_config(db, s.option, s.value, &now);
        // A setting must not only be accepted but read back as asked.
        if (r != SQLITE_OK || now != s.value) {
            if (rc)
                *rc = r != SQLITE_OK ? r : SQLITE_ERROR;
            return false;
        }
    }
    if (rc)
        *rc = SQLITE_OK;
    return true;
}

}  // namespace tvm::sqlite
