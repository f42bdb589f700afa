#include "KeyedFile.h"

#include "SqliteHandles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// How SQLite's outcomes become the layer's error codes:
//   missing file on open 2; missing folder on create or copy 3; file held by another
//   opener, write-protected, or written through a read-only open 5; busy or locked 32
//   (open waits 1 s, or N s after "Recover=N"); SQLITE_CORRUPT_INDEX or a key missing from
//   the schema 46; not a database, or not this layout (application id, user_version, table,
//   columns) 47; any other failure 90 with SQLite's message and extended result code.
//   A copy onto the file itself is refused with 5 and a text of its own.
// Open never creates a file; create and copy build the new file beside the target and
// rename it into place, so a failure never leaves a half-written file under the name.

namespace tvm {

namespace sqlite {
void Fd::reset()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
}  // namespace sqlite

using sqlite::Db;
using sqlite::Fd;
using sqlite::Stmt;
using sqlite::Value;

namespace {

constexpr int defaultWaitMs = kLockWaitMs;

QByteArray quoted(const QByteArray &identifier)
{
    QByteArray q = identifier;
    q.replace('"', "\"\"");
    return '"' + q + '"';
}

QByteArray typeName(FileLayout::Column::Type t)
{
    switch (t) {
    case FileLayout::Column::Type::Integer:
        return "INTEGER";
    case FileLayout::Column::Type::Real:
        return "REAL";
    case FileLayout::Column::Type::Text:
        break;
    }
    return "TEXT";
}

const FileLayout::Column *findColumn(const FileLayout &layout, const QByteArray &name)
{
    for (const auto &c : layout.columns)
        if (c.name == name)
            return &c;
    return nullptr;
}

const FileLayout::Key *findKey(const FileLayout &layout, const QByteArray &name)
{
    for (const auto &k : layout.keys)
        if (k.name == name)
            return &k;
    return nullptr;
}

bool isText(const FileLayout &layout, const QByteArray &column)
{
    const auto *c = findColumn(layout, column);
    return c && c->type == FileLayout::Column::Type::Text;
}

// One component of a key as it is ordered: text of a case-insensitive key folds case.
QByteArray orderTerm(const FileLayout &layout, const FileLayout::Key &key, const QByteArray &column)
{
    QByteArray t = quoted(column);
    if (key.caseInsensitiveSkipBlank && isText(layout, column))
        t += " COLLATE NOCASE";
    return t;
}

// The partial-index condition of a skip-blank key: some component is not blank/zero.
QByteArray skipBlankCondition(const FileLayout &layout, const FileLayout::Key &key)
{
    QByteArray where;
    for (const auto &col : key.columns) {
        if (!where.isEmpty())
            where += " OR ";
        where += quoted(col) + (isText(layout, col) ? QByteArray(" <> ''") : QByteArray(" <> 0"));
    }
    return '(' + where + ')';
}

QByteArray createIndexSql(const FileLayout &layout, const FileLayout::Key &key)
{
    QByteArray sql = "CREATE INDEX " + quoted(key.name) + " ON " + quoted(layout.table) + " (";
    bool first = true;
    for (const auto &col : key.columns) {
        if (!first)
            sql += ", ";
        first = false;
        sql += orderTerm(layout, key, col);
    }
    sql += ')';
    if (key.caseInsensitiveSkipBlank)
        sql += " WHERE " + skipBlankCondition(layout, key);
    return sql;
}

QByteArray createTableSql(const FileLayout &layout)
{
    QByteArray sql = "CREATE TABLE " + quoted(layout.table) + " (\"POSITION\" INTEGER PRIMARY KEY, "
                     "\"RECORD\" BLOB NOT NULL CHECK (length(\"RECORD\") = "
                     + QByteArray::number(layout.recordSize) + ")";
    for (const auto &c : layout.columns)
        sql += ", " + quoted(c.name) + ' ' + typeName(c.type) + " NOT NULL";
    sql += ')';
    return sql;
}

std::string pathBytes(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

// A rename is on disk only once the folder that holds the name is: without this a power cut
// right after a new team file or a Save As copy was reported done could leave no file at all.
void syncFolderOf(const QString &path)
{
    Fd folder(::open(pathBytes(QFileInfo(path).absolutePath()).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid())
        ::fsync(folder.get());
}

// How a sharing code maps onto an advisory lock held for the life of the connection:
// a writer that denies anything to others holds it exclusively, a writer that shares
// holds it shared (so a denying writer cannot come in), a sharing reader holds nothing.
int lockFor(int mode)
{
    const int access = mode & 0x0F;
    const int share = mode & 0xF0;
    const bool writes = access != OpenMode::ReadOnly;
    if (share == OpenMode::DenyNone)
        return writes ? LOCK_SH : 0;
    if (share == 0x00 && !writes)
        return 0;
    return LOCK_EX;
}

}  // namespace

QString replacedFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return QFileInfo(info.symLinkTarget()).absoluteFilePath();
    return info.absoluteFilePath();
}

bool writeProtected(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0
           || ::access(QFile::encodeName(path).constData(), W_OK) != 0;
}

struct KeyedFile::Impl
{
    Impl(FileLayout l, ErrorState &e, std::uint8_t *b) : layout(std::move(l)), error(e), buffer(b) {}

    FileLayout layout;
    ErrorState &error;
    std::uint8_t *buffer;
    QString name;

    // Declaration order matters: the statements go before the connection, the connection
    // before the lock descriptor (closing another descriptor of the file would drop the
    // connection's own POSIX locks).
    Fd lockFd;
    Db db;
    Stmt insertStmt, updateStmt, deleteStmt, getStmt, countStmt;
    bool readOnly = false;
    int nextOpenWaitMs = defaultWaitMs;
    bool quickScan = false;
    std::int64_t current = 0;
    std::vector<QVariant> values;

    // The transaction logout() began: open until commit() or rollback() ends it, even when
    // SQLite has already rolled it back on its own (then writes are refused meanwhile).
    bool txnOpen = false;
    std::int64_t currentAtBegin = 0;

