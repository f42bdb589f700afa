// Sequential reading, and how a scan gets past records it cannot read: a record of the wrong
// length is reported and passed over; a read error is retried once, and in physical order the
// records beyond an unreadable page are found through the full key; at the end of a physical
// scan the records the key lists that the scan did not meet are read by position.
//
// Every scan ends, whatever the file holds: a physical scan's positions only rise (a row out
// of order leaves the table's order for the full key's), and no scan gives more entries than
// the file has room for records.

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
    byKey = false;
    handedOut = 0;
    wholeOut = 0;
    fileBytes = 0;
    unplaced = 0;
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
    // A damaged key can name a position twice, or name more than the file has room for: each
    // is read once, and no more are listed than the scan may still give.
    const std::int64_t room = roomLeft();
    int rc;
    while ((rc = sqlite3_step(all.get())) == SQLITE_ROW) {
        const std::int64_t p = sqlite3_column_int64(all.get(), 0);
        if ((missing.empty() || p > missing.back()) && !std::binary_search(seen.begin(), seen.end(), p))
            missing.push_back(p);
        if (static_cast<std::int64_t>(missing.size()) > room)
            break;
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

// A record the scan found only by its position: current when it reads whole, else damaged
// (true either way). Where the table has no row at that position while a row out of order was
// told of as damaged, that row is taken to be this record, its position what the damage
// changed: it is not told of twice (false, and the scan goes on).
bool KeyedFile::Impl::readMissed(std::int64_t position)
{
    const int rc = readOne(position);
    if (rc == SQLITE_ROW) {
        current = position;
        error.clear();
        return true;
    }
    current = 0;
    if (rc == SQLITE_DONE && unplaced > 0) {
        --unplaced;
        return false;
    }
    error.set(Error::DamagedRecord);
    return true;
}

// The bytes of the file (page_count × page_size), leaving the error state as it was; the size
// on disk should SQLite not tell.
std::int64_t KeyedFile::Impl::measureFile()
{
    const ErrorState kept = error;
    std::int64_t bytes = -1;
    if (sqlite::Stmt s = prepare(db.get(), "SELECT page_count * page_size FROM pragma_page_count(), "
                                           "pragma_page_size()");
        s && sqlite3_step(s.get()) == SQLITE_ROW)
        bytes = sqlite3_column_int64(s.get(), 0);
    if (bytes < 0) {
        struct stat st = {};
        bytes = findFile(name, st) ? static_cast<std::int64_t>(st.st_size) : 0;
    }
    error = kept;
    return bytes;
}

namespace {

// The least room a row takes, damaged or not: SQLite never makes a cell of fewer than four
// bytes, and each has a two-byte pointer on its page (on the table's pages as in a key's).
constexpr std::int64_t kSmallestRow = 6;

}  // namespace

// Whether one more entry fits the room of the file. A record's RECORD takes its recordSize
// bytes whole, in its cell or on overflow pages, and no two records share them: the file holds
// at most its bytes over recordSize records that read whole, and its bytes over the smallest
// row of entries in all, damaged rows included. A scan that gives more goes round in a
// damaged b-tree. The room is measured again when it is reached: records added during the
// scan bring room of their own.
bool KeyedFile::Impl::withinRoom(bool whole)
{
    const auto fits = [&] {
        return handedOut < fileBytes / kSmallestRow
               && (!whole || wholeOut < fileBytes / std::max(layout.recordSize, 1));
    };
    if (fits())
        return true;
    fileBytes = measureFile();
    return fits();
}

// The entries the scan may still give.
std::int64_t KeyedFile::Impl::roomLeft()
{
    (void)withinRoom(false);
    return std::max<std::int64_t>(fileBytes / kSmallestRow - handedOut, 0);
}

// The scan has given as many entries as the file has room for: it goes round in a damaged
// b-tree, and ends here as a damaged page ends it.
FileResult KeyedFile::Impl::endAsDamaged()
{
    if (scanActive)
        sqlite3_reset(scanActive);
    scanState = ScanState::Ended;
    current = 0;
    lastTuple.clear();
    fail(SQLITE_CORRUPT, nullptr);
    return result();
}

// The table gave a physical scan a row at or below the last position given: its order is
// damaged there, and reading on through it, or resuming after a position it gave, could meet
// the same rows again and again. The row is told of as damaged and not read again; the scan
// goes on by the positions the full key lists after the last one given, in rising order from
// one sorted pass over the key (a lookup per record would read the whole key each time).
FileResult KeyedFile::Impl::leaveTableOrder()
{
    sqlite3_reset(scanActive);
    current = 0;
    const FileLayout::Key *full = sql::fullKey(layout);
    sqlite::Stmt byPosition = full ? prepare(db.get(), "SELECT \"POSITION\"" + sql::fromKey(layout, *full)
                                                           + " WHERE \"POSITION\" > ?1 ORDER BY \"POSITION\"")
                                   : sqlite::Stmt();
    if (!byPosition)
        return endAsDamaged();  // nothing to go on by
    scanAfter = std::move(byPosition);
    scanActive = scanAfter.get();
    byKey = true;
    ++unplaced;
    scanState = ScanState::Suspended;
    error.set(Error::DamagedRecord);
    return result();
}

FileResult KeyedFile::Impl::nextRecord()
{
    const FileResult r = fetchNext();
    if (!r.ok() && !r.damagedRecord())
        return r;
    if (!withinRoom(r.ok()))
        return endAsDamaged();
    ++handedOut;
    if (r.ok())
        ++wholeOut;
    return r;
}

FileResult KeyedFile::Impl::fetchNext()
{
    if (!requireOpen())
        return result();
    for (;;) {
        if (scanState == ScanState::None || scanState == ScanState::Ended) {
            error.set(Error::NoRecord);
            return result();
        }
        if (scanState == ScanState::Reconcile) {
            if (missingAt < missing.size()) {
                if (readMissed(missing[missingAt++]))  // listed by the key, read from the table
                    return result();
                continue;
            }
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
            if (scanColumns.empty() && position <= lastPosition) {
                if (!byKey)
                    return leaveTableOrder();
                scanState = ScanState::OnRow;  // a damaged key names it twice: given already
                continue;
            }
            if (byKey) {
                // A position the full key gave once the table's order was left, read by itself.
                passed(position);
                scanState = ScanState::OnRow;
                if (readMissed(position))
                    return result();
                continue;
            }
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
            if (readMissed(next))
                return result();
            continue;
        }
        error = readError;
        scanState = ScanState::Ended;
        lastTuple.clear();
        return result();
    }
}

}  // namespace tvm
