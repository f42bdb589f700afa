#include "Rescue.h"

#include "CheckError.h"
#include "TeamFile.h"
#include "TeamRecord.h"

#include "core/ErrorState.h"
#include "core/KeyedFileSql.h"
#include "core/SqliteDefense.h"
#include "core/SqliteHandles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

// How the rescue reads a file it cannot trust.
//
// Only its own statements run: the table scanned from its start (and from its end when that
// scan stops short), then each of the program's own keys by its name, with the program's own
// condition of that key. Nothing of the file's schema text is ever part of a statement: a key
// the file does not have under that name, or has with another condition, does not prepare and
// is passed over.
//
// Everything is bounded by the file's size: every record holds its 3923 bytes somewhere in the
// file, so no scan reads, and no list holds, more positions than the file could hold records;
// the connection has a budget of SQLite steps in proportion to the file as well, for a damaged
// tree that would have one step walk the same pages again and again.
//
// A file with a hot journal (a save cut off mid-way) is not read as it lies: the file and its
// journal are copied into a private folder while SQLite's shared lock keeps every writer out,
// and the copy is opened for writing, so that SQLite plays the journal back there. The source
// and its journal are only read.

namespace tvm {

namespace {

using sqlite::Db;
using sqlite::Fd;
using sqlite::Stmt;

constexpr std::int64_t kRecordBytes = sizeof(TeamRecord);
// Calls of the coach's progress hook: one per this many rows of a scan or records copied.
constexpr std::int64_t kProgressStep = 64;
// The longest text or blob a statement on the source may give: a record is 3923 bytes, and a
// schema entry of the program's a few hundred.
constexpr int kLongestValue = 1 << 20;
// SQLite steps per call of the budget's handler, and steps allowed per byte of the file: far
// more than every scan of an honest file takes (some tens of steps per record of 3923 bytes).
constexpr int kStepsPerTick = 1000;
constexpr std::int64_t kStepsPerByte = 4;
constexpr std::int64_t kLeastSteps = 10'000'000;
constexpr std::size_t kCopyChunk = 1 << 20;

// SQLite's lock bytes (its file format's locking protocol), and the journal header's magic.
constexpr off_t kPendingByte = 0x40000000;
constexpr off_t kReservedByte = kPendingByte + 1;
constexpr off_t kSharedFirst = kPendingByte + 2;
constexpr off_t kSharedSize = 510;
constexpr unsigned char kJournalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};

QString journalOf(const QString &path) { return path + QStringLiteral("-journal"); }

QString systemReason(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

// The system's reason for a failed SQLite call on db, as the file layer words it.
QString sqliteReason(sqlite3 *db, int rc)
{
    ErrorState e;
    e.setDriver(QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)), rc);
    return describeError(e);
}

// The progress hook on one scale: the private copy (a step for each record's worth of bytes),
// the scan of positions, then the copy of the records into the new file. Tells done == total
// once, at the end, whatever happened.
class Progress final
{
public:
    explicit Progress(const RescueProgress &hook) : m_hook(hook) {}
    ~Progress() { end(); }
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;

    void begin(std::int64_t total)
    {
        m_total = std::max<std::int64_t>(total, 1);
        m_begun = true;
        tell(0);
    }
    // One step of the work at done; told every kProgressStep steps. False once cancelled.
    bool step(std::int64_t done)
    {
        if (++m_steps % kProgressStep == 0)
            tell(done);
        return !m_cancelled;
    }
    // Told now; false once cancelled.
    bool tell(std::int64_t done)
    {
        if (m_begun && m_hook && !m_cancelled
            && !m_hook(std::clamp<std::int64_t>(done, 0, m_total - 1), m_total))
            m_cancelled = true;
        return !m_cancelled;
    }
    bool cancelled() const { return m_cancelled; }
    void end()
    {
        if (m_begun && m_hook)
            (void)m_hook(m_total, m_total);  // the end: there is nothing left to cancel
        m_begun = false;
    }

private:
    const RescueProgress &m_hook;
    std::int64_t m_total = 1;
    std::int64_t m_steps = 0;
    bool m_begun = false;
    bool m_cancelled = false;
};