    // The running scan. A write or a transaction boundary suspends it: the statement is
    // reset and the next fetch starts again after the last record it gave.
    enum class ScanState { None, Fresh, OnRow, Suspended, Reconcile, Ended };
    ScanState scanState = ScanState::None;
    std::vector<QByteArray> scanColumns;      // key components (empty: physical order)
    Stmt scanFirst, scanAfter;
    sqlite3_stmt *scanActive = nullptr;
    std::vector<Value> lastTuple;             // key components of the last record given
    std::int64_t lastPosition = 0;
    int retriesHere = 0;                      // read errors met since the last record given
    // A physical scan checks at its end that it met every record the full key lists; a
    // damaged page can hide records from the scan without an error. Those it missed are
    // then read one by one by their positions.
    std::vector<std::int64_t> seen;           // positions given or found damaged, ascending
    std::vector<std::int64_t> missing;
    std::size_t missingAt = 0;
    std::int64_t unnamed = 0;                 // missed records the key counts but cannot name
    bool reconciled = false;
    QByteArray filterValue;
    bool hasFilter = false;

    // --- error helpers --------------------------------------------------------------

    // Maps an SQLite result onto the layer's error codes.
    void fail(int rc, sqlite3 *on)
    {
        const int primary = rc & 0xFF;
        if (rc == SQLITE_CORRUPT_INDEX) {
            error.set(Error::BadKey);
        } else if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
            error.set(Error::FileLocked);
        } else if (primary == SQLITE_NOTADB) {
            error.set(Error::BadRecordDeclaration, ErrorCause::NotTeamFile);
        } else if (primary == SQLITE_READONLY || primary == SQLITE_PERM || primary == SQLITE_AUTH) {
            error.set(Error::AccessDenied);
        } else {
            const QString msg = on ? QString::fromUtf8(sqlite3_errmsg(on)) : QString::fromUtf8(sqlite3_errstr(rc));
            error.setDriver(msg, rc);
        }
    }

    bool exec(sqlite3 *on, const char *sql)
    {
        char *msg = nullptr;
        const int rc = sqlite3_exec(on, sql, nullptr, nullptr, &msg);
        sqlite3_free(msg);
        if (rc != SQLITE_OK) {
            fail(sqlite3_extended_errcode(on), on);
            return false;
        }
        return true;
    }

