#include "SqliteConnection.h"

#include "SqliteDefense.h"
#include "SqliteHandles.h"

#include <sqlite3.h>

namespace tvm::sqlite {

namespace {

QString words(sqlite3 *db, int rc) { return QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)); }

}  // namespace

// --- Statement ---

void Statement::Finalize::operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }

Statement::Step Statement::step()
{
    switch (sqlite3_step(m_stmt.get())) {
    case SQLITE_ROW:
        return Step::Row;
    case SQLITE_DONE:
        return Step::Done;
    default:
        return Step::Error;
    }
}

bool Statement::bind(int index, std::int64_t value)
{
    return sqlite3_bind_int64(m_stmt.get(), index, value) == SQLITE_OK;
}

void Statement::rewind() { (void)sqlite3_reset(m_stmt.get()); }

std::int64_t Statement::columnInt64(int column) const { return sqlite3_column_int64(m_stmt.get(), column); }

QByteArray Statement::columnText(int column) const
{
    return QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt.get(), column)));
}

bool Statement::columnIsNull(int column) const
{
    return sqlite3_column_type(m_stmt.get(), column) == SQLITE_NULL;
}

int Statement::columnBytes(int column) const { return sqlite3_column_bytes(m_stmt.get(), column); }

const void *Statement::columnBlob(int column) const { return sqlite3_column_blob(m_stmt.get(), column); }

// --- Connection ---

Connection::Connection() = default;
Connection::~Connection() { close(); }

void Connection::close()
{
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

bool Connection::open(const QByteArray &name, Access access, Failure &failure)
{
    close();
    const int flags = access == Access::ReadWrite
                          ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE
                          : SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_EXRESCODE;
    const int rc = sqlite3_open_v2(name.constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        failure = {rc, words(m_db, rc)};
        close();
        return false;
    }
    (void)sqlite3_extended_result_codes(m_db, 1);  // already on through the open's flag
    if (int inert = SQLITE_OK; !makeInert(m_db, &inert)) {
        failure = {inert, words(m_db, inert)};
        close();
        return false;
    }
    return true;
}

void Connection::limitValueLength(int bytes)
{
    (void)sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, bytes);  // the answer is the former limit
}

int Connection::spendTick(void *ticksLeft)
{
    auto *left = static_cast<std::int64_t *>(ticksLeft);
    return --*left < 0 ? 1 : 0;  // nonzero interrupts the statement
}

void Connection::limitSteps(int stepsPerTick, std::int64_t ticks)
{
    m_ticksLeft = ticks;
    sqlite3_progress_handler(m_db, stepsPerTick, spendTick, &m_ticksLeft);
}

Statement Connection::prepare(const QByteArray &sql) const
{
    sqlite3_stmt *raw = nullptr;
    // A statement that did not prepare is null; lastFailure() tells why.
    if (sqlite3_prepare_v2(m_db, sql.constData(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return Statement();
    }
    return Statement(raw);
}

Failure Connection::lastFailure() const
{
    const int rc = m_db ? sqlite3_extended_errcode(m_db) : SQLITE_MISUSE;
    return {rc, words(m_db, rc)};
}

// --- The copy ---

namespace {

// A plain connection of the copy's, inert, waiting for locks.
bool openForCopy(const QByteArray &name, int flags, int lockWaitMs, Db &db, QString &why)
{
    sqlite3 *raw = nullptr;
    int rc = sqlite3_open_v2(name.constData(), &raw, flags, nullptr);
    db.reset(raw);
    if (rc != SQLITE_OK) {
        why = words(raw, rc);
        return false;
    }
    if (!makeInert(db.get(), &rc)) {
        why = QString::fromUtf8(sqlite3_errstr(rc));
        return false;
    }
    (void)sqlite3_busy_timeout(db.get(), lockWaitMs);  // refused only for a closed connection
    return true;
}

}  // namespace

bool copyDatabase(const QByteArray &from, const QByteArray &to, int lockWaitMs, QString &why)
{
    Db source;
    Db target;
    if (!openForCopy(from, SQLITE_OPEN_READONLY, lockWaitMs, source, why)
        || !openForCopy(to, SQLITE_OPEN_READWRITE, lockWaitMs, target, why))
        return false;
    if (sqlite3_exec(target.get(), "PRAGMA journal_mode = OFF", nullptr, nullptr, nullptr) != SQLITE_OK) {
        why = QString::fromUtf8(sqlite3_errmsg(target.get()));
        return false;
    }
    sqlite3_backup *backup = sqlite3_backup_init(target.get(), "main", source.get(), "main");
    if (!backup) {
        why = QString::fromUtf8(sqlite3_errmsg(target.get()));
        return false;
    }
    // All pages in one step, so the copy is one read transaction of the source.
    const int rc = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE || finished != SQLITE_OK) {
        why = QString::fromUtf8(finished != SQLITE_OK ? sqlite3_errmsg(target.get()) : sqlite3_errstr(rc));
        return false;
    }
    return true;
}

}  // namespace tvm::sqlite
