#include "Rescue.h"

#include "ReportFailure.h"
#include "RosterRecord.h"
#include "TeamFile.h"
#include "TeamRoster.h"

#include "core/ErrorState.h"
#include "core/HotJournal.h"
#include "core/KeyedFileSql.h"
#include "core/SqliteConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <fcntl.h>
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
// and its journal are only read. A journal that names another file is never played back
// (core/HotJournal.h): the source is then read as it lies, as is a file in write-ahead log mode.

namespace tvm {

namespace {

using sqlite::Connection;
using sqlite::Statement;

constexpr std::int64_t kRecordBytes = sizeof(RosterRecord);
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
QString systemReason(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

// The system's reason for a failed SQLite call, as the file layer words it.
QString sqliteReason(const sqlite::Failure &failure)
{
    ErrorState e;
    e.setDriver(failure.message, failure.code);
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

// The source looked at under SQLite's lock (held while the look lasts), its failures in the
// coach's words.
bool inspect(const QString &source, journal::Look &out, QString &reason)
{
    journal::Step failedAt = journal::Step::File;
    int why = 0;
    if (journal::inspect(source, out, failedAt, why))
        return true;
    switch (failedAt) {
    case journal::Step::File:
        reason = why == ENOENT ? ErrorState::standardText(Error::FileNotFound) : systemReason(why);
        break;
    case journal::Step::Journal:
        reason = QStringLiteral("its journal %1 could not be read (%2)")
                     .arg(QDir::toNativeSeparators(journal::journalOf(out.file)), systemReason(why));
        break;
    case journal::Step::Lock:
        reason = why == EACCES || why == EAGAIN
                     ? QStringLiteral("another program is writing to it; try again once it is closed")
                     : systemReason(why);
        break;
    }
    return false;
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
bool readFrom(const QString &source, const journal::Look &src, ReadFrom &out, Progress &progress,
              QString &reason)
{
    if (src.state != journal::State::Hot) {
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
    int why = 0;
    switch (journal::copyFileAndJournal(
        src, out.path, [&](std::int64_t bytes) { return progress.tell(bytes / kRecordBytes); }, why)) {
    case journal::Copy::Done:
        return true;
    case journal::Copy::Failed:
        reason = copyFailure(source, out.folder->path(), why);
        return false;
    case journal::Copy::Cancelled:
        return false;
    case journal::Copy::Changed:
        reason = QStringLiteral(
            "another program changed it while it was copied; try again once it is closed");
        return false;
    }
    return false;
}

// --- The connection and its statements ---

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
        const Connection::Access access = from.privateCopy ? Connection::Access::ReadWrite
                                                           : Connection::Access::ReadOnlyUri;
        if (sqlite::Failure failure; !m_db.open(name, access, failure)) {
            reason = sqliteReason(failure);
            return false;
        }
        m_db.limitValueLength(kLongestValue);
        m_db.limitSteps(kStepsPerTick,
                        (kLeastSteps + kStepsPerByte * std::max<std::int64_t>(fileBytes, 0)) / kStepsPerTick);
        m_fileBytes = fileBytes;
        return true;
    }
    const Connection &get() const { return m_db; }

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
        Statement s = m_db.prepare(sql);
        return s && s.step() == Statement::Step::Row ? s.columnInt64(0) : -1;
    }

    std::int64_t m_fileBytes = 0;
    Connection m_db;
};

// The statement that fetches one record by position; null when the file has no ordinary
// roster table with those columns (reason says why). Naming the table reads the schema, so
// a file whose schema pages are gone ends here, and with a hot journal in the private copy
// this first read is where SQLite plays it back.
Statement fetchStatement(const Connection &db, QString &reason)
{
    Statement table = db.prepare("SELECT type FROM pragma_table_list WHERE schema = 'main' "
                                 "AND name = 'ORVANDE' COLLATE NOCASE");
    if (!table) {
        reason = sqliteReason(db.lastFailure());
        return Statement();
    }
    const Statement::Step step = table.step();
    if (step != Statement::Step::Row) {
        reason = step == Statement::Step::Done ? QStringLiteral("it holds no roster table")
                                               : sqliteReason(db.lastFailure());
        return Statement();
    }
    if (table.columnText(0) != "table") {
        reason = QStringLiteral("its roster table is not an ordinary table");
        return Statement();
    }
    Statement fetch = db.prepare(sql::selectRecord(teamFileLayout()));
    if (!fetch)
        reason = sqliteReason(db.lastFailure());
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
bool collect(Statement &s, Order order, std::size_t limit, std::vector<std::int64_t> &out, Progress &progress,
             Span span)
{
    if (!s)
        return false;
    while (out.size() < limit && progress.step(std::min(span.at + std::int64_t(out.size()), span.end))) {
        const Statement::Step step = s.step();
        if (step != Statement::Step::Row)
            return step == Statement::Step::Done;
        const std::int64_t position = s.columnInt64(0);
        if (!out.empty()
            && ((order == Order::Ascending && position <= out.back())
                || (order == Order::Descending && position >= out.back())))
            return false;
        out.push_back(position);
    }
    return false;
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

Known knownPositions(const Connection &db, std::size_t bound, Progress &progress, Span span)
{
    const FileLayout layout = teamFileLayout();
    const QByteArray table = sql::quoted(layout.table);
    const QByteArray select = "SELECT \"POSITION\" FROM " + table;
    Known known;
    std::vector<std::int64_t> &positions = known.positions;
    Statement fromStart = db.prepare(select + " NOT INDEXED");
    const bool whole = collect(fromStart, Order::Ascending, bound, positions, progress, span);
    if (!positions.empty())
        known.header = positions.front();
    if (!whole && positions.size() < bound && !progress.cancelled()) {
        Statement fromEnd = db.prepare(select
                                       + " NOT INDEXED WHERE \"POSITION\" > ?1 ORDER BY \"POSITION\" DESC");
        // A bound that is refused leaves the scan from the end out, as a statement that does
        // not prepare does.
        if (fromEnd && !fromEnd.bind(1, positions.empty() ? INT64_MIN : positions.back()))
            fromEnd = Statement();
        std::vector<std::int64_t> found;
        (void)collect(fromEnd, Order::Descending, bound - positions.size(), found, progress,
                      {span.at + std::int64_t(positions.size()), span.end});
        positions.insert(positions.end(), found.rbegin(), found.rend());
    }

    for (const FileLayout::Key &key : layout.keys) {
        if (positions.size() >= bound || progress.cancelled())
            break;
        const QByteArray condition = sql::keyCondition(layout, key);
        Statement scan = db.prepare(select + " INDEXED BY " + sql::quoted(key.name)
                                    + (condition.isEmpty() ? QByteArray() : " WHERE " + condition));
        std::vector<std::int64_t> found;
        const std::int64_t at = std::min(span.at + std::int64_t(positions.size()), span.end);
        (void)collect(scan, Order::Any, bound, found, progress, {at, at});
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

// The team roster the source still holds, as far as it reads and keeps to the rules: a row
// that breaks one (or names a grid name a second time) is left out, the rest comes along. A
// source without the table, or with something else under its name, gives none.
TeamRoster rescuedTeamRoster(const Connection &db)
{
    TeamRoster players;
    Statement s = db.prepare("SELECT \"GRIDNAME\", \"FULLNAME\", \"NUMBER\", \"POSITIONS\", \"GRADE\", "
                             "\"ACTIVE\" FROM \"TVM_PLAYERS\" ORDER BY rowid");
    if (!s)
        return players;
    QSet<QString> taken;
    while (s.step() == Statement::Step::Row) {
        TeamPlayer p;
        p.gridName = QString::fromUtf8(s.columnText(0));
        p.fullName = QString::fromUtf8(s.columnText(1));
        p.number = QString::fromUtf8(s.columnText(2));
        p.positions = QString::fromUtf8(s.columnText(3));
        p.grade = QString::fromUtf8(s.columnText(4));
        p.active = s.columnInt64(5) != 0;
        if (taken.contains(p.gridName) || !rosterRefusal({p}).isEmpty())
            continue;
        taken.insert(p.gridName);
        players.push_back(std::move(p));
    }
    return players;
}

bool nameTaken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

void removeTarget(const QString &target)
{
    QFile::remove(journal::journalOf(target));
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
    journal::Look src;
    QString reason;
    if (!inspect(source, src, reason))
        return false;
    if (src.state == journal::State::Hot) {
        static constexpr char kHeader[] = "SQLite format 3";  // and its terminating zero
        return src.header.startsWith(QByteArray::fromRawData(kHeader, sizeof kHeader));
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
        journal::Look src;
        QString reason;
        if (!inspect(source, src, reason))
            return unreadableSource(reason);
        const bool hot = src.state == journal::State::Hot;
        dataBytes = src.fileBytes + (hot ? src.journalBytes : 0);
        copySteps = hot ? (src.fileBytes + src.journalBytes) / kRecordBytes : 0;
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
    Statement fetch = fetchStatement(db.get(), reason);
    if (!fetch)
        return unreadableSource(reason);
    if (from.privateCopy && QFileInfo::exists(journal::journalOf(from.path)))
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
    RosterRecord record{};
    TeamFile file(error, record);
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
    // Deleted records (deleted flag 1) are copied as they are: the rescue copies, the next load
    // decides, as it does for the source. That load purges them, so the coach sees the same
    // rosters as from a sound copy of the source, and until then the rescued file holds
    // everything the source still could give.
    const auto copyRecords = [&] {
        Transaction transaction(file);
        if (!transaction.begun())
            return false;
        Statement &s = fetch;
        const auto count = static_cast<std::int64_t>(positions.size());
        for (std::int64_t i = 0; i < count; ++i) {
            if (!progress.step(copySteps + scanSteps + (count > 0 ? i * scanSteps / count : 0)))
                return false;  // the guard rolls the adds back
            const std::int64_t position = positions[static_cast<std::size_t>(i)];
            if (position == known.header)
                continue;
            s.rewind();
            // A position a key names but the table cannot give (a refused position, an error,
            // no row, or a record of the wrong length) is a record known to exist that could
            // not be read.
            const bool read = s.bind(1, position) && s.step() == Statement::Step::Row && !s.columnIsNull(0)
                              && s.columnBytes(0) == static_cast<int>(sizeof record);
            if (!read) {
                ++result.unreadable;
                continue;
            }
            std::memcpy(record.bytes(), s.columnBlob(0), sizeof record);
            if (!file.add())
                return false;
            ++result.saved;
        }
        // The team roster goes with the rosters, in the same transaction; it is read after
        // them, so that however much of the source's reading it takes, the rosters had theirs.
        const TeamRoster teamRoster = rescuedTeamRoster(db.get());
        if (!teamRoster.empty() && !writeTeamRoster(file, teamRoster))
            return false;
        result.players = static_cast<int>(teamRoster.size());
        return transaction.commit().ok();
    };
    if (!createTeamFile(file, record) || !file.open() || !copyRecords())
        return fail();
    file.close();
    result.ok = true;
    return result;
}

}  // namespace tvm