// --- The source on disk: its journal, SQLite's lock, the private copy ---

// The source's own descriptor with SQLite's SHARED lock on it, as SQLite's readers take it:
// no writer can change the file or play its journal back while it is held. Closing the
// descriptor drops it; nothing else in this program has the refused source open.
bool lockShared(int fd, int &why)
{
    struct flock lock
    {
    };
    lock.l_whence = SEEK_SET;
    lock.l_type = F_RDLCK;
    lock.l_start = kPendingByte;  // a writer waiting for its EXCLUSIVE lock goes first
    lock.l_len = 1;
    if (::fcntl(fd, F_SETLK, &lock) != 0) {
        why = errno;
        return false;
    }
    lock.l_start = kSharedFirst;
    lock.l_len = kSharedSize;
    const bool shared = ::fcntl(fd, F_SETLK, &lock) == 0;
    why = errno;
    lock.l_type = F_UNLCK;
    lock.l_start = kPendingByte;
    lock.l_len = 1;
    if (::fcntl(fd, F_SETLK, &lock) != 0 && shared) {
        why = errno;
        return false;
    }
    return shared;
}

// Whether another process holds SQLite's RESERVED lock: a writer is at work, and the journal
// is its own, not a hot one.
bool reservedElsewhere(int fd)
{
    struct flock lock
    {
    };
    lock.l_whence = SEEK_SET;
    lock.l_type = F_WRLCK;
    lock.l_start = kReservedByte;
    lock.l_len = 1;
    return ::fcntl(fd, F_GETLK, &lock) != 0 || lock.l_type != F_UNLCK;
}

bool readAt(int fd, void *to, std::size_t n, std::int64_t at)
{
    auto *bytes = static_cast<char *>(to);
    while (n > 0) {
        const ssize_t got = ::pread(fd, bytes, n, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        n -= static_cast<std::size_t>(got);
        at += got;
    }
    return true;
}

// A journal that ends in a super-journal record names another file: SQLite would look at it
// and could delete it once the journal is played back. The program never writes one.
bool namesSuperJournal(int journal, std::int64_t size)
{
    unsigned char tail[sizeof kJournalMagic] = {};
    return size >= 16 && readAt(journal, tail, sizeof tail, size - std::int64_t(sizeof tail))
           && std::memcmp(tail, kJournalMagic, sizeof tail) == 0;
}

// The source opened and looked at under SQLite's lock (held while file stays open).
struct Inspected
{
    Fd file;
    Fd journal;
    std::int64_t fileBytes = 0;
    std::int64_t journalBytes = 0;
    bool hot = false;  // the journal holds an unfinished save to roll back
};

// Opens a regular file for reading without waiting on a FIFO; errno when it is not one.
Fd openRegular(const QString &path, struct stat &st)
{
    Fd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid())
        return fd;
    if (::fstat(fd.get(), &st) != 0)
        return Fd();
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return Fd();
    }
    return fd;
}

// SQLite's own test for a hot journal, made under its SHARED lock: a journal beside a file that
// is not empty, the journal's first byte not zero, and no writer holding RESERVED.
bool inspect(const QString &source, Inspected &out, QString &reason)
{
    struct stat st
    {
    };
    out.file = openRegular(source, st);
    if (!out.file.valid()) {
        reason = errno == ENOENT ? ErrorState::standardText(Error::FileNotFound) : systemReason(errno);
        return false;
    }
    out.fileBytes = st.st_size;
    struct stat js
    {
    };
    out.journal = openRegular(journalOf(source), js);
    if (!out.journal.valid()) {
        if (errno == ENOENT)
            return true;  // no journal: nothing to roll back
        reason = QStringLiteral("its journal %1 could not be read (%2)")
                     .arg(QDir::toNativeSeparators(journalOf(source)), systemReason(errno));
        return false;
    }
    out.journalBytes = js.st_size;
    if (int why = 0; !lockShared(out.file.get(), why)) {
        reason = why == EACCES || why == EAGAIN
                     ? QStringLiteral("another program is writing to it; try again once it is closed")
                     : systemReason(why);
        return false;
    }
    unsigned char first = 0;
    out.hot = out.fileBytes > 0 && out.journalBytes > 0 && !reservedElsewhere(out.file.get())
              && readAt(out.journal.get(), &first, 1, 0) && first != 0
              && !namesSuperJournal(out.journal.get(), out.journalBytes);
    return true;
}

