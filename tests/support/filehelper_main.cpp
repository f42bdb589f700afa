// A second process for the team-file sharing tests:
//   tvm_filehelper hold <path>   opens the file read/write, deny write (the default), prints "ready",
//                                and keeps it open until its standard input closes
//   tvm_filehelper read <path>   opens the file read-only, deny none (40h), prints the number
//                                of records and the position of the first one
//   tvm_filehelper lock <path>   opens it deny none and holds a write transaction (the lock)
//                                until standard input closes
//   tvm_filehelper reader <path> reads the file as any SQLite tool would (no sharing lock of
//                                ours) inside a read transaction, prints "ready" and keeps the
//                                read lock until standard input closes
//   tvm_filehelper churn <path>  opens it the same way and commits transactions of ten rosters, one
//                                after another, printing "committed <n>" after each, until
//                                it is killed
//   tvm_filehelper pending <path> commits three transactions of ten rosters, then adds 2000
//                                more in a fourth that it never commits, prints "pending" and
//                                waits to be killed
// Each prints "error <code>" and exits with 1 when an operation on the file fails.
#include "teamdata/TeamFile.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {

int waitForStdinClose()
{
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: tvm_filehelper hold|read|lock|churn|pending <path>\n");
        return 2;
    }
    const std::string verb = argv[1];
    if (verb == "reader") {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(argv[2], &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
            || sqlite3_exec(db, "BEGIN; SELECT count(*) FROM ORVANDE;", nullptr, nullptr, nullptr)
                   != SQLITE_OK) {
            std::printf("error %s\n", sqlite3_errmsg(db));
            sqlite3_close(db);
            return 1;
        }
        std::printf("ready\n");
        std::fflush(stdout);
        waitForStdinClose();
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return 0;
    }
    tvm::ErrorState error;
    tvm::RosterRecord record{};
    tvm::TeamFile file(error, record);
    file.setName(QString::fromLocal8Bit(argv[2]));

    auto failed = [&]() {
        std::printf("error %d\n", error.code);
        std::fflush(stdout);
        return 1;
    };

    if (verb == "hold") {
        if (!file.open(tvm::OpenMode::Default))
            return failed();
        std::printf("ready\n");
        std::fflush(stdout);
        return waitForStdinClose();
    }
    if (verb == "read") {
        if (!file.open(tvm::OpenMode::ReadOnly | tvm::OpenMode::DenyNone))
            return failed();
        const auto n = file.records();
        if (n < 0)
            return failed();
        if (!file.set())
            return failed();
        // An empty file has no first record: position 0.
        const tvm::FileResult step = file.next();
        if (!step && !step.endOfFile())
            return failed();
        const auto first = step ? file.position() : 0;
        std::printf("%lld %lld\n", static_cast<long long>(n), static_cast<long long>(first));
        std::fflush(stdout);
        return 0;
    }
    if (verb == "lock") {
        if (!file.open(tvm::OpenMode::ReadWrite | tvm::OpenMode::DenyNone) || !file.beginTransaction(0))
            return failed();
        std::printf("ready\n");
        std::fflush(stdout);
        waitForStdinClose();
        if (!file.rollback())
            return failed();
        return 0;
    }
    if (verb == "churn" || verb == "pending") {
        if (!file.open(tvm::OpenMode::Default))
            return failed();
        long long committed = 0;
        // One transaction of count rosters; the record names say which roster it is.
        auto addRosters = [&](int count) {
            for (int i = 0; i < count; ++i) {
                record.clear();
                record.rosterName.set(QStringLiteral("Roster %1").arg(committed + i + 1));
                record.matchScore.set(QStringLiteral("3-1"));
                tvm::composeKeys(record);
                if (!file.add())
                    return false;
            }
            return true;
        };
        const bool forever = verb == "churn";
        for (int round = 0; forever || round < 3; ++round) {
            if (!file.beginTransaction(5000) || !addRosters(10) || !file.commit())
                return failed();
            committed += 10;
            std::printf("committed %lld\n", committed);
            std::fflush(stdout);
        }
        if (!file.beginTransaction(5000) || !addRosters(2000))
            return failed();
        std::printf("pending\n");
        std::fflush(stdout);
        return waitForStdinClose();
    }
    std::fprintf(stderr, "unknown command\n");
    return 2;
}
