/*
 * Reads and alters team files over short-lived SQLite connections, separate from the program's
 * own, and flattens match and name tables into string lists that tests can compare.
 */
#include "support_browser.h"

#include <QtTest>

#include <sqlite3.h>

#include <cstring>

namespace tvm_test {

std::vector<StoredRecord> readTeamFile(const QString &path)
{
    std::vector<StoredRecord> out;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, so it is closed on this path too.
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db, "SELECT POSITION, RECORD FROM ORVANDE ORDER BY POSITION", -1, &s, nullptr);
    // A failed prepare leaves s null, which gives an empty result.
    while (s && sqlite3_step(s) == SQLITE_ROW) {
        StoredRecord r{sqlite3_column_int64(s, 0), {}};
        // A blob of another size keeps its position in the result, with a value-initialised
        // record.
        if (sqlite3_column_bytes(s, 1) == static_cast<int>(sizeof(tvm::RosterRecord)))
            std::memcpy(&r.record, sqlite3_column_blob(s, 1), sizeof(tvm::RosterRecord));
        out.push_back(r);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

bool execSql(const QString &path, const QByteArray &sql)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    // Statements run in order up to the first error; those already committed stay.
    ok = ok && sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

QStringList names(const std::vector<tvm::ListEntry> &table)
{
    QStringList out;
    for (const auto &e : table)
        out.append(e.rosterName.get());
    return out;
}

QStringList opponents(const std::vector<tvm::ListEntry> &table)
{
    QStringList out;
    for (const auto &e : table)
        out.append(e.opponent.get());
    return out;
}

QStringList listed(const tvm::NameTable &table)
{
    QStringList out;
    for (qsizetype i = 0; i < table.size(); ++i)
        out.append(table.name(i));
    return out;
}

}  // namespace tvm_test
