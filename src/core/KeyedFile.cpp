#include "KeyedFile.h"

#include "KeyedFileImpl.h"
#include "KeyedFilePosix.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

// How SQLite's outcomes become the layer's error codes:
//   missing file on open 2; missing folder on create or copy 3; file held by another
//   opener, write-protected, or written through a read-only open 5; busy or locked 32
//   (open waits 1 s, or N s after setLockWait(N)); SQLITE_CORRUPT_INDEX or a key missing from
//   the schema 46; not a database, or not this layout (application id, user_version, table,
//   columns) 47; any other failure 90 with SQLite's message and extended result code.
//   A write to a file that is no longer under its name (moved, renamed, deleted or replaced
//   while open) is 5 with the cause MovedWhileOpen, whether this layer or SQLite finds it.
//   A copy onto the file itself is refused with 5 and a text of its own.
// Open never creates a file; create and copy build the new file beside the target and
// rename it into place (KeyedFileCreate.cpp).

namespace tvm {

using sqlite::Stmt;

namespace {

// The file the connection holds is still the one under its name: the lock descriptor, opened
// on that name with the connection, is on the same inode as whatever the name gives now. A
// write to a file moved or deleted meanwhile would go where the coach never looks again, and
// its journal would land beside the old name. Only a missing name (or folder) and another
// inode count; a name that cannot be looked up for another reason is left to SQLite.
bool movedWhileOpen(const sqlite::Fd &lock, const QString &name)
{
    if (!lock.valid())
        return false;
    struct stat held
    {
    };
    struct stat named
    {
    };
    if (::fstat(lock.get(), &held) != 0)
        return false;
    if (::stat(pathBytes(name).c_str(), &named) != 0)
        return errno == ENOENT || errno == ENOTDIR;
    return named.st_dev != held.st_dev || named.st_ino != held.st_ino;
}

}  // namespace

bool reportsDamage(const ErrorState &error)
{
    switch (error.code) {
    case Error::BadKey:
    case Error::DamagedRecord:
        return true;
    case Error::BadRecordDeclaration:
        return error.cause == ErrorCause::NotTeamFile;
    case Error::FileSystem:
        return (error.driverCode.toInt() & 0xFF) == SQLITE_CORRUPT;
    default:
        return false;
    }
}

void bindText(sqlite3_stmt *s, int param, const QByteArray &text)
{
    sqlite3_bind_text(s, param, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void rollbackQuietly(sqlite3 *on)
{
    if (!sqlite3_get_autocommit(on))
        sqlite3_exec(on, "ROLLBACK", nullptr, nullptr, nullptr);
}

// --- errors and statements ----------------------------------------------------------------

void KeyedFile::Impl::fail(int rc, sqlite3 *on)
{
    const int primary = rc & 0xFF;
    if (rc == SQLITE_CORRUPT_INDEX) {
        error.set(Error::BadKey);
    } else if (rc == SQLITE_READONLY_DBMOVED) {
        error.set(Error::AccessDenied, ErrorCause::MovedWhileOpen);
    } else if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        error.set(Error::FileLocked);
    } else if (primary == SQLITE_NOTADB) {
        error.set(Error::BadRecordDeclaration, ErrorCause::NotTeamFile);
    } else if (primary == SQLITE_READONLY || primary == SQLITE_PERM || primary == SQLITE_AUTH) {
        error.set(Error::AccessDenied);
    } else {
        const QString msg = on ? QString::fromUtf8(sqlite3_errmsg(on))
                               : QString::fromUtf8(sqlite3_errstr(rc));
        error.setDriver(msg, rc);
    }
}

bool KeyedFile::Impl::exec(sqlite3 *on, const char *sql)
{
    char *msg = nullptr;
    const int rc = sqlite3_exec(on, sql, nullptr, nullptr, &msg);
    sqlite3_free(msg);
    if (rc != SQLITE_OK) {
        fail(on);
        return false;
    }
    return true;
}

Stmt KeyedFile::Impl::prepare(sqlite3 *on, const QByteArray &sql)
{
    sqlite3_stmt *s = nullptr;
    const int rc = sqlite3_prepare_v3(on, sql.constData(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (rc != SQLITE_OK) {
        fail(on);
        sqlite3_finalize(s);
        return Stmt();
    }
    return Stmt(s);
}

bool KeyedFile::Impl::stepRow(sqlite3 *on, sqlite3_stmt *s)
{
    if (sqlite3_step(s) == SQLITE_ROW)
        return true;
    fail(on);
    return false;
}

bool KeyedFile::Impl::requireOpen()
{
    if (!db) {
        error.set(Error::FileNotOpen);
        return false;
    }
    return true;
}

// Writes need a file opened for writing and still under its name; rewrites and deletes a
// current record too. Inside a transaction its begin has looked at the name already.
bool KeyedFile::Impl::requireWritable(bool needsCurrent)
{
    if (!requireOpen())
        return false;
    if (readOnly) {
        error.set(Error::AccessDenied);
        return false;
    }
    if (!txnOpen && movedWhileOpen(lockFd, name)) {
        error.set(Error::AccessDenied, ErrorCause::MovedWhileOpen);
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

// --- records ------------------------------------------------------------------------------

// Binds the record and its key columns as ?1 … ?n+1.
void KeyedFile::Impl::bindRecord(sqlite3_stmt *s)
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
        case FileLayout::Column::Type::Text:
            bindText(s, idx, v.toString().toUtf8());
            break;
        }
    }
}

bool KeyedFile::Impl::runWrite(sqlite3 *on, sqlite3_stmt *s)
{
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_DONE) {
        fail(on);
        return false;
    }
    return true;
}

// Reads the record at position into out: SQLITE_ROW when it was read whole,
// SQLITE_DONE when there is none, SQLITE_MISMATCH for a wrong length, else SQLite's error.
int KeyedFile::Impl::readOne(std::int64_t position, std::uint8_t *out)
{
    sqlite3_stmt *s = getStmt.get();
    sqlite3_bind_int64(s, 1, position);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        const int n = sqlite3_column_bytes(s, 0);
        const void *blob = sqlite3_column_blob(s, 0);
        if (n == layout.recordSize && blob)
            std::memcpy(out, blob, static_cast<std::size_t>(n));
        else
            rc = SQLITE_MISMATCH;
    } else if (rc != SQLITE_DONE) {
        rc = sqlite3_extended_errcode(db.get());
    }
    sqlite3_reset(s);
    return rc;
}

// --- transactions ---------------------------------------------------------------------------

// SQLite rolls a transaction back by itself after some failures (a full disk, an I/O
// error); the transaction is still ours to end, but nothing may be written meanwhile.
bool KeyedFile::Impl::rolledBackBehindUs() const { return txnOpen && db && sqlite3_get_autocommit(db.get()); }

// The end of every transaction: after a rollback the record current at the begin is
// current again.
void KeyedFile::Impl::finishTransaction(bool committed)
{
    txnOpen = false;
    if (!committed)
        current = currentAtBegin;
}

// Both ends of a transaction start alike: an open file inside a transaction of ours, and
// the running scan let go of its statement.
bool KeyedFile::Impl::readyToEnd()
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

FileResult KeyedFile::Impl::rollbackTransaction()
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
FileResult KeyedFile::Impl::commitTransaction()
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
    rollbackQuietly(db.get());
    finishTransaction(false);
    return result();
}

