// Makes the two files the MIME lookup is checked on:
//   tvm_maketeamfile <team> <plain>
// <team> is an empty team file made by the program's own code, <plain> an SQLite database
// that is no team file. Prints what failed and exits with 1 when either cannot be made.
#include "teamdata/TeamFile.h"

#include <sqlite3.h>

#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: tvm_maketeamfile TEAMFILE PLAINDB\n");
        return 2;
    }
    tvm::ErrorState error;
    tvm::RosterRecord record{};
    tvm::TeamFile file(error, record);
    file.setName(QString::fromLocal8Bit(argv[1]));
    if (!createTeamFile(file, record)) {
        std::fprintf(stderr, "cannot create the team file %s (error %d)\n", argv[1], error.code);
        return 1;
    }
    sqlite3 *db = nullptr;
    const bool made = sqlite3_open(argv[2], &db) == SQLITE_OK
                      && sqlite3_exec(db, "CREATE TABLE t (x)", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!made)
        std::fprintf(stderr, "cannot create the database %s: %s\n", argv[2], sqlite3_errmsg(db));
    sqlite3_close(db);
    return made ? 0 : 1;
}
