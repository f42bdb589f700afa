#pragma once

#include "ErrorState.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tvm {

// The layout a keyed file is opened with. The caller (team data) describes its record
// and how the key columns are derived from it; the file layer knows nothing else of it.
struct FileLayout
{
    struct Column
    {
        enum class Type { Integer, Real, Text };
        QByteArray name;
        Type type;
    };
    struct Key
    {
        QByteArray name;                  // index name, e.g. "DATEKEYKEY"
        std::vector<QByteArray> columns;  // components in order
        bool caseInsensitiveSkipBlank;    // NOCASE and records with all-blank/zero value left out
    };

    QByteArray table;    // e.g. "ORVANDE"
    int recordSize = 0;  // bytes of the RECORD blob
    std::int32_t applicationId = 0;
    int userVersion = 1;
    std::vector<Column> columns;  // key component columns, in order
    std::vector<Key> keys;
    // The prefix a later version's own tables take (e.g. "TVM_"): a file holding such a table,
    // or an index of one, was made by a newer version. Empty: no name is kept for later.
    QByteArray laterTablePrefix;
    // Tables of the program's own beside the record table, under laterTablePrefix (e.g.
    // "TVM_PLAYERS"): made by the first write to them, so a file without one is still whole.
    // Each is an implicit rowid table of these columns, every one NOT NULL; the open accepts
    // one only as the program makes it (any other definition is a newer version's).
    struct OwnTable
    {
        QByteArray name;
        std::vector<Column> columns;
    };
    std::vector<OwnTable> ownTables;
    // Fills one value per column (in the order of columns) from a record buffer.
    // Text values are QString without trailing blanks; Integer qlonglong; Real double.
    std::function<void(const std::uint8_t *record, std::vector<QVariant> &out)> extract;
};

// The file that a new file under path takes the place of: a symbolic link keeps pointing
// where it did, and the file it names is what gets replaced (as editors do).
QString replacedFile(const QString &path);
// A file whose owner took every write permission away (or that this user may not write) is
// never replaced: the rename that replaces it would get past the protection.
bool writeProtected(const QString &path);

// Whether an operation's error says the file itself is damaged: SQLite found a page or a key
// malformed (SQLITE_CORRUPT and its kinds, a damaged key's 46), a record it cannot read, or
// no database where the file was one. A lock, a full disk or an I/O error say nothing of it.
bool reportsDamage(const ErrorState &error);

// The lock wait of a transaction and of an open, as the file layer's callers expect it.
inline constexpr int kLockWaitMs = 1000;

// Access codes of open(): low nibble access, high nibble sharing, as the Windows
// runtime spells them. 0x22 = read/write, deny write to others.
namespace OpenMode {
inline constexpr int ReadOnly = 0x00;
inline constexpr int WriteOnly = 0x01;
inline constexpr int ReadWrite = 0x02;
inline constexpr int DenyAll = 0x10;
inline constexpr int DenyWrite = 0x20;
inline constexpr int DenyRead = 0x30;
inline constexpr int DenyNone = 0x40;
inline constexpr int Default = ReadWrite | DenyWrite;  // others may read, not write
}  // namespace OpenMode

// The outcome of one file operation: the error code it left, 0 when it was done. The same
// outcome stays in the shared ErrorState, where reportFailure and the standard warnings read
// its description; the result makes the caller look at it where the call is made.
class [[nodiscard]] FileResult
{
public:
    FileResult() = default;
    explicit FileResult(int code) : m_code(code) {}
    int code() const { return m_code; }
    bool ok() const { return m_code == Error::None; }
    explicit operator bool() const { return ok(); }
    bool endOfFile() const { return m_code == Error::NoRecord; }  // a scan has no more records
    bool damagedRecord() const { return m_code == Error::DamagedRecord; }

private:
    int m_code = Error::None;
};

// A keyed data file over SQLite (see README for the schema). All record operations act on
// the buffer handed to the constructor (recordSize bytes); each operation returns its result
// and leaves it in the shared ErrorState too. Positions are 64-bit; 0 is never a valid position.
class KeyedFile
{
public:
    KeyedFile(FileLayout layout, ErrorState &error, std::uint8_t *buffer);
    ~KeyedFile();
    KeyedFile(const KeyedFile &) = delete;
    KeyedFile &operator=(const KeyedFile &) = delete;

    void setName(const QString &path);
    QString name() const;
    const FileLayout &layout() const;
    // The error state every operation leaves its outcome in: the one given at construction.
    ErrorState &error() const;