// --- KeyedFile ------------------------------------------------------------------------------

KeyedFile::KeyedFile(FileLayout layout, ErrorState &error, std::uint8_t *buffer)
    : d(std::make_unique<Impl>(std::move(layout), error, buffer))
{
}

KeyedFile::~KeyedFile() { d->closeConnection(); }

void KeyedFile::setName(const QString &path) { d->name = path; }

QString KeyedFile::name() const { return d->name; }

ErrorState &KeyedFile::error() const { return d->error; }

const FileLayout &KeyedFile::layout() const { return d->layout; }

FileResult KeyedFile::create() { return d->createFile(false); }

FileResult KeyedFile::createWithFirstRecord() { return d->createFile(true); }

FileResult KeyedFile::copyTo(const QString &target) { return d->copyFile(target); }

FileResult KeyedFile::buildKeys() { return d->rebuildKeys(); }

FileResult KeyedFile::set()
{
    if (!d->requireOpen())
        return d->result();
    if (d->startScan(nullptr, {}, {}))
        d->error.clear();
    return d->result();
}

FileResult KeyedFile::setKey(const QByteArray &keyName) { return d->startKeyScan(keyName, {}, {}); }

FileResult KeyedFile::setKeyFilter(const QByteArray &keyName, const QByteArray &column, const QString &value)
{
    return d->startKeyScan(keyName, column, value);
}