// Copies size bytes of from to a new file at path, checking every call; errno in why.
bool copyBytes(int from, std::int64_t size, const QString &path, Progress &progress, std::int64_t &done,
               int &why)
{
    const int to = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (to < 0) {
        why = errno;
        return false;
    }
    std::vector<char> buffer(kCopyChunk);
    bool written = true;
    for (std::int64_t at = 0; written && at < size;) {
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(size - at, std::int64_t(kCopyChunk)));
        if (!readAt(from, buffer.data(), n, at)) {
            why = errno != 0 ? errno : EIO;
            written = false;
            break;
        }
        for (std::size_t put = 0; put < n;) {
            const ssize_t w = ::write(to, buffer.data() + put, n - put);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                why = w < 0 ? errno : ENOSPC;
                written = false;
                break;
            }
            put += static_cast<std::size_t>(w);
        }
        at += std::int64_t(n);
        done += std::int64_t(n);
        if (written && !progress.tell(done / kRecordBytes)) {
            why = ECANCELED;
            written = false;
        }
    }
    if (::close(to) != 0 && written) {
        why = errno;
        written = false;
    }
    return written;
}

// What the rescue reads: the source as it lies, or a private copy with its journal played back.
struct ReadFrom
{
    QString path;
    bool privateCopy = false;
    std::unique_ptr<QTemporaryDir> folder;  // holds the copy; removed with it
};

QString copyFailure(const QString &source, const QString &folder, int why)
{
    const QString name = QDir::toNativeSeparators(source);
    const QString where = QDir::toNativeSeparators(folder);
    if (why == ENOSPC || why == EDQUOT || why == EFBIG)
        return QStringLiteral(
                   "its unfinished save is rolled back in a private copy first, and %1 has no room "
                   "for a copy of %2 and its journal (%3)")
            .arg(where, name, systemReason(why));
    return QStringLiteral("its unfinished save is rolled back in a private copy first, and the copy in %1 "
                          "could not be made (%2)")
        .arg(where, systemReason(why));
}

// The file to read for source; with a hot journal, the private copy of both.
bool readFrom(const QString &source, Inspected &src, ReadFrom &out, Progress &progress, QString &reason)
{
    if (!src.hot) {
        out.path = source;
        return true;
    }
    out.folder = std::make_unique<QTemporaryDir>();
    if (!out.folder->isValid()) {
        reason = QStringLiteral("its unfinished save is rolled back in a private copy first, and no private "
                                "folder could be made (%1)")
                     .arg(out.folder->errorString());
        return false;
    }
    out.path = out.folder->filePath(QStringLiteral("rescue.tvm"));
    out.privateCopy = true;
    std::int64_t done = 0;
    int why = 0;
    if (!copyBytes(src.file.get(), src.fileBytes, out.path, progress, done, why)
        || !copyBytes(src.journal.get(), src.journalBytes, journalOf(out.path), progress, done, why)) {
        if (why != ECANCELED)
            reason = copyFailure(source, out.folder->path(), why);
        return false;
    }
    // Both were read under the lock; sizes that changed all the same mean a writer ignored it.
    struct stat st
    {
    };
    struct stat js
    {
    };
    if (::fstat(src.file.get(), &st) != 0 || ::fstat(src.journal.get(), &js) != 0
        || st.st_size != src.fileBytes || js.st_size != src.journalBytes) {
        reason = QStringLiteral(
            "another program changed it while it was copied; try again once it is closed");
        return false;
    }
    return true;
}