    Stmt prepare(sqlite3 *on, const QByteArray &sql)
    {
        sqlite3_stmt *s = nullptr;
        const int rc = sqlite3_prepare_v3(on, sql.constData(), static_cast<int>(sql.size()),
                                          SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        if (rc != SQLITE_OK) {
            fail(sqlite3_extended_errcode(on), on);
            sqlite3_finalize(s);
            return Stmt();
        }
        return Stmt(s);
    }

    bool requireOpen()
    {
        if (!db) {
            error.set(Error::FileNotOpen);
            return false;
        }
        return true;
    }

    FileResult result() const { return FileResult(error.code); }

    // SQLite rolls a transaction back by itself after some failures (a full disk, an I/O
    // error); the transaction is still ours to end, but nothing may be written meanwhile.
    bool rolledBackBehindUs() const { return txnOpen && db && sqlite3_get_autocommit(db.get()); }

    // The end of every transaction: the scan lets go of its statement, and after a rollback
    // the record current at the begin is current again.
    void finishTransaction(bool committed)
    {
        txnOpen = false;
        if (!committed)
            current = currentAtBegin;
    }

    // Both ends of a transaction start alike: an open file inside a transaction of ours, and
    // the running scan let go of its statement.
    bool readyToEnd()
    {
        if (!requireOpen())
            return false;
        if (!txnOpen && sqlite3_get_autocommit(db.get())) {
            error.set(Error::NotInTransaction);
            return false;
        }
        suspendScan();
        return true;
    }

    FileResult rollbackTransaction()
    {
        if (!readyToEnd())
            return result();
        bool ok = true;
        if (!sqlite3_get_autocommit(db.get()))
            ok = exec(db.get(), "ROLLBACK");
        finishTransaction(false);
        if (ok)
            error.clear();
        return result();
    }

    // A COMMIT that fails (another program still reading after the lock wait, a full disk,
    // an I/O error) is rolled back here and its error kept: the caller reports one failure
    // and finds the file and the connection as they were before the begin.
    FileResult commitTransaction()
    {
        if (!readyToEnd())
            return result();
        if (rolledBackBehindUs()) {
            finishTransaction(false);
            error.set(Error::NotInTransaction, QStringLiteral("Transaction Rolled Back"));
            return result();
        }
        if (exec(db.get(), "COMMIT")) {
            finishTransaction(true);
            error.clear();
            return result();
        }
        const ErrorState failure = error;
        if (!sqlite3_get_autocommit(db.get()))
            sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        finishTransaction(false);
        error = failure;
        return result();
    }

    // Writes need a file opened for writing; rewrites and deletes a current record too.
    bool requireWritable(bool needsCurrent)
    {
        if (!requireOpen())
            return false;
        if (readOnly) {
            error.set(Error::AccessDenied);
            return false;
        }
        if (rolledBackBehindUs()) {
            error.set(Error::NotInTransaction, QStringLiteral("Transaction Rolled Back"));
            return false;
        }
        if (needsCurrent && current == 0) {
            error.set(Error::NoRecord);
            return false;
        }
        return true;
    }

    // --- connections -----------------------------------------------------------------

    // Opens a connection to an existing file. validateKeys: a missing key is error 46.
    // Leaves the error state set and returns null on failure.
    Db connect(const QString &path, bool wantReadOnly, int waitMs, bool validateKeys)
    {
        struct stat st {};
        const std::string p = pathBytes(path);
        if (path.isEmpty() || ::stat(p.c_str(), &st) != 0) {
            if (errno == EACCES)
                error.set(Error::AccessDenied);
            else
                error.set(Error::FileNotFound);
            return Db();
        }
        if (!S_ISREG(st.st_mode)) {
            error.set(Error::BadRecordDeclaration, ErrorCause::NotTeamFile);
            return Db();
        }
        sqlite3 *raw = nullptr;
        // Symbolic links are followed, in the name and in its folders: a team file in a linked
        // folder is an ordinary team file. SQLite keeps the journal beside the real file, and
        // the lock descriptor above is on that same file.
        const int flags = (wantReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_EXRESCODE;
        int rc = sqlite3_open_v2(p.c_str(), &raw, flags, nullptr);
        Db conn(raw);
        if (rc != SQLITE_OK) {
            if ((rc & 0xFF) == SQLITE_CANTOPEN && ::access(p.c_str(), wantReadOnly ? R_OK : R_OK | W_OK) != 0)
                error.set(Error::AccessDenied, wantReadOnly ? ErrorCause::None : ErrorCause::ReadOnly);
            else
                fail(rc, conn.get());
            return Db();
        }
        // SQLite falls back to reading a write-protected file; a writer must know at once.
        if (!wantReadOnly && sqlite3_db_readonly(conn.get(), "main") == 1) {
            error.set(Error::AccessDenied, ErrorCause::ReadOnly);
            return Db();
        }
        sqlite3_extended_result_codes(conn.get(), 1);
        sqlite3_busy_timeout(conn.get(), waitMs);
        if (!validate(conn.get(), validateKeys))
            return Db();
        sqlite3_busy_timeout(conn.get(), defaultWaitMs);
        // EXTRA: FULL, and the folder is synced once the journal is deleted. In this journal
        // mode that deletion is the commit; unsynced, a power cut just after a save returned
        // could bring the journal back and roll the save away.
        if (!wantReadOnly && !exec(conn.get(), "PRAGMA journal_mode = DELETE; PRAGMA synchronous = EXTRA"))
            return Db();
        return conn;
    }

    // Cheap checks only: header, application id, layout version, table, columns, keys.
    bool validate(sqlite3 *on, bool validateKeys)
    {
        auto scalar = [&](const char *sql, std::int64_t &out) {
            Stmt s = prepare(on, sql);
            if (!s)
                return false;
            const int rc = sqlite3_step(s.get());
            if (rc != SQLITE_ROW) {
                fail(sqlite3_extended_errcode(on), on);
                return false;
            }
            out = sqlite3_column_int64(s.get(), 0);
            return true;
        };
        std::int64_t appId = 0;
        std::int64_t version = 0;
        if (!scalar("PRAGMA application_id", appId) || !scalar("PRAGMA user_version", version))
            return false;
        if (appId != layout.applicationId || version != layout.userVersion) {
            error.set(Error::BadRecordDeclaration, appId == layout.applicationId && version > layout.userVersion
                                                       ? ErrorCause::NewerVersion
                                                       : ErrorCause::NotTeamFile);
            return false;
        }

        Stmt s = prepare(on, "SELECT type, name FROM sqlite_schema WHERE tbl_name = ?1");
        if (!s)
            return false;
        sqlite3_bind_text(s.get(), 1, layout.table.constData(), static_cast<int>(layout.table.size()),
                          SQLITE_TRANSIENT);
        bool hasTable = false;
        std::vector<QByteArray> indexes;
        int rc;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
            const QByteArray type(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 0)));
            const QByteArray nm(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 1)));
            if (type == "table" && nm.compare(layout.table, Qt::CaseInsensitive) == 0)
                hasTable = true;
            else if (type == "index")
                indexes.push_back(nm.toUpper());
        }
        if (rc != SQLITE_DONE) {
            fail(sqlite3_extended_errcode(on), on);
            return false;
        }
        if (!hasTable) {
            error.set(Error::BadRecordDeclaration);
            return false;
        }

        Stmt cols = prepare(on, "SELECT name FROM pragma_table_info(?1)");
        if (!cols)
            return false;
        sqlite3_bind_text(cols.get(), 1, layout.table.constData(), static_cast<int>(layout.table.size()),
                          SQLITE_TRANSIENT);
        std::vector<QByteArray> present;
        while ((rc = sqlite3_step(cols.get())) == SQLITE_ROW)
            present.emplace_back(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(cols.get(), 0))).toUpper());
        if (rc != SQLITE_DONE) {
            fail(sqlite3_extended_errcode(on), on);
            return false;
        }
        auto has = [](const std::vector<QByteArray> &v, const QByteArray &n) {
            return std::find(v.begin(), v.end(), n.toUpper()) != v.end();
        };
        if (!has(present, "POSITION") || !has(present, "RECORD")) {
            error.set(Error::BadRecordDeclaration);
            return false;
        }
        for (const auto &c : layout.columns) {
            if (!has(present, c.name)) {
                error.set(Error::BadRecordDeclaration);
                return false;
            }
        }
        if (validateKeys) {
            for (const auto &k : layout.keys) {
                if (!has(indexes, k.name)) {
                    error.set(Error::BadKey);
                    return false;
                }
            }
        }
        return true;
    }

    // Takes the sharing lock on path; error 5 when another opener holds a conflicting one.
    Fd takeLock(const QString &path, int lockType)
    {
        if (lockType == 0)
            return Fd();
        const std::string p = pathBytes(path);
        // Never blocks: a FIFO or a device under a team file's name would hang a plain open.
        Fd fd(::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        if (!fd.valid()) {
            error.set(errno == ENOENT ? Error::FileNotFound : Error::AccessDenied);
            return Fd();
        }
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
            error.set(Error::BadRecordDeclaration, ErrorCause::NotTeamFile);
            return Fd();
        }
        if (::flock(fd.get(), lockType | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) {
                error.set(Error::AccessDenied, ErrorCause::HeldByAnotherCopy);
            } else {
                const int e = errno;
                error.setDriver(QString::fromLocal8Bit(std::strerror(e)), e);
            }
            return Fd();
        }
        return fd;
    }

    FileResult createFile(bool withFirstRecord);

    QByteArray insertSql() const
    {
        QByteArray cols = "\"RECORD\"";
        QByteArray params = "?1";
        int i = 2;
        for (const auto &c : layout.columns) {
            cols += ", " + quoted(c.name);
            params += ", ?" + QByteArray::number(i++);
        }
        return "INSERT INTO " + quoted(layout.table) + " (" + cols + ") VALUES (" + params + ")";
    }

    bool prepareRecordStatements()
    {
        const QByteArray t = quoted(layout.table);
        QByteArray sets = "\"RECORD\" = ?1";
        int i = 2;
        for (const auto &c : layout.columns) {
            sets += ", " + quoted(c.name) + " = ?" + QByteArray::number(i);
            ++i;
        }
        const QByteArray posParam = "?" + QByteArray::number(i);
        getStmt = prepare(db.get(), "SELECT \"RECORD\" FROM " + t + " WHERE \"POSITION\" = ?1");
        countStmt = prepare(db.get(), "SELECT count(*) FROM " + t);
        if (!getStmt || !countStmt)
            return false;
        if (readOnly)
            return true;
        insertStmt = prepare(db.get(), insertSql());
        updateStmt = prepare(db.get(), "UPDATE " + t + " SET " + sets + " WHERE \"POSITION\" = " + posParam);
        deleteStmt = prepare(db.get(), "DELETE FROM " + t + " WHERE \"POSITION\" = ?1");
        return insertStmt && updateStmt && deleteStmt;
    }

    void closeConnection()
    {
        endScan();
        // Closing inside a transaction rolls it back; say so rather than leave it to close.
        if (db && !sqlite3_get_autocommit(db.get()))
            sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        txnOpen = false;
        insertStmt.reset();
        updateStmt.reset();
        deleteStmt.reset();
        getStmt.reset();
        countStmt.reset();
        db.reset();
        lockFd.reset();   // only after the connection
        current = 0;
        readOnly = false;
    }

    // --- record writes ----------------------------------------------------------------

    // Binds the record and its key columns as ?1 … ?n+1.
    void bindRecord(sqlite3_stmt *s)
    {
        sqlite3_bind_blob(s, 1, buffer, layout.recordSize, SQLITE_STATIC);
        values.clear();
        if (layout.extract)
            layout.extract(buffer, values);
        for (std::size_t i = 0; i < layout.columns.size(); ++i) {
            const int idx = static_cast<int>(i) + 2;
            const QVariant v = i < values.size() ? values[i] : QVariant();
            switch (layout.columns[i].type) {
            case FileLayout::Column::Type::Integer:
                sqlite3_bind_int64(s, idx, v.toLongLong());
                break;
            case FileLayout::Column::Type::Real:
                sqlite3_bind_double(s, idx, v.toDouble());
                break;
            case FileLayout::Column::Type::Text: {
                const QByteArray u = v.toString().toUtf8();
                sqlite3_bind_text(s, idx, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
                break;
            }
            }
        }
    }

    bool runWrite(sqlite3_stmt *s)
    {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        if (rc != SQLITE_DONE) {
            fail(sqlite3_extended_errcode(db.get()), db.get());
            return false;
        }
        return true;
    }

    // --- scans -----------------------------------------------------------------------

    void endScan()
    {
        seen.clear();
        missing.clear();
        missingAt = 0;
        unnamed = 0;
        reconciled = false;
        scanActive = nullptr;
        scanFirst.reset();
        scanAfter.reset();
        lastTuple.clear();
        scanColumns.clear();
        hasFilter = false;
        scanState = ScanState::None;
    }

    // Before anything that changes the file or ends a transaction: remember where the
    // scan stands and let go of its statement.
    void suspendScan()
    {
        if (scanState == ScanState::OnRow && scanActive) {
            lastTuple.clear();
            for (std::size_t i = 0; i < scanColumns.size(); ++i)
                lastTuple.emplace_back(sqlite3_value_dup(sqlite3_column_value(scanActive, static_cast<int>(i) + 2)));
            sqlite3_reset(scanActive);
            scanState = ScanState::Suspended;
        } else if (scanState == ScanState::Fresh && scanActive) {
            sqlite3_reset(scanActive);
        }
    }

    bool startScan(const FileLayout::Key *key, const QByteArray &filterColumn, const QString &value)
    {
        endScan();
        const QByteArray t = quoted(layout.table);
        QByteArray select = "SELECT \"POSITION\", \"RECORD\"";
        QByteArray where;
        QByteArray order;
        QByteArray tuple;
        QByteArray tupleParams;
        int param = 1;
        if (key) {
            scanColumns = key->columns;
            for (const auto &col : key->columns) {
                select += ", " + quoted(col);
                order += orderTerm(layout, *key, col) + ", ";
                tuple += orderTerm(layout, *key, col) + ", ";
                tupleParams += '?' + QByteArray::number(param++) + ", ";
            }
            if (key->caseInsensitiveSkipBlank)
                where = skipBlankCondition(layout, *key);
        }
        order += "\"POSITION\"";
        tuple += "\"POSITION\"";
        tupleParams += '?' + QByteArray::number(param++);
        if (!filterColumn.isEmpty()) {
            if (!findColumn(layout, filterColumn)) {
                error.set(Error::BadKey, QStringLiteral("Unknown Filter Field"));
                return false;
            }
            hasFilter = true;
            filterValue = value.toUtf8();
            if (!where.isEmpty())
                where += " AND ";
            where += "upper(" + quoted(filterColumn) + ") = upper(?" + QByteArray::number(param) + ')';
        }
        const QByteArray from = select + " FROM " + t;
        const QByteArray firstSql = from + (where.isEmpty() ? QByteArray() : " WHERE " + where)
                                    + " ORDER BY " + order;
        const QByteArray afterCond = scanColumns.empty() ? QByteArray("\"POSITION\" > ?1")
                                                         : '(' + tuple + ") > (" + tupleParams + ')';
        const QByteArray afterSql = from + " WHERE " + (where.isEmpty() ? QByteArray() : where + " AND ")
                                    + afterCond + " ORDER BY " + order;
        scanFirst = prepare(db.get(), firstSql);
        if (!scanFirst)
            return false;
        scanAfter = prepare(db.get(), afterSql);
        if (!scanAfter) {
            endScan();
            return false;
        }
        if (hasFilter) {
            sqlite3_bind_text(scanFirst.get(), param, filterValue.constData(), static_cast<int>(filterValue.size()),
                              SQLITE_STATIC);
            sqlite3_bind_text(scanAfter.get(), param, filterValue.constData(), static_cast<int>(filterValue.size()),
                              SQLITE_STATIC);
        }
        scanActive = scanFirst.get();
        scanState = ScanState::Fresh;
        lastPosition = 0;
        return true;
    }

    // The key that holds every record (no blank values left out); null when there is none.
    const FileLayout::Key *fullKey() const
    {
        for (const auto &k : layout.keys)
            if (!k.caseInsensitiveSkipBlank)
                return &k;
        return nullptr;
    }

    // The position of the first record after `after` in physical order, read from the full
    // key: an index lookup does not touch the table's own pages, so it finds the records
    // beyond a page that cannot be read. 0 when there are none.
    bool nextPositionByKey(std::int64_t after, std::int64_t &position)
    {
        const FileLayout::Key *full = fullKey();
        if (!full) {
            error.set(Error::BadKey);
            return false;
        }
        Stmt s = prepare(db.get(), "SELECT min(\"POSITION\") FROM " + quoted(layout.table) + " INDEXED BY "
                                       + quoted(full->name) + " WHERE \"POSITION\" > ?1");
        if (!s)
            return false;
        sqlite3_bind_int64(s.get(), 1, after);
        if (sqlite3_step(s.get()) != SQLITE_ROW) {
            fail(sqlite3_extended_errcode(db.get()), db.get());
            return false;
        }
        position = sqlite3_column_int64(s.get(), 0);
        return true;
    }

    // The end of a physical scan: the records the full key lists that the scan did not meet
    // are to be read by position. False when there are none (or they cannot be listed).
    bool findMissed()
    {
        reconciled = true;
        const FileLayout::Key *full = fullKey();
        if (!full)
            return false;
        const QByteArray from = " FROM " + quoted(layout.table) + " INDEXED BY " + quoted(full->name);
        Stmt count = prepare(db.get(), "SELECT count(*)" + from);
        if (!count || sqlite3_step(count.get()) != SQLITE_ROW)
            return false;
        const std::int64_t listed = sqlite3_column_int64(count.get(), 0);
        if (listed <= static_cast<std::int64_t>(seen.size()))
            return false;
        Stmt all = prepare(db.get(), "SELECT \"POSITION\"" + from + " ORDER BY \"POSITION\"");
        if (!all)
            return false;
        missing.clear();
        int rc;
        while ((rc = sqlite3_step(all.get())) == SQLITE_ROW) {
            const std::int64_t p = sqlite3_column_int64(all.get(), 0);
            if (!std::binary_search(seen.begin(), seen.end(), p))
                missing.push_back(p);
        }
        // Where the key cannot be read whole either, the records it counts but does not
        // name are still told of, as damaged records of unknown position.
        if (rc != SQLITE_DONE)
            unnamed = listed - static_cast<std::int64_t>(seen.size() + missing.size());
        missingAt = 0;
        return !missing.empty() || unnamed > 0;
    }

    // Resumes the scan after the last record given (or from the start).
    void resumeScan()
    {
        sqlite3_stmt *s = scanAfter.get();
        sqlite3_reset(s);
        int param = 1;
        for (const auto &v : lastTuple)
            sqlite3_bind_value(s, param++, v.get());
        sqlite3_bind_int64(s, param, lastPosition);
        scanActive = s;
    }

    // The record the scan stands on has the wrong length: it is passed over, the scan stays
    // on it so the next fetch goes on after it.
    FileResult damagedHere(std::int64_t position)
    {
        lastPosition = position;
        if (scanColumns.empty())
            seen.push_back(position);
        if (!scanColumns.empty()) {
            lastTuple.clear();
            for (std::size_t i = 0; i < scanColumns.size(); ++i)
                lastTuple.emplace_back(sqlite3_value_dup(sqlite3_column_value(scanActive, static_cast<int>(i) + 2)));
        }
        sqlite3_reset(scanActive);
        scanState = ScanState::Suspended;
        current = 0;
        retriesHere = 0;
        error.set(Error::DamagedRecord);
        return result();
    }

    FileResult nextRecord()
    {
        if (!requireOpen())
            return result();
        for (;;) {
            if (scanState == ScanState::None || scanState == ScanState::Ended) {
                error.set(Error::NoRecord);
                return result();
            }
            if (scanState == ScanState::Reconcile) {
                if (missingAt >= missing.size()) {
                    if (unnamed <= 0) {
                        scanState = ScanState::Ended;
                        continue;
                    }
                    --unnamed;
                    current = 0;
                    error.set(Error::DamagedRecord);
                    return result();
                }
                const std::int64_t position = missing[missingAt++];
                if (readOne(position) == SQLITE_ROW) {
                    current = position;
                    error.clear();
                } else {
                    // Listed by the key but not to be read from the table.
                    current = 0;
                    error.set(Error::DamagedRecord);
                }
                return result();
            }
            if (scanState == ScanState::Suspended)
                resumeScan();
            const int rc = sqlite3_step(scanActive);
            if (rc == SQLITE_ROW) {
                const std::int64_t position = sqlite3_column_int64(scanActive, 0);
                const int n = sqlite3_column_bytes(scanActive, 1);
                const void *blob = sqlite3_column_blob(scanActive, 1);
                if (n != layout.recordSize || !blob)
                    return damagedHere(position);
                std::memcpy(buffer, blob, static_cast<std::size_t>(n));
                lastPosition = position;
                current = position;
                if (scanColumns.empty())
                    seen.push_back(position);
                // A key scan keeps its place by the key's values, so a read error after
                // this record can be retried from here.
                if (!scanColumns.empty()) {
                    lastTuple.clear();
                    for (std::size_t i = 0; i < scanColumns.size(); ++i)
                        lastTuple.emplace_back(
                            sqlite3_value_dup(sqlite3_column_value(scanActive, static_cast<int>(i) + 2)));
                }
                scanState = ScanState::OnRow;
                retriesHere = 0;
                error.clear();
                return result();
            }
            const int ext = sqlite3_extended_errcode(db.get());
            sqlite3_reset(scanActive);
            if (rc == SQLITE_DONE) {
                if (scanColumns.empty() && !reconciled && findMissed()) {
                    scanState = ScanState::Reconcile;
                    continue;
                }
                scanState = ScanState::Ended;
                error.set(Error::NoRecord);
                return result();
            }
            // A read error. Once more from the last record given: a passing fault is gone.
            const bool canResume = scanColumns.empty() || lastPosition == 0 || !lastTuple.empty();
            if (retriesHere == 0 && canResume && (ext & 0xFF) != SQLITE_BUSY && (ext & 0xFF) != SQLITE_LOCKED) {
                ++retriesHere;
                if (lastPosition == 0 && !scanColumns.empty()) {
                    scanActive = scanFirst.get();
                    scanState = ScanState::Fresh;
                } else {
                    scanState = ScanState::Suspended;
                }
                continue;
            }
            fail(ext, db.get());
            // Still failing: in physical order the records beyond the unreadable one are
            // found through a key and each read by its position, so one damaged page costs
            // only the records on it. A key scan, and a key that fails too, end here.
            std::int64_t next = 0;
            const ErrorState readError = error;
            if (scanColumns.empty() && (ext & 0xFF) != SQLITE_BUSY && (ext & 0xFF) != SQLITE_LOCKED
                && nextPositionByKey(lastPosition, next)) {
                if (next == 0) {
                    if (!reconciled && findMissed()) {
                        scanState = ScanState::Reconcile;
                        continue;
                    }
                    scanState = ScanState::Ended;
                    error.set(Error::NoRecord);
                    return result();
                }
                lastPosition = next;
                seen.push_back(next);
                scanState = ScanState::Suspended;
                retriesHere = 0;
                current = 0;
                if (readOne(next) == SQLITE_ROW) {
                    current = next;
                    error.clear();
                    return result();
                }
                error.set(Error::DamagedRecord);
                return result();
            }
            error = readError;
            scanState = ScanState::Ended;
            lastTuple.clear();
            return result();
        }
    }

    // Reads the record at position into the buffer: SQLITE_ROW when it was read whole,
    // SQLITE_DONE when there is none, SQLITE_MISMATCH for a wrong length, else SQLite's error.
    int readOne(std::int64_t position)
    {
        sqlite3_stmt *s = getStmt.get();
        sqlite3_bind_int64(s, 1, position);
        int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            const int n = sqlite3_column_bytes(s, 0);
            const void *blob = sqlite3_column_blob(s, 0);
            if (n == layout.recordSize && blob)
                std::memcpy(buffer, blob, static_cast<std::size_t>(n));
            else
                rc = SQLITE_MISMATCH;
        } else if (rc != SQLITE_DONE) {
            rc = sqlite3_extended_errcode(db.get());
        }
        sqlite3_reset(s);
        return rc;
    }
};

