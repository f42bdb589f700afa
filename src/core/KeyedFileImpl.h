#pragma once

// The state of one keyed file and the operations its parts share, private to the file layer.
// KeyedFile.cpp holds the records and transactions, KeyedFileOpen.cpp opening and closing,
// KeyedFileScan.cpp the scans, KeyedFileCreate.cpp the operations on the whole file,
// KeyedFilePosix.cpp what goes past SQLite to the file system, KeyedFileSql.cpp the SQL text.

#include "KeyedFile.h"
#include "SqliteHandles.h"

#include <sys/stat.h>

namespace tvm {

namespace journal {
struct Look;
}

void bindText(sqlite3_stmt *s, int param, const QByteArray &text);  // a copy of text
// Ends whatever transaction is open on the connection, the error state left as it is.
void rollbackQuietly(sqlite3 *on);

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
    sqlite::Fd lockFd;
    sqlite::Db db;
    sqlite::Stmt insertStmt, updateStmt, deleteStmt, getStmt, countStmt;
    bool readOnly = false;
    int nextOpenWaitMs = kLockWaitMs;
    bool quickScan = false;  // setQuickScan(true): a large page cache
    bool streaming = false;  // setStreaming(true): a small one
    std::int64_t current = 0;
    std::vector<QVariant> values;

    // The transaction beginTransaction() began: open until commit() or rollback() ends it, even when
    // SQLite has already rolled it back on its own (then writes are refused meanwhile).
    bool txnOpen = false;
    std::int64_t currentAtBegin = 0;

    // The running scan. A write or a transaction boundary suspends it: the statement is
    // reset and the next fetch starts again after the last record it gave.
    enum class ScanState { None, Fresh, OnRow, Suspended, Reconcile, Ended };
    ScanState scanState = ScanState::None;
    std::vector<QByteArray> scanColumns;  // key components (empty: physical order)
    sqlite::Stmt scanFirst, scanAfter;
    sqlite3_stmt *scanActive = nullptr;
    std::vector<sqlite::Value> lastTuple;  // key components of the last record given
    std::int64_t lastPosition = 0;
    int retriesHere = 0;  // read errors met since the last record given
    // A physical scan checks at its end that it met every record the full key lists; a
    // damaged page can hide records from the scan without an error. Those it missed are
    // then read one by one by their positions.
    std::vector<std::int64_t> seen;  // positions given or found damaged, ascending
    std::vector<std::int64_t> missing;
    std::size_t missingAt = 0;
    std::int64_t unnamed = 0;  // missed records the key counts but cannot name
    bool reconciled = false;
    QByteArray filterValue;
    // A damaged table can give a position at or below one it gave before, and a scan that
    // went on after it would meet the same rows again and again. A physical scan's positions
    // therefore only rise: at a row out of order the table's own order is not read again,
    // and the scan goes on by the positions the full key lists (scanAfter then reads those).
    bool byKey = false;
    // No scan gives more entries than the file has room for (see withinRoom()).
    std::int64_t handedOut = 0;  // entries given: records and damaged ones
    std::int64_t wholeOut = 0;   // records given whole
    std::int64_t fileBytes = 0;  // page_count × page_size as last measured; 0 until the first entry
    // A row out of order was told of as damaged, but the record it holds is listed by the key
    // at its true position, where the table then has no row: that record is not told of twice.
    std::int64_t unplaced = 0;

    // --- errors and statements (KeyedFile.cpp) ----------------------------------------
    void fail(int rc, sqlite3 *on);  // an SQLite result as the layer's error code
    void fail(sqlite3 *on) { fail(sqlite3_extended_errcode(on), on); }
    bool exec(sqlite3 *on, const char *sql);
    // Gives the open connection the page cache its use asks for (streaming, then quickScan,
    // else SQLite's default). Only a hint: a refusal changes nothing a caller could tell, so it
    // leaves the error state alone.
    void applyCacheSize();
    sqlite::Stmt prepare(sqlite3 *on, const QByteArray &sql);
    bool stepRow(sqlite3 *on, sqlite3_stmt *s);  // false, with the error set, unless a row came
    bool requireOpen();
    bool requireWritable(bool needsCurrent);
    FileResult result() const { return FileResult(error.code); }

    // --- connections (KeyedFileOpen.cpp) ----------------------------------------------
    sqlite::Db connect(const QString &path, bool wantReadOnly, int waitMs, bool validateKeys);
    bool lookAt(const QString &path, int waitMs, journal::Look &look);
    bool checkPrivately(const journal::Look &look, bool wantReadOnly, int waitMs, bool validateKeys,
                        sqlite::Db &reader);
    sqlite::Db openConnection(const QString &path, bool wantReadOnly, int waitMs);
    bool validate(sqlite3 *on, bool validateKeys);
    bool prepareRecordStatements();
    void closeConnection();  // leaves the error state as it is

    // --- records (KeyedFile.cpp) ------------------------------------------------------
    void bindRecord(sqlite3_stmt *s);
    bool runWrite(sqlite3 *on, sqlite3_stmt *s);
    int readOne(std::int64_t position) { return readOne(position, buffer); }
    int readOne(std::int64_t position, std::uint8_t *out);

    // --- transactions (KeyedFile.cpp) -------------------------------------------------
    bool rolledBackBehindUs() const;
    void finishTransaction(bool committed);
    bool readyToEnd();
    FileResult rollbackTransaction();
    FileResult commitTransaction();

    // --- whole files (KeyedFileCreate.cpp) --------------------------------------------
    FileResult createFile(bool withFirstRecord);
    bool buildNewFile(const QString &temp, bool withFirstRecord);
    FileResult copyFile(const QString &target);
    FileResult rebuildKeys();

    // --- scans (KeyedFileScan.cpp) ----------------------------------------------------
    void endScan();
    void suspendScan();
    FileResult startKeyScan(const QByteArray &keyName, const QByteArray &filterColumn, const QString &value);
    bool startScan(const FileLayout::Key *key, const QByteArray &filterColumn, const QString &value);
    FileResult nextRecord();
    FileResult fetchNext();
    std::int64_t measureFile();
    bool withinRoom(bool whole);
    std::int64_t roomLeft();
    FileResult endAsDamaged();
    FileResult leaveTableOrder();
    void rememberTuple();
    void passed(std::int64_t position);
    void resumeScan();
    bool nextPositionByKey(std::int64_t after, std::int64_t &position);
    bool findMissed();
    bool reconcileOrEnd();
    FileResult damagedHere(std::int64_t position);
    bool readMissed(std::int64_t position);

    // --- the file system (KeyedFilePosix.cpp) -----------------------------------------
    bool findFile(const QString &path, struct stat &st);      // 2, or 5 for a folder we may not search
    bool findTeamFile(const QString &path, struct stat &st);  // likewise, and 47 for no regular file
    sqlite::Fd takeLock(const QString &path, int lockType);
    // The file a new one under path lands on (final) and the old file there held for the
    // replacement: 3 for a missing folder, 5 for a folder under the name, a write-protected
    // file or one another opener holds.
    bool claimTarget(const QString &path, QString &final, sqlite::Fd &held);
};

}  // namespace tvm