// --- The connection and its statements ---

Stmt prepare(sqlite3 *db, const QByteArray &sql)
{
    sqlite3_stmt *raw = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &raw, nullptr);
    return Stmt(raw);
}

int spendBudget(void *ticksLeft)
{
    auto *left = static_cast<std::int64_t *>(ticksLeft);
    return --*left < 0 ? 1 : 0;  // nonzero interrupts the statement
}

// A connection to what the rescue reads, inert, its values and its steps bounded.
class Source final
{
public:
    Source() = default;
    Source(const Source &) = delete;
    Source &operator=(const Source &) = delete;

    // fileBytes: the most the file read can hold, which bounds the steps and the positions.
    bool open(const ReadFrom &from, std::int64_t fileBytes, QString &reason)
    {
        // The source itself is read as it lies, with immutable=1: no lock, no journal, nothing
        // written (its journal, if any, is not a hot one). The private copy is opened for
        // writing, so that SQLite plays its journal back on the first read.
        const QByteArray path = QFile::encodeName(QFileInfo(from.path).absoluteFilePath());
        const QByteArray name = from.privateCopy ? path
                                                 : "file:" + path.toPercentEncoding("/") + "?immutable=1";
        const int flags = from.privateCopy ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE
                                           : SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_EXRESCODE;
        sqlite3 *raw = nullptr;
        const int rc = sqlite3_open_v2(name.constData(), &raw, flags, nullptr);
        m_db.reset(raw);
        if (rc != SQLITE_OK) {
            reason = sqliteReason(m_db.get(), rc);
            m_db.reset();
            return false;
        }
        sqlite3_extended_result_codes(m_db.get(), 1);
        if (int inert = SQLITE_OK; !sqlite::makeInert(m_db.get(), &inert)) {
            reason = sqliteReason(m_db.get(), inert);
            m_db.reset();
            return false;
        }
        sqlite3_limit(m_db.get(), SQLITE_LIMIT_LENGTH, kLongestValue);
        m_ticksLeft = (kLeastSteps + kStepsPerByte * std::max<std::int64_t>(fileBytes, 0)) / kStepsPerTick;
        sqlite3_progress_handler(m_db.get(), kStepsPerTick, spendBudget, &m_ticksLeft);
        m_fileBytes = fileBytes;
        return true;
    }
    sqlite3 *get() const { return m_db.get(); }

    // No more positions than the file could hold records: its pages (as SQLite counts them,
    // never more than the file's bytes) over the least a record takes, its 3923 bytes.
    std::size_t recordBound() const
    {
        std::int64_t bytes = m_fileBytes;
        const std::int64_t pages = scalar("PRAGMA page_count");
        const std::int64_t pageSize = scalar("PRAGMA page_size");
        if (pages > 0 && pageSize > 0 && pages <= bytes / pageSize)
            bytes = pages * pageSize;
        return static_cast<std::size_t>(std::max<std::int64_t>(bytes, 0) / kRecordBytes);
    }

private:
    std::int64_t scalar(const char *sql) const
    {
        Stmt s = prepare(m_db.get(), sql);
        return s && sqlite3_step(s.get()) == SQLITE_ROW ? sqlite3_column_int64(s.get(), 0) : -1;
    }

    std::int64_t m_ticksLeft = 0;  // before m_db: the handler's counter outlives the connection
    std::int64_t m_fileBytes = 0;
    Db m_db;
};

