// Operations on the whole file: a new file, a copy and rebuilt keys. A new file and a copy
// are built beside the target and renamed into place, so a failure never leaves a
// half-written file under the name.

#include "KeyedFileImpl.h"
#include "KeyedFilePosix.h"
#include "KeyedFileSql.h"
#include "SqliteDefense.h"

#include <cerrno>

#include <sys/file.h>
#include <unistd.h>

namespace tvm {

using sqlite::Db;
using sqlite::Fd;
using sqlite::Stmt;

FileResult KeyedFile::Impl::createFile(bool withFirstRecord)
{
    if (db) {
        error.set(Error::AlreadyOpen);
        return result();
    }
    QString target;
    Fd held;
    if (!claimTarget(name, target, held))
        return result();
    const QString temp = freshTempBeside(target);
    if (!buildNewFile(temp, withFirstRecord))
        return result();
    if (const int e = moveIntoPlace(temp, target)) {
        if (e == EACCES || e == EPERM)
            error.set(Error::AccessDenied);
        else
            setErrno(error, e);
        return result();
    }
    error.clear();
    return result();
}

// The schema and keys (and the first record) in one transaction under temp; on failure
// nothing of it is left there.
bool KeyedFile::Impl::buildNewFile(const QString &temp, bool withFirstRecord)
{
    const std::string tempPath = pathBytes(temp);
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(
        tempPath.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE, nullptr);
    Db conn(raw);
    bool ok = rc == SQLITE_OK;
    if (!ok) {
        if ((rc & 0xFF) == SQLITE_CANTOPEN)
            error.set(Error::AccessDenied);
        else
            fail(rc, conn.get());
    }
    if (int inert = SQLITE_OK; ok && !sqlite::makeInert(conn.get(), &inert)) {
        fail(inert, conn.get());
        ok = false;
    }
    ok = ok && exec(conn.get(), sql::newFilePragmas(layout).constData()) && exec(conn.get(), "BEGIN");
    if (ok) {
        ok = exec(conn.get(), sql::createTable(layout).constData());
        for (const auto &k : layout.keys)
            ok = ok && exec(conn.get(), sql::createIndex(layout, k).constData());
        if (ok && withFirstRecord) {
            Stmt insert = prepare(conn.get(), sql::insertRecord(layout));
            ok = static_cast<bool>(insert);
            if (ok) {
                bindRecord(insert.get());
                ok = runWrite(conn.get(), insert.get());
            }
        }
        ok = ok && exec(conn.get(), "COMMIT");
    }
    if (!ok) {
        conn.reset();
        // A commit that failed at deleting its journal leaves it beside the half-made file.
        ::unlink(pathBytes(temp + QStringLiteral("-journal")).c_str());
        ::unlink(tempPath.c_str());
    }
    return ok;
}

FileResult KeyedFile::Impl::copyFile(const QString &target)
{
    if (sameFile(name, target)) {
        error.set(Error::AccessDenied, QStringLiteral("Access Denied: a file cannot be copied onto itself"));
        return result();
    }
    QString final;
    Fd held;
    if (!claimTarget(target, final, held))
        return result();
    Db own;
    sqlite3 *from = db.get();
    if (!from) {
        own = connect(name, true, kLockWaitMs, false);
        if (!own)
            return result();
        from = own.get();
    } else {
        suspendScan();
    }
    const QString temp = freshTempBeside(final);
    Stmt s = prepare(from, "VACUUM INTO ?1");
    if (!s)
        return result();
    bindText(s.get(), 1, temp.toUtf8());
    if (sqlite3_step(s.get()) != SQLITE_DONE) {
        fail(from);
        s.reset();
        ::unlink(pathBytes(temp).c_str());
        return result();
    }
    s.reset();
    own.reset();
    // VACUUM INTO leaves its output unsynced: the copy must be on disk before its name is.
    if (const int e = syncFile(temp)) {
        ::unlink(pathBytes(temp).c_str());
        setErrno(error, e);
        return result();
    }
    if (const int e = moveIntoPlace(temp, final)) {
        setErrno(error, e);
        return result();
    }
    error.clear();
    return result();
}

FileResult KeyedFile::Impl::rebuildKeys()
{
    Fd lock;
    Db own;
    sqlite3 *on = db.get();
    if (!on) {
        struct stat st
        {
        };
        if (!findFile(name, st))
            return result();
        lock = takeLock(name, LOCK_EX);
        if (!lock.valid())
            return result();
        own = connect(name, false, kLockWaitMs, false);
        if (!own)
            return result();
        on = own.get();
    } else {
        if (readOnly) {
            error.set(Error::AccessDenied);
            return result();
        }
        suspendScan();
    }
    const bool outer = sqlite3_get_autocommit(on) != 0;
    if (outer && !exec(on, "BEGIN IMMEDIATE"))
        return result();
    Stmt s = prepare(on, "SELECT 1 FROM sqlite_schema WHERE type = 'index' AND tbl_name = ?1 AND name = ?2 "
                         "COLLATE NOCASE");
    bool ok = static_cast<bool>(s);
    for (const auto &k : layout.keys) {
        if (!ok)
            break;
        sqlite3_reset(s.get());
        bindText(s.get(), 1, layout.table);
        bindText(s.get(), 2, k.name);
        const int rc = sqlite3_step(s.get());
        if (rc == SQLITE_DONE) {
            ok = exec(on, sql::createIndex(layout, k).constData());
        } else if (rc != SQLITE_ROW) {
            fail(on);
            ok = false;
        }
    }
    s.reset();
    ok = ok && exec(on, QByteArray("REINDEX " + sql::quoted(layout.table)).constData());
    if (outer) {
        ok = ok && exec(on, "COMMIT");
        if (!ok)
            rollbackQuietly(on);
    }
    own.reset();
    lock.reset();
    if (ok)
        error.clear();
    return result();
}

}  // namespace tvm