    // Lifecycle.
    FileResult open(int mode = OpenMode::Default);  // 2 missing, 5 held elsewhere, 47 not this layout, 46 key
                                                    // missing/damaged, 52 already open here
    void close();  // cannot fail: an open transaction is rolled back, a closed file stays closed
    bool isOpen() const;
    FileResult
    create();  // empty file with schema and keys under name(); replaces an existing one; leaves it closed
    FileResult createWithFirstRecord();  // the same, holding the buffer as its first record: the file appears
                                         // whole or not at all
    FileResult copyTo(const QString &target);  // consistent copy of the closed file
    FileResult buildKeys();                    // recreate missing keys and REINDEX (file closed or open)
    // How long the next open waits for another program's lock, in seconds (0..3600); it
    // applies to that one open only. Out of range: error 80 and nothing changes.
    [[nodiscard]] bool setLockWait(int seconds);
    // A pass that reads much of the file in key order (a report) keeps a large page cache
    // while this is on.
    void setQuickScan(bool on);
    // A pass that reads every record once, in order, needs no page cache beyond the pages it
    // is on: from setStreaming(true) to setStreaming(false) the file keeps a small one, so a
    // pass over a large file does not fill memory with pages it will not read again.
    void setStreaming(bool on);

    // Sequential reading. set() starts at the first record in physical order;
    // setKey() at the beginning of a key (blank values left out, duplicates in position
    // order); setKeyFilter() likewise, keeping records whose column equals value, case ignored.
    FileResult set();
    FileResult setKey(const QByteArray &keyName);
    FileResult setKeyFilter(const QByteArray &keyName, const QByteArray &column, const QString &value);
    // Fetches the next record into the buffer. 33 at the end. A record that cannot be read
    // (a wrong length, or a read error that persists) gives DamagedRecord with the buffer
    // untouched and no record current, and the scan past it: the next call goes on with the
    // record after it. Any other error ends the scan.
    FileResult next();

    // Direct access.
    FileResult
    get(std::int64_t position);  // 33 when there is no such record; DamagedRecord for one that cannot be read
    std::int64_t position() const;  // of the current record, 0 when none
    // Reads the record at position into out (recordSize bytes), and nothing else: the buffer,
    // the current record, a running scan and the error state stay as they are, so that a
    // window may look at a record whatever operation is under way. False when the file is not
    // open or the record cannot be read whole.
    [[nodiscard]] bool peek(std::int64_t position, std::uint8_t *out) const;
    FileResult add();                            // the buffer as a new record; it becomes current
    FileResult put();                            // rewrite the current record from the buffer
    FileResult remove();                         // delete the current record
    FileResult remove(std::int64_t position);    // delete the record at position (current or not)
    [[nodiscard]] std::int64_t records() const;  // number of records; -1 when they cannot be counted
    // SQLite's structural check of the whole open file (its pages, their links and records):
    // a file that reads cleanly can still have two records sharing pages, so that removing one
    // would free the other's. DamagedRecord with SQLite's first finding as the text when it
    // finds one; another code when the check itself cannot run.
    FileResult checkStructure();

    // The program's own tables (FileLayout::ownTables). readOwnTable() gives every row in rowid
    // order, one value per column as SQLite holds it (qlonglong, double, QString, QByteArray or
    // null: the caller checks what it reads); a file without the table gives no rows.
    // replaceOwnTable() makes the table if the file has none and replaces all its rows, inside
    // the caller's transaction when one is open, else in one of its own. An unknown table: 30.
    FileResult readOwnTable(const QByteArray &table, std::vector<std::vector<QVariant>> &rows);
    FileResult replaceOwnTable(const QByteArray &table, const std::vector<std::vector<QVariant>> &rows);

    // Transactions: BEGIN IMMEDIATE waiting up to waitMs for the lock (32 after that).
    // A commit that fails is rolled back before it returns, and every rollback makes the
    // record that was current at the begin current again: whatever happens, the connection
    // never stays inside a transaction and the file is as it was before the begin. Should
    // SQLite itself roll a transaction back (a full disk, an I/O error), writes are refused
    // until the caller ends the transaction, so nothing goes to the file outside it.
    FileResult beginTransaction(int waitMs = kLockWaitMs);
    FileResult commit();
    FileResult rollback();
    bool inTransaction() const;

private:
    friend class Transaction;
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A transaction that ends on every path out of a scope: begun by the constructor, rolled
// back by the destructor unless commit() or rollback() ended it first. The destructor's
// rollback keeps the ErrorState as it was, so the failure that led there is what is reported.
class Transaction
{
public:
    explicit Transaction(KeyedFile &file, int waitMs = kLockWaitMs);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    const FileResult &begun() const { return m_begun; }  // the begin's outcome
    bool active() const { return m_active; }
    FileResult commit();
    FileResult rollback();
    // Rolls back now, keeping the ErrorState of the failure that led here for its report.
    void abandon();

private:
    KeyedFile &m_file;
    FileResult m_begun;
    bool m_active = false;
};

}  // namespace tvm