// The statement that fetches one record by position; null when the file has no ordinary
// ORVANDE table with those columns (reason says why). Naming the table reads the schema, so
// a file whose schema pages are gone ends here, and with a hot journal in the private copy
// this first read is where SQLite plays it back.
Stmt fetchStatement(sqlite3 *db, QString &reason)
{
    Stmt table = prepare(db, "SELECT type FROM pragma_table_list WHERE schema = 'main' "
                             "AND name = 'ORVANDE' COLLATE NOCASE");
    if (!table) {
        reason = sqliteReason(db, sqlite3_extended_errcode(db));
        return Stmt();
    }
    const int rc = sqlite3_step(table.get());
    if (rc != SQLITE_ROW) {
        reason = rc == SQLITE_DONE ? QStringLiteral("it holds no roster table")
                                   : sqliteReason(db, sqlite3_extended_errcode(db));
        return Stmt();
    }
    if (QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(table.get(), 0))) != "table") {
        reason = QStringLiteral("its roster table is not an ordinary table");
        return Stmt();
    }
    Stmt fetch = prepare(db, sql::selectRecord(teamFileLayout()));
    if (!fetch)
        reason = sqliteReason(db, sqlite3_extended_errcode(db));
    return fetch;
}

// Which way a scan's positions must run; a table scan that turns back is on a damaged tree.
enum class Order { Any, Ascending, Descending };

// Where a scan's steps go on the progress scale: from at, one step a position, up to end.
struct Span
{
    std::int64_t at = 0;
    std::int64_t end = 0;
};

// Adds the positions a statement of ours names to out, until it ends, meets a page it cannot
// read, turns back against order, or out holds limit positions. True when it ran to its end.
bool collect(sqlite3_stmt *s, Order order, std::size_t limit, std::vector<std::int64_t> &out,
             Progress &progress, Span span)
{
    if (!s)
        return false;
    while (out.size() < limit && progress.step(std::min(span.at + std::int64_t(out.size()), span.end))) {
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_ROW)
            return rc == SQLITE_DONE;
        const std::int64_t position = sqlite3_column_int64(s, 0);
        if (!out.empty()
            && ((order == Order::Ascending && position <= out.back())
                || (order == Order::Descending && position >= out.back())))
            return false;
        out.push_back(position);
    }
    return false;
}

// The condition of one of the program's partial keys, as the program itself writes it into
// the key's definition ("DATE" <> ''); empty for a key that holds every record. INDEXED BY a
// partial index needs a WHERE that implies the index's own.
QByteArray keyCondition(const FileLayout &layout, const FileLayout::Key &key)
{
    const QByteArray create = sql::createIndex(layout, key);
    const qsizetype where = create.lastIndexOf(" WHERE ");
    return where < 0 ? QByteArray() : create.mid(where + 7);
}

// Every position some part of the file can still name, sorted, each once, at most bound of
// them: the table from its start, from its end as far as the first scan did not reach (so one
// bad page in the middle costs only what lies on it), then each of the program's keys. A key
// scan selecting only POSITION reads the key's own pages, so it names records whose table pages
// are gone. header is the table's first record, the source's header (the first position
// known when the table's start cannot be read).
struct Known
{
    std::vector<std::int64_t> positions;
    std::optional<std::int64_t> header;
};

