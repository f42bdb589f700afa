#pragma once

// SQLite for the folders above core, without SQLite's own header: a connection that is inert
// from its open on, its statements, and the consistent copy of a database. Every result that
// tells of a failure must be looked at.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace tvm::sqlite {

// SQLite's code and its words for a failed call.
struct Failure
{
    int code = 0;
    QString message;
};

// One prepared statement; null when it did not prepare.
class Statement
{
public:
    enum class Step { Row, Done, Error };

    Statement() = default;
    explicit operator bool() const { return m_stmt != nullptr; }

    [[nodiscard]] Step step();
    // False when the value was refused; the statement must then not be stepped for it.
    [[nodiscard]] bool bind(int index, std::int64_t value);
    // Back to its start, its values kept. SQLite's answer repeats the last step's, which the
    // caller has already looked at.
    void rewind();

    [[nodiscard]] std::int64_t columnInt64(int column) const;
    [[nodiscard]] QByteArray columnText(int column) const;
    [[nodiscard]] bool columnIsNull(int column) const;
    [[nodiscard]] int columnBytes(int column) const;
    [[nodiscard]] const void *columnBlob(int column) const;

private:
    friend class Connection;
    struct Finalize
    {
        void operator()(sqlite3_stmt *s) const;
    };
    explicit Statement(sqlite3_stmt *s) : m_stmt(s) {}
    std::unique_ptr<sqlite3_stmt, Finalize> m_stmt;
};

// A connection to a file that may come from elsewhere, made inert (SqliteDefense.h) before it
// is handed out, with extended result codes.
class Connection
{
public:
    enum class Access {
        ReadOnlyUri,  // name is an SQLite URI, opened read-only
        ReadWrite,    // name is a path, opened for writing, never created
    };

    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // False, with SQLite's reason, when the file did not open or would not be made inert; the
    // connection is then closed.
    [[nodiscard]] bool open(const QByteArray &name, Access access, Failure &failure);
    // The longest text or blob a statement may give.
    void limitValueLength(int bytes);
    // Interrupts every statement once steps SQLite steps have been spent, counted per tick.
    void limitSteps(int stepsPerTick, std::int64_t ticks);

    [[nodiscard]] Statement prepare(const QByteArray &sql) const;
    // The last failed call's code (extended) and message.
    [[nodiscard]] Failure lastFailure() const;

private:
    static int spendTick(void *ticksLeft);
    void close();

    std::int64_t m_ticksLeft = 0;  // before m_db: the handler's counter outlives the connection
    sqlite3 *m_db = nullptr;
};

// A consistent copy of the database at from into the empty file to, through SQLite's backup
// API over an inert read-only connection of its own: a transaction another connection has not
// committed stays out of the copy. Each side waits up to lockWaitMs for a lock. The copy has
// no journal: a failed copy is thrown away whole. False, with SQLite's words in why, on failure.
[[nodiscard]] bool copyDatabase(const QByteArray &from, const QByteArray &to, int lockWaitMs, QString &why);

}  // namespace tvm::sqlite