KeyedFile::KeyedFile(FileLayout layout, ErrorState &error, std::uint8_t *buffer)
    : d(std::make_unique<Impl>(std::move(layout), error, buffer))
{
}

KeyedFile::~KeyedFile()
{
    d->closeConnection();
}

void KeyedFile::setName(const QString &path)
{
    d->name = path;
}

QString KeyedFile::name() const
{
    return d->name;
}

const FileLayout &KeyedFile::layout() const
{
    return d->layout;
}

FileResult KeyedFile::open(int mode)
{
    if (d->db) {
        d->error.set(Error::AlreadyOpen);
        return d->result();
    }
    const int waitMs = d->nextOpenWaitMs;
    d->nextOpenWaitMs = defaultWaitMs;
    const bool readOnly = (mode & 0x0F) == OpenMode::ReadOnly;
    const int lockType = lockFor(mode);
    // The lock descriptor comes first and goes last, around the connection.
    struct stat st {};
    if (d->name.isEmpty()) {
        d->error.set(Error::FileNotFound);
        return d->result();
    }
    if (::stat(pathBytes(d->name).c_str(), &st) != 0) {
        d->error.set(errno == EACCES ? Error::AccessDenied : Error::FileNotFound);
        return d->result();
    }
    // A folder, a FIFO or a device is no team file; nothing opens it for reading.
    if (!S_ISREG(st.st_mode)) {
        d->error.set(Error::BadRecordDeclaration, ErrorCause::NotTeamFile);
        return d->result();
    }
    // A file its owner made read-only stays so, whoever runs the program.
    if (!readOnly && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        d->error.set(Error::AccessDenied, ErrorCause::ReadOnly);
        return d->result();
    }
    Fd lock = d->takeLock(d->name, lockType);
    if (lockType != 0 && !lock.valid())
        return d->result();
    Db conn = d->connect(d->name, readOnly, waitMs, true);
    if (!conn)
        return d->result();   // conn is gone before lock
    d->lockFd = std::move(lock);
    d->db = std::move(conn);
    d->readOnly = readOnly;
    if (!d->prepareRecordStatements()) {
        const ErrorState kept = d->error;
        d->closeConnection();
        d->error = kept;
        return d->result();
    }
    if (d->quickScan)
        d->exec(d->db.get(), "PRAGMA cache_size = -32768");
    d->current = 0;
    d->error.clear();
    return d->result();
}