Known knownPositions(sqlite3 *db, std::size_t bound, Progress &progress, Span span)
{
    const FileLayout layout = teamFileLayout();
    const QByteArray table = sql::quoted(layout.table);
    const QByteArray select = "SELECT \"POSITION\" FROM " + table;
    Known known;
    std::vector<std::int64_t> &positions = known.positions;
    const bool whole = collect(prepare(db, select + " NOT INDEXED").get(), Order::Ascending, bound, positions,
                               progress, span);
    if (!positions.empty())
        known.header = positions.front();
    if (!whole && positions.size() < bound && !progress.cancelled()) {
        Stmt fromEnd = prepare(db,
                               select + " NOT INDEXED WHERE \"POSITION\" > ?1 ORDER BY \"POSITION\" DESC");
        if (fromEnd)
            sqlite3_bind_int64(fromEnd.get(), 1, positions.empty() ? INT64_MIN : positions.back());
        std::vector<std::int64_t> found;
        (void)collect(fromEnd.get(), Order::Descending, bound - positions.size(), found, progress,
                      {span.at + std::int64_t(positions.size()), span.end});
        positions.insert(positions.end(), found.rbegin(), found.rend());
    }

    for (const FileLayout::Key &key : layout.keys) {
        if (positions.size() >= bound || progress.cancelled())
            break;
        const QByteArray condition = keyCondition(layout, key);
        Stmt scan = prepare(db, select + " INDEXED BY " + sql::quoted(key.name)
                                    + (condition.isEmpty() ? QByteArray() : " WHERE " + condition));
        std::vector<std::int64_t> found;
        const std::int64_t at = std::min(span.at + std::int64_t(positions.size()), span.end);
        (void)collect(scan.get(), Order::Any, bound, found, progress, {at, at});
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        std::vector<std::int64_t> added;
        std::set_difference(found.begin(), found.end(), positions.begin(), positions.end(),
                            std::back_inserter(added));
        // A key that names more than the file can hold names positions that are not there.
        added.resize(std::min(added.size(), bound - positions.size()));
        const auto middle = static_cast<std::ptrdiff_t>(positions.size());
        positions.insert(positions.end(), added.begin(), added.end());
        std::inplace_merge(positions.begin(), positions.begin() + middle, positions.end());
    }
    if (!known.header && !positions.empty())
        known.header = positions.front();
    return known;
}

bool nameTaken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

void removeTarget(const QString &target)
{
    QFile::remove(journalOf(target));
    QFile::remove(target);
}

QString alreadyExists(const QString &targetName)
{
    return QStringLiteral("%1 already exists; the rescued rosters go into a new file only.").arg(targetName);
}

}  // namespace

bool canRescue(const QString &source)
{
    // A hot journal may bring back what the file shows damaged; only the rescue's copy can
    // tell, so an SQLite file with one is offered.
    Inspected src;
    QString reason;
    if (!inspect(source, src, reason))
        return false;
    if (src.hot) {
        static constexpr char kHeader[] = "SQLite format 3";  // and its terminating zero
        char header[sizeof kHeader] = {};
        return readAt(src.file.get(), header, sizeof header, 0)
               && std::memcmp(header, kHeader, sizeof header) == 0;
    }
    Source db;
    return db.open(ReadFrom{source, false, nullptr}, src.fileBytes, reason)
           && fetchStatement(db.get(), reason);
}

QString rescueName(const QString &source)
{
    const QFileInfo info(source);
    const QString stem = info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral("-rescued"));
    QString name = stem + QStringLiteral(".tvm");
    for (int n = 2; nameTaken(name); ++n)
        name = stem + QString::number(n) + QStringLiteral(".tvm");
    return name;
}

