// Sequential reading, and how a scan gets past records it cannot read: a record of the wrong
// length is reported and passed over; a read error is retried once, and in physical order the
// records beyond an unreadable page are found through the full key; at the end of a physical
// scan the records the key lists that the scan did not meet are read by position.

#include "KeyedFileImpl.h"
#include "KeyedFileSql.h"

#include <algorithm>
#include <cstring>

namespace tvm {

namespace {

bool busy(int rc) { return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED; }

}  // namespace

void KeyedFile::Impl::endScan()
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
    scanState = ScanState::None;
}

// The key components of the record the scan stands on, kept past the statement's reset.
void KeyedFile::Impl::rememberTuple()
{
    lastTuple.clear();
    for (std::size_t i = 0; i < scanColumns.size(); ++i)
        lastTuple.emplace_back(sqlite3_value_dup(sqlite3_column_value(scanActive, static_cast<int>(i) + 2)));
}

// The scan has met the record it stands on at position, read or damaged. A key scan keeps
// its place by the key's values, so a read error after this record can be retried from here.
void KeyedFile::Impl::passed(std::int64_t position)
{
    lastPosition = position;
    retriesHere = 0;
    if (scanColumns.empty())
        seen.push_back(position);
    else
        rememberTuple();
}

// Before anything that changes the file or ends a transaction: remember where the
// scan stands and let go of its statement.
void KeyedFile::Impl::suspendScan()
{
    if (scanState == ScanState::OnRow && scanActive) {
        rememberTuple();
        sqlite3_reset(scanActive);
        scanState = ScanState::Suspended;
    } else if (scanState == ScanState::Fresh && scanActive) {
        sqlite3_reset(scanActive);
    }
}

FileResult KeyedFile::Impl::startKeyScan(const QByteArray &keyName, const QByteArray &filterColumn,
                                         const QString &value)
{
    if (!requireOpen())
        return result();
    const auto *key = sql::findKey(layout, keyName);
    if (!key) {
        endScan();
        error.set(Error::BadKey, QStringLiteral("Unknown Key"));
        return result();
    }
    if (startScan(key, filterColumn, value))
        error.clear();
    return result();
}

bool KeyedFile::Impl::startScan(const FileLayout::Key *key, const QByteArray &filterColumn,
                                const QString &value)
{
    endScan();
    if (!filterColumn.isEmpty() && !sql::findColumn(layout, filterColumn)) {
        error.set(Error::BadKey, QStringLiteral("Unknown Filter Field"));
        return false;
    }
    if (key)
        scanColumns = key->columns;
    const sql::Scan text = sql::scan(layout, key, filterColumn);
    scanFirst = prepare(db.get(), text.first);
    if (!scanFirst)
        return false;
    scanAfter = prepare(db.get(), text.after);
    if (!scanAfter) {
        endScan();
        return false;
    }
    if (text.filterParam != 0) {
        filterValue = value.toUtf8();
        for (sqlite3_stmt *s : {scanFirst.get(), scanAfter.get()})
            sqlite3_bind_text(s, text.filterParam, filterValue.constData(),
                              static_cast<int>(filterValue.size()), SQLITE_STATIC);
    }
    scanActive = scanFirst.get();
    scanState = ScanState::Fresh;
    lastPosition = 0;
    return true;
}

// The position of the first record after `after` in physical order, read from the full
// key: an index lookup does not touch the table's own pages, so it finds the records
// beyond a page that cannot be read. 0 when there are none.
bool KeyedFile::Impl::nextPositionByKey(std::int64_t after, std::int64_t &position)
{
    const FileLayout::Key *full = sql::fullKey(layout);
    if (!full) {
        error.set(Error::BadKey);
        return false;
    }
    sqlite::Stmt s = prepare(db.get(), "SELECT min(\"POSITION\")" + sql::fromKey(layout, *full)
                                           + " WHERE \"POSITION\" > ?1");
    if (!s)
        return false;
    sqlite3_bind_int64(s.get(), 1, after);
    if (!stepRow(db.get(), s.get()))
        return false;
    position = sqlite3_column_int64(s.get(), 0);
    return true;
}

// The end of a physical scan: the records the full key lists that the scan did not meet
// are to be read by position. False when there are none (or they cannot be listed).
bool KeyedFile::Impl::findMissed()
{
    reconciled = true;
    const FileLayout::Key *full = sql::fullKey(layout);
    if (!full)
        return false;
    const QByteArray from = sql::fromKey(layout, *full);
    sqlite::Stmt count = prepare(db.get(), "SELECT count(*)" + from);
    if (!count || !stepRow(db.get(), count.get()))
        return false;
    const std::int64_t listed = sqlite3_column_int64(count.get(), 0);
    if (listed <= static_cast<std::int64_t>(seen.size()))
        return false;
    sqlite::Stmt all = prepare(db.get(), "SELECT \"POSITION\"" + from + " ORDER BY \"POSITION\"");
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

// A scan that ran out: a physical one goes on to the records it missed, where there are
// any; else the scan is over (false, with 33 set).
bool KeyedFile::Impl::reconcileOrEnd()
{
    if (scanColumns.empty() && !reconciled && findMissed()) {
        scanState = ScanState::Reconcile;
        return true;
    }
    scanState = ScanState::Ended;
    error.set(Error::NoRecord);
    return false;
}

// Resumes the scan after the last record given (or from the start).
void KeyedFile::Impl::resumeScan()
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
FileResult KeyedFile::Impl::damagedHere(std::int64_t position)
{
    passed(position);
    sqlite3_reset(scanActive);
    scanState = ScanState::Suspended;
    current = 0;
    error.set(Error::DamagedRecord);
    return result();
}

// A record the scan found only by its position: current when it reads whole, else damaged.
FileResult KeyedFile::Impl::readMissed(std::int64_t position)
{
    if (readOne(position) == SQLITE_ROW) {
        current = position;
        error.clear();
    } else {
        current = 0;
        error.set(Error::DamagedRecord);
    }
    return result();
}

FileResult KeyedFile::Impl::nextRecord()
{
    if (!requireOpen())
        return result();
    for (;;) {
        if (scanState == ScanState::None || scanState == ScanState::Ended) {
            error.set(Error::NoRecord);
            return result();
        }
        if (scanState == ScanState::Reconcile) {
            if (missingAt < missing.size())
                return readMissed(missing[missingAt++]);  // listed by the key, read from the table
            if (unnamed <= 0) {
                scanState = ScanState::Ended;
                continue;
            }
            --unnamed;
            current = 0;
            error.set(Error::DamagedRecord);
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
            passed(position);
            current = position;
            scanState = ScanState::OnRow;
            error.clear();
            return result();
        }
        const int ext = sqlite3_extended_errcode(db.get());
        sqlite3_reset(scanActive);
        if (rc == SQLITE_DONE) {
            if (reconcileOrEnd())
                continue;
            return result();
        }
        // A read error. Once more from the last record given: a passing fault is gone.
        const bool canResume = scanColumns.empty() || lastPosition == 0 || !lastTuple.empty();
        if (retriesHere == 0 && canResume && !busy(ext)) {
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
        if (scanColumns.empty() && !busy(ext) && nextPositionByKey(lastPosition, next)) {
            if (next == 0) {
                if (reconcileOrEnd())
                    continue;
                return result();
            }
            lastPosition = next;
            seen.push_back(next);
            scanState = ScanState::Suspended;
            retriesHere = 0;
            return readMissed(next);
        }
        error = readError;
        scanState = ScanState::Ended;
        lastTuple.clear();
        return result();
    }
}

}  // namespace tvm