void KeyedFile::close()
{
    d->closeConnection();
    d->error.clear();
}

bool KeyedFile::isOpen() const
{
    return static_cast<bool>(d->db);
}

FileResult KeyedFile::create()
{
    return d->createFile(false);
}

FileResult KeyedFile::createWithFirstRecord()
{
    return d->createFile(true);
}

FileResult KeyedFile::Impl::createFile(bool withFirstRecord)
{
    Impl *const d = this;
    if (d->db) {
        d->error.set(Error::AlreadyOpen);
        return d->result();
    }
    const QFileInfo info(d->name);
    if (d->name.isEmpty() || !info.absoluteDir().exists()) {
        d->error.set(Error::PathNotFound);
        return d->result();
    }
    if (info.isDir()) {
        d->error.set(Error::AccessDenied);
        return d->result();
    }
    const QString target = replacedFile(info.filePath());
    // Someone else holding the old file keeps us from replacing it under them.
    Fd held;
    if (QFileInfo::exists(target)) {
        if (writeProtected(target)) {
            d->error.set(Error::AccessDenied, ErrorCause::ReadOnly);
            return d->result();
        }
        held = d->takeLock(target, LOCK_EX);
        if (!held.valid())
            return d->result();
    }
    const QString temp = target + QStringLiteral(".%1.new").arg(::getpid());
    const std::string tempPath = pathBytes(temp);
    ::unlink(tempPath.c_str());
    {
        sqlite3 *raw = nullptr;
        const int rc = sqlite3_open_v2(tempPath.c_str(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE, nullptr);
        Db conn(raw);
        bool ok = rc == SQLITE_OK;
        if (!ok) {
            if ((rc & 0xFF) == SQLITE_CANTOPEN)
                d->error.set(Error::AccessDenied);
            else
                d->fail(rc, conn.get());
        }
        if (ok) {
            const QByteArray pragmas = "PRAGMA page_size = 8192; PRAGMA journal_mode = DELETE; "
                                       "PRAGMA synchronous = FULL; PRAGMA application_id = "
                                       + QByteArray::number(d->layout.applicationId)
                                       + "; PRAGMA user_version = " + QByteArray::number(d->layout.userVersion);
            ok = d->exec(conn.get(), pragmas.constData()) && d->exec(conn.get(), "BEGIN");
        }
        if (ok) {
            ok = d->exec(conn.get(), createTableSql(d->layout).constData());
            for (const auto &k : d->layout.keys)
                ok = ok && d->exec(conn.get(), createIndexSql(d->layout, k).constData());
            if (ok && withFirstRecord) {
                Stmt insert = d->prepare(conn.get(), d->insertSql());
                ok = static_cast<bool>(insert);
                if (ok) {
                    d->bindRecord(insert.get());
                    if (sqlite3_step(insert.get()) != SQLITE_DONE) {
                        d->fail(sqlite3_extended_errcode(conn.get()), conn.get());
                        ok = false;
                    }
                }
            }
            ok = ok && d->exec(conn.get(), "COMMIT");
        }
        if (!ok) {
            conn.reset();
            // A commit that failed at deleting its journal leaves it beside the half-made file.
            ::unlink(pathBytes(temp + QStringLiteral("-journal")).c_str());
            ::unlink(tempPath.c_str());
            return d->result();
        }
    }
    // A journal left by the replaced file must not be played into the new one.
    ::unlink(pathBytes(target + QStringLiteral("-journal")).c_str());
    if (::rename(tempPath.c_str(), pathBytes(target).c_str()) != 0) {
        const int e = errno;
        ::unlink(tempPath.c_str());
        d->error.set(e == EACCES || e == EPERM ? Error::AccessDenied : Error::FileSystem);
        if (d->error.code == Error::FileSystem)
            d->error.setDriver(QString::fromLocal8Bit(std::strerror(e)), e);
        return d->result();
    }
    syncFolderOf(target);
    d->error.clear();
    return d->result();
}

FileResult KeyedFile::copyTo(const QString &target)
{
    const QFileInfo src(d->name);
    const QFileInfo dst(target);
    if (target.isEmpty() || !dst.absoluteDir().exists()) {
        d->error.set(Error::PathNotFound);
        return d->result();
    }
    // The same file under another spelling (or a hard link) is refused.
    const QString srcCanon = src.canonicalFilePath();
    const QString dstCanon = dst.exists() ? dst.canonicalFilePath()
                                          : QDir(dst.absolutePath()).canonicalPath() + QLatin1Char('/') + dst.fileName();
    struct stat a {};
    struct stat b {};
    const bool sameInode = ::stat(pathBytes(d->name).c_str(), &a) == 0 && ::stat(pathBytes(target).c_str(), &b) == 0
                           && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    if ((!srcCanon.isEmpty() && srcCanon == dstCanon) || sameInode) {
        d->error.set(Error::AccessDenied, QStringLiteral("Access Denied: a file cannot be copied onto itself"));
        return d->result();
    }
    if (dst.isDir()) {
        d->error.set(Error::AccessDenied);
        return d->result();
    }
    const QString final = replacedFile(target);
    Fd held;
    if (QFileInfo::exists(final)) {
        if (writeProtected(final)) {
            d->error.set(Error::AccessDenied, ErrorCause::ReadOnly);
            return d->result();
        }
        held = d->takeLock(final, LOCK_EX);
        if (!held.valid())
            return d->result();
    }
    Db own;
    sqlite3 *from = d->db.get();
    if (!from) {
        own = d->connect(d->name, true, defaultWaitMs, false);
        if (!own)
            return d->result();
        from = own.get();
    } else {
        d->suspendScan();
    }
    const QString temp = final + QStringLiteral(".%1.new").arg(::getpid());
    const std::string tempPath = pathBytes(temp);
    ::unlink(tempPath.c_str());
    Stmt s = d->prepare(from, "VACUUM INTO ?1");
    if (!s)
        return d->result();
    const QByteArray tempUtf8 = temp.toUtf8();
    sqlite3_bind_text(s.get(), 1, tempUtf8.constData(), static_cast<int>(tempUtf8.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(s.get());
    if (rc != SQLITE_DONE) {
        d->fail(sqlite3_extended_errcode(from), from);
        s.reset();
        ::unlink(tempPath.c_str());
        return d->result();
    }
    s.reset();
    own.reset();
    // VACUUM INTO leaves its output unsynced: the copy must be on disk before its name is.
    {
        Fd out(::open(tempPath.c_str(), O_RDONLY | O_CLOEXEC));
        if (!out.valid() || ::fsync(out.get()) != 0) {
            const int e = errno;
            ::unlink(tempPath.c_str());
            d->error.setDriver(QString::fromLocal8Bit(std::strerror(e)), e);
            return d->result();
        }
    }
    ::unlink(pathBytes(final + QStringLiteral("-journal")).c_str());
    if (::rename(tempPath.c_str(), pathBytes(final).c_str()) != 0) {
        const int e = errno;
        ::unlink(tempPath.c_str());
        d->error.setDriver(QString::fromLocal8Bit(std::strerror(e)), e);
        return d->result();
    }
    syncFolderOf(final);
    d->error.clear();
    return d->result();
}

FileResult KeyedFile::buildKeys()
{
    Fd lock;
    Db own;
    sqlite3 *on = d->db.get();
    if (!on) {
        struct stat st {};
        if (d->name.isEmpty() || ::stat(pathBytes(d->name).c_str(), &st) != 0) {
            d->error.set(errno == EACCES ? Error::AccessDenied : Error::FileNotFound);
            return d->result();
        }
        lock = d->takeLock(d->name, LOCK_EX);
        if (!lock.valid())
            return d->result();
        own = d->connect(d->name, false, defaultWaitMs, false);
        if (!own)
            return d->result();
        on = own.get();
    } else {
        if (d->readOnly) {
            d->error.set(Error::AccessDenied);
            return d->result();
        }
        d->suspendScan();
    }
    const bool outer = sqlite3_get_autocommit(on) != 0;
    if (outer && !d->exec(on, "BEGIN IMMEDIATE"))
        return d->result();
    bool ok = true;
    Stmt s = d->prepare(on, "SELECT 1 FROM sqlite_schema WHERE type = 'index' AND tbl_name = ?1 AND name = ?2 "
                            "COLLATE NOCASE");
    ok = static_cast<bool>(s);
    for (const auto &k : d->layout.keys) {
        if (!ok)
            break;
        sqlite3_reset(s.get());
        sqlite3_bind_text(s.get(), 1, d->layout.table.constData(), static_cast<int>(d->layout.table.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_text(s.get(), 2, k.name.constData(), static_cast<int>(k.name.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(s.get());
        if (rc == SQLITE_DONE) {
            ok = d->exec(on, createIndexSql(d->layout, k).constData());
        } else if (rc != SQLITE_ROW) {
            d->fail(sqlite3_extended_errcode(on), on);
            ok = false;
        }
    }
    s.reset();
    if (ok)
        ok = d->exec(on, QByteArray("REINDEX " + quoted(d->layout.table)).constData());
    if (outer) {
        if (ok)
            ok = d->exec(on, "COMMIT");
        if (!ok) {
            const ErrorState kept = d->error;
            sqlite3_exec(on, "ROLLBACK", nullptr, nullptr, nullptr);
            d->error = kept;
        }
    }
    own.reset();
    lock.reset();
    if (ok)
        d->error.clear();
    return d->result();
}

QString KeyedFile::send(const QString &command)
{
    const QString c = command.trimmed();
    const qsizetype eq = c.indexOf(QLatin1Char('='));
    const QString verb = (eq < 0 ? c : c.left(eq)).trimmed();
    const QString arg = eq < 0 ? QString() : c.mid(eq + 1).trimmed();
    if (verb.compare(QLatin1String("Recover"), Qt::CaseInsensitive) == 0) {
        bool ok = false;
        const int seconds = arg.toInt(&ok);
        if (ok && seconds >= 0 && seconds <= 3600) {
            d->nextOpenWaitMs = seconds * 1000;
            d->error.clear();
            return QString::number(seconds);
        }
    } else if (verb.compare(QLatin1String("QUICKSCAN"), Qt::CaseInsensitive) == 0) {
        const bool on = arg.compare(QLatin1String("on"), Qt::CaseInsensitive) == 0;
        const bool off = arg.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0;
        if (on || off) {
            d->quickScan = on;
            if (d->db)
                d->exec(d->db.get(), on ? "PRAGMA cache_size = -32768" : "PRAGMA cache_size = -2000");
            d->error.clear();
            return on ? QStringLiteral("on") : QStringLiteral("off");
        }
    }
    d->error.set(Error::BadCommand);
    return {};
}

FileResult KeyedFile::set()
{
    if (!d->requireOpen())
        return d->result();
    if (d->startScan(nullptr, {}, {}))
        d->error.clear();
    return d->result();
}

FileResult KeyedFile::setKey(const QByteArray &keyName)
{
    if (!d->requireOpen())
        return d->result();
    const auto *key = findKey(d->layout, keyName);
    if (!key) {
        d->endScan();
        d->error.set(Error::BadKey, QStringLiteral("Unknown Key"));
        return d->result();
    }
    if (d->startScan(key, {}, {}))
        d->error.clear();
    return d->result();
}

FileResult KeyedFile::setKeyFilter(const QByteArray &keyName, const QByteArray &column, const QString &value)
{
    if (!d->requireOpen())
        return d->result();
    const auto *key = findKey(d->layout, keyName);
    if (!key) {
        d->endScan();
        d->error.set(Error::BadKey, QStringLiteral("Unknown Key"));
        return d->result();
    }
    if (d->startScan(key, column, value))
        d->error.clear();
    return d->result();
}

FileResult KeyedFile::next()
{
    return d->nextRecord();
}

FileResult KeyedFile::get(std::int64_t position)
{
    if (!d->requireOpen())
        return d->result();
    switch (const int rc = d->readOne(position)) {
    case SQLITE_ROW:
        d->current = position;
        d->error.clear();
        break;
    case SQLITE_DONE:
        d->error.set(Error::NoRecord);
        break;
    case SQLITE_MISMATCH:
        d->error.set(Error::DamagedRecord);
        break;
    default:
        d->fail(rc, d->db.get());
        break;
    }
    return d->result();
}

std::int64_t KeyedFile::position() const
{
    return d->current;
}

FileResult KeyedFile::add()
{
    if (!d->requireWritable(false))
        return d->result();
    d->suspendScan();
    d->bindRecord(d->insertStmt.get());
    if (!d->runWrite(d->insertStmt.get()))
        return d->result();
    d->current = sqlite3_last_insert_rowid(d->db.get());
    d->error.clear();
    return d->result();
}

FileResult KeyedFile::put()
{
    if (!d->requireWritable(true))
        return d->result();
    d->suspendScan();
    sqlite3_stmt *s = d->updateStmt.get();
    d->bindRecord(s);
    sqlite3_bind_int64(s, static_cast<int>(d->layout.columns.size()) + 2, d->current);
    if (!d->runWrite(s))
        return d->result();
    if (sqlite3_changes(d->db.get()) == 0) {
        d->error.set(Error::NoRecord);
        return d->result();
    }
    d->error.clear();
    return d->result();
}

FileResult KeyedFile::remove()
{
    if (!d->requireWritable(true))
        return d->result();
    return remove(d->current);
}

FileResult KeyedFile::remove(std::int64_t position)
{
    if (!d->requireWritable(false))
        return d->result();
    d->suspendScan();
    sqlite3_stmt *s = d->deleteStmt.get();
    sqlite3_bind_int64(s, 1, position);
    if (!d->runWrite(s))
        return d->result();
    if (sqlite3_changes(d->db.get()) == 0) {
        d->error.set(Error::NoRecord);
        return d->result();
    }
    if (d->current == position)
        d->current = 0;
    d->error.clear();
    return d->result();
}

std::int64_t KeyedFile::records() const
{
    if (!d->requireOpen())
        return -1;
    sqlite3_stmt *s = d->countStmt.get();
    const int rc = sqlite3_step(s);
    std::int64_t n = -1;
    if (rc == SQLITE_ROW) {
        n = sqlite3_column_int64(s, 0);
        d->error.clear();
    } else {
        d->fail(sqlite3_extended_errcode(d->db.get()), d->db.get());
    }
    sqlite3_reset(s);
    return n;
}

FileResult KeyedFile::logout(int waitMs)
{
    if (!d->requireOpen())
        return d->result();
    if (d->txnOpen || !sqlite3_get_autocommit(d->db.get())) {
        d->error.set(Error::FileLocked, QStringLiteral("Transaction Already Active"));
        return d->result();
    }
    d->suspendScan();
    sqlite3_busy_timeout(d->db.get(), waitMs < 0 ? 0 : waitMs);
    const bool ok = d->exec(d->db.get(), "BEGIN IMMEDIATE");
    sqlite3_busy_timeout(d->db.get(), defaultWaitMs);
    if (!ok)
        return d->result();
    d->txnOpen = true;
    d->currentAtBegin = d->current;
    d->error.clear();
    return d->result();
}

FileResult KeyedFile::commit() { return d->commitTransaction(); }

FileResult KeyedFile::rollback() { return d->rollbackTransaction(); }

bool KeyedFile::inTransaction() const
{
    return d->txnOpen || (d->db && !sqlite3_get_autocommit(d->db.get()));
}

Transaction::Transaction(KeyedFile &file, int waitMs)
    : m_file(file)
    , m_begun(file.logout(waitMs))
    , m_active(m_begun.ok())
{
}

Transaction::~Transaction()
{
    abandon();
}

void Transaction::abandon()
{
    if (!m_active)
        return;
    m_active = false;
    ErrorState &error = m_file.d->error;
    const ErrorState kept = error;
    (void)m_file.rollback();
    error = kept;
}

FileResult Transaction::commit()
{
    if (!m_active)
        return FileResult(Error::NotInTransaction);
    m_active = false;
    return m_file.commit();
}

FileResult Transaction::rollback()
{
    if (!m_active)
        return FileResult(Error::NotInTransaction);
    m_active = false;
    return m_file.rollback();
}

}  // namespace tvm