RescueResult rescueRosters(const QString &source, const QString &target, const RescueProgress &hook)
{
    RescueResult result;
    result.target = target;
    const QString sourceName = QDir::toNativeSeparators(source);
    const QString targetName = QDir::toNativeSeparators(target);
    if (nameTaken(target)) {
        result.error = alreadyExists(targetName);
        return result;
    }
    Progress progress(hook);
    const auto cancelled = [&] {
        result = RescueResult{};
        result.target = target;
        result.cancelled = true;
        result.error = QStringLiteral("The rescue was cancelled; no new file was made.");
        return result;
    };
    const auto unreadableSource = [&](const QString &reason) {
        result.error = QStringLiteral("No rosters can be read from %1: %2").arg(sourceName, reason);
        return result;
    };

    // The source looked at under SQLite's lock, and copied while it is held when its journal
    // is hot; the lock goes with the descriptors at the end of this block.
    ReadFrom from;
    std::int64_t copySteps = 0;
    std::int64_t scanSteps = 0;
    std::int64_t dataBytes = 0;  // what the file read holds at most: the source, and a hot journal
    {
        Inspected src;
        QString reason;
        if (!inspect(source, src, reason))
            return unreadableSource(reason);
        dataBytes = src.fileBytes + (src.hot ? src.journalBytes : 0);
        copySteps = src.hot ? (src.fileBytes + src.journalBytes) / kRecordBytes : 0;
        // The scan and the copy get a share each as large as the file could hold records.
        scanSteps = src.fileBytes / kRecordBytes + 1;
        progress.begin(copySteps + 2 * scanSteps);
        if (!readFrom(source, src, from, progress, reason))
            return progress.cancelled() ? cancelled() : unreadableSource(reason);
    }

    Source db;
    QString reason;
    if (!db.open(from, dataBytes, reason))
        return unreadableSource(reason);
    Stmt fetch = fetchStatement(db.get(), reason);
    if (!fetch)
        return unreadableSource(reason);
    if (from.privateCopy && QFileInfo::exists(journalOf(from.path)))
        return unreadableSource(QStringLiteral("its unfinished save could not be rolled back"));
    const Known known = knownPositions(db.get(), db.recordBound(), progress,
                                       {copySteps, copySteps + scanSteps});
    if (progress.cancelled())
        return cancelled();
    const std::vector<std::int64_t> &positions = known.positions;

    // The name is ours from here on: a second rescue choosing the same name at the same
    // moment gets EEXIST instead of a file replaced under it. createTeamFile replaces this
    // empty placeholder with the whole new file.
    {
        const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              0666);
        if (fd < 0) {
            const int e = errno;
            result.error = e == EEXIST ? alreadyExists(targetName)
                                       : QStringLiteral("The rescued team file %1 could not be made: %2")
                                             .arg(targetName, systemReason(e));
            return result;
        }
        if (::close(fd) != 0) {
            const int e = errno;
            removeTarget(target);
            result.error = QStringLiteral("The rescued team file %1 could not be made: %2")
                               .arg(targetName, systemReason(e));
            return result;
        }
    }

    ErrorState error;
    TeamRecord GLF{};
    TeamFile file(error, GLF);
    file.setName(target);
    const auto fail = [&] {
        file.close();
        removeTarget(target);
        if (progress.cancelled())
            return cancelled();
        result.error = QStringLiteral("The rescued team file %1 could not be made: %2")
                           .arg(targetName, describeError(error));
        result.saved = 0;
        result.unreadable = 0;
        return result;
    };
    // The first physical record is the source's header; the new file has its own. An
    // unreadable header is no lost roster, so it is not counted either way.
    //
    // Deleted records (DELETED 1) are copied as they are: the rescue copies, the next load
    // decides, as it does for the source. That load purges them, so the coach sees the same
    // rosters as from a sound copy of the source, and until then the rescued file holds
    // everything the source still could give.
    const auto copyRecords = [&] {
        Transaction transaction(file);
        if (!transaction.begun())
            return false;
        sqlite3_stmt *s = fetch.get();
        const auto count = static_cast<std::int64_t>(positions.size());
        for (std::int64_t i = 0; i < count; ++i) {
            if (!progress.step(copySteps + scanSteps + (count > 0 ? i * scanSteps / count : 0)))
                return false;  // the guard rolls the adds back
            const std::int64_t position = positions[static_cast<std::size_t>(i)];
            if (position == known.header)
                continue;
            sqlite3_reset(s);
            sqlite3_bind_int64(s, 1, position);
            // A position a key names but the table cannot give (an error, no row, or a
            // record of the wrong length) is a record known to exist that could not be read.
            const bool read = sqlite3_step(s) == SQLITE_ROW && sqlite3_column_type(s, 0) != SQLITE_NULL
                              && sqlite3_column_bytes(s, 0) == static_cast<int>(sizeof GLF);
            if (!read) {
                ++result.unreadable;
                continue;
            }
            std::memcpy(GLF.bytes(), sqlite3_column_blob(s, 0), sizeof GLF);
            if (!file.add())
                return false;
            ++result.saved;
        }
        return transaction.commit().ok();
    };
    if (!createTeamFile(file, GLF) || !file.open() || !copyRecords())
        return fail();
    file.close();
    result.ok = true;
    return result;
}

}  // namespace tvm