FileResult KeyedFile::next() { return d->nextRecord(); }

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

bool KeyedFile::peek(std::int64_t position, std::uint8_t *out) const
{
    return d->db && d->readOne(position, out) == SQLITE_ROW;
}

std::int64_t KeyedFile::position() const { return d->current; }

FileResult KeyedFile::add()
{
    if (!d->requireWritable(false))
        return d->result();
    d->suspendScan();
    d->bindRecord(d->insertStmt.get());
    if (!d->runWrite(d->db.get(), d->insertStmt.get()))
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
    if (!d->runWrite(d->db.get(), s))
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
    if (!d->runWrite(d->db.get(), s))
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
    std::int64_t n = -1;
    if (d->stepRow(d->db.get(), s)) {
        n = sqlite3_column_int64(s, 0);
        d->error.clear();
    }
    sqlite3_reset(s);
    return n;
}

FileResult KeyedFile::checkStructure()
{
    if (!d->requireOpen())
        return d->result();
    d->suspendScan();
    sqlite::Stmt s = d->prepare(d->db.get(), "PRAGMA quick_check(1)");
    if (!s)
        return d->result();
    const int rc = sqlite3_step(s.get());
    if (rc == SQLITE_ROW) {
        // "ok", or the first finding, after a line naming the database when it has one.
        QString finding = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 0)));
        finding = finding.section(QLatin1Char('\n'), -1).trimmed();
        if (finding == QLatin1String("ok"))
            d->error.clear();
        else
            d->error.set(Error::DamagedRecord, finding);
    } else if ((sqlite3_extended_errcode(d->db.get()) & 0xFF) == SQLITE_CORRUPT) {
        // Damage the check cannot get past is a finding too.
        d->error.set(Error::DamagedRecord, QString::fromUtf8(sqlite3_errmsg(d->db.get())));
    } else {
        d->fail(d->db.get());
    }
    return d->result();
}

FileResult KeyedFile::beginTransaction(int waitMs)
{
    if (!d->requireOpen())
        return d->result();
    if (d->txnOpen || !sqlite3_get_autocommit(d->db.get())) {
        d->error.set(Error::FileLocked, QStringLiteral("Transaction Already Active"));
        return d->result();
    }
    // A transaction is begun to write: to the file under its name, or not at all.
    if (movedWhileOpen(d->lockFd, d->name)) {
        d->error.set(Error::AccessDenied, ErrorCause::MovedWhileOpen);
        return d->result();
    }
    d->suspendScan();
    sqlite3_busy_timeout(d->db.get(), waitMs < 0 ? 0 : waitMs);
    const bool ok = d->exec(d->db.get(), "BEGIN IMMEDIATE");
    sqlite3_busy_timeout(d->db.get(), kLockWaitMs);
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
    , m_begun(file.beginTransaction(waitMs))
    , m_active(m_begun.ok())
{
}

Transaction::~Transaction() { abandon(); }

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
