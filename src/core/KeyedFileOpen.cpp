// Opening and closing: the lock, the connection with its layout checks, and the statements
// held while the file is open.

#include "HotJournal.h"
#include "KeyedFileImpl.h"
#include "KeyedFilePosix.h"
#include "KeyedFileSchema.h"
#include "KeyedFileSql.h"
#include "SqliteDefense.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace tvm {

using sqlite::Db;
using sqlite::Fd;
using sqlite::Stmt;

namespace {

// A look at the file that cannot be had now because another program is writing to it (it holds
// SQLite's write lock) is tried again this often, for as long as the open waits for a lock.
constexpr int kLookRetryMs = 20;

}  // namespace

// Looks at the file as it lies before SQLite opens it (HotJournal.h), waiting up to waitMs for
// another program's write lock. Leaves the error state set and returns false on failure.
bool KeyedFile::Impl::lookAt(const QString &path, int waitMs, journal::Look &look)
{
    for (int waited = 0;; waited += kLookRetryMs) {
        journal::Step failedAt = journal::Step::File;
        int why = 0;
        if (journal::inspect(path, look, failedAt, why))
            return true;
        const bool busy = failedAt == journal::Step::Lock && (why == EAGAIN || why == EACCES);
        if (busy && waited < waitMs) {
            ::usleep(kLookRetryMs * 1000);
            continue;
        }
        if (busy)
            error.set(Error::FileLocked);
        else if (why == ENOENT && failedAt == journal::Step::File)
            error.set(Error::FileNotFound);
        else if (why == EACCES)
            error.set(Error::AccessDenied);
        else
            setErrno(error, why);
        return false;
    }
}

// An unfinished save is played back in a private copy of the file and its journal first, and
// the copy gets the whole check of the open: only a file that passes may have its journal
// played back in place. The copy is made under the look's lock (and the caller's, when it
// writes), so no copy of the program writes meanwhile; it costs a read and a write of the
// whole file, once, after a save was cut off. For a reader, who cannot play the journal back
// in place, the copy with its journal played back is what it reads (reader). Leaves the error
// state set and returns false when the copy fails the check or cannot be made.
bool KeyedFile::Impl::checkPrivately(const journal::Look &look, bool wantReadOnly, int waitMs,
                                     bool validateKeys, Db &reader)
{
    const auto noCopyBecause = [&](const QString &reason, int code) {
        error.setDriver(reason, code);
        error.cause = ErrorCause::NoPrivateCopy;
        error.detail = QDir::toNativeSeparators(QDir::tempPath());
        return false;
    };
    const auto noCopy = [&](int why) {
        return noCopyBecause(QString::fromLocal8Bit(std::strerror(why)), why);
    };
    QTemporaryDir folder;
    if (!folder.isValid())
        return noCopyBecause(folder.errorString(), EIO);
    const QString copy = folder.filePath(QStringLiteral("check.tvm"));
    int why = 0;
    switch (journal::copyFileAndJournal(look, copy, {}, why)) {
    case journal::Copy::Done:
        break;
    case journal::Copy::Failed:
        return noCopy(why);
    case journal::Copy::Cancelled:  // nothing here cancels it
    case journal::Copy::Changed:
        error.set(Error::FileLocked);
        return false;
    }
    {
        const Db played = openConnection(copy, false, waitMs);
        if (!played)
            return false;
        // The first read plays the journal back: a full disk shows here too.
        if (!validate(played.get(), validateKeys))
            return (sqlite3_extended_errcode(played.get()) & 0xFF) == SQLITE_FULL ? noCopy(ENOSPC) : false;
        if (QFileInfo::exists(journal::journalOf(copy))) {
            error.setDriver(QStringLiteral("its unfinished save could not be rolled back"), SQLITE_IOERR);
            return false;
        }
    }
    if (!wantReadOnly)
        return true;  // the real file's turn
    // The reader keeps the copy open once its name is gone with the folder: nothing of it is
    // left on disk, however the program ends, and a read-only connection needs no name.
    reader = openConnection(copy, true, waitMs);
    if (!reader || !validate(reader.get(), validateKeys)) {
        reader.reset();
        return false;
    }
    return true;
}

// A connection to path, inert, with the open's lock wait, before its first statement.
Db KeyedFile::Impl::openConnection(const QString &path, bool wantReadOnly, int waitMs)
{
    const std::string p = pathBytes(path);
    sqlite3 *raw = nullptr;
    // Symbolic links are followed, in the name and in its folders: a team file in a linked
    // folder is an ordinary team file. SQLite keeps the journal beside the real file, and
    // the lock descriptor is on that same file.
    const int flags = (wantReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_EXRESCODE;
    const int rc = sqlite3_open_v2(p.c_str(), &raw, flags, nullptr);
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
    // Before the first statement: nothing the file's schema holds may run.
    if (int inert = SQLITE_OK; !sqlite::makeInert(conn.get(), &inert)) {
        fail(inert, conn.get());
        return Db();
    }
    sqlite3_busy_timeout(conn.get(), waitMs);
    return conn;
}

// Opens a connection to an existing file. validateKeys: a missing key is error 46.
// Leaves the error state set and returns null on failure.
//
// SQLite writes into a file, and beside it, on its first read: it plays back the journal of an
// unfinished save, and follows a super-journal that journal names (deleting it when it lists
// nothing unfinished); in write-ahead log mode it makes a log and shared memory beside the
// file, reads a log it finds there as the file's own and writes it into the file on close.
// So the file is looked at as it lies first, before SQLite opens it, and nothing of that runs
// for a file the open refuses.
Db KeyedFile::Impl::connect(const QString &path, bool wantReadOnly, int waitMs, bool validateKeys)
{
    struct stat st
    {
    };
    if (!findTeamFile(path, st))
        return Db();
    {
        journal::Look look;
        if (!lookAt(path, waitMs, look))
            return Db();
        // Shorter than a database header: SQLite would take an empty file for an empty database
        // and delete a journal beside it. The program's files begin with a whole header.
        if (look.header.size() < journal::kHeaderBytes) {
            error.set(Error::BadRecordDeclaration, ErrorCause::NotTeamFile);
            return Db();
        }
        if (journal::headerSaysWal(look.header) || look.walBeside) {
            error.set(Error::BadRecordDeclaration, ErrorCause::WriteAheadLog);
            return Db();
        }
        if (look.state == journal::State::NamesSuperJournal) {
            error.set(Error::BadRecordDeclaration, ErrorCause::UnsafeJournal);
            return Db();
        }
        if (look.state == journal::State::Hot) {
            Db reader;
            if (!checkPrivately(look, wantReadOnly, waitMs, validateKeys, reader))
                return Db();
            if (reader) {
                sqlite3_busy_timeout(reader.get(), kLockWaitMs);
                return reader;
            }
        }
        // The look ends here, its descriptors closed before SQLite opens the file: closing one
        // later would drop the locks SQLite takes on it.
    }
    Db conn = openConnection(path, wantReadOnly, waitMs);
    if (!conn || !validate(conn.get(), validateKeys))
        return Db();
    sqlite3_busy_timeout(conn.get(), kLockWaitMs);
    // EXTRA: FULL, and the folder is synced once the journal is deleted. In this journal
    // mode that deletion is the commit; unsynced, a power cut just after a save returned
    // could bring the journal back and roll the save away.
    if (!wantReadOnly && !exec(conn.get(), "PRAGMA journal_mode = DELETE; PRAGMA synchronous = EXTRA"))
        return Db();
    return conn;
}

// Cheap checks only, and nothing written: the application id, the layout version, and every
// object of the schema against the objects the layout makes, compared as text (nothing of the
// file's SQL runs for it). An object of the file's own is refused before the file is used, so
// it never gets the chance to act, whatever the connection's settings. The order of the
// verdicts: objects the program does not make, a later version's tables, then a table that
// is not the program's, then a missing key (which the key rebuild mends).
bool KeyedFile::Impl::validate(sqlite3 *on, bool validateKeys)
{
    auto scalar = [&](const char *sql, std::int64_t &out) {
        Stmt s = prepare(on, sql);
        if (!s || !stepRow(on, s.get()))
            return false;
        out = sqlite3_column_int64(s.get(), 0);
        return true;
    };
    auto text = [](sqlite3_stmt *s, int column) {
        return QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, column)));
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

    QStringList foreign;  // the first few, as shown
    int foreignCount = 0;
    auto foreignObject = [&](const QString &shown) {
        if (foreign.size() < schema::kListed)
            foreign << shown;
        ++foreignCount;
    };
    bool table = false;
    bool otherTable = false;
    bool newer = false;
    std::vector<QByteArray> keys;       // the layout's keys present as made, upper-cased
    std::vector<QByteArray> ownTables;  // the layout's own tables present as made
    {
        // Every row, bounded by the file: each is a record of its own in the file.
        Stmt s = prepare(on, "SELECT type, name, tbl_name, sql FROM sqlite_schema");
        if (!s)
            return false;
        int rc;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
            const schema::Object o{text(s.get(), 0), text(s.get(), 1), text(s.get(), 2), text(s.get(), 3),
                                   sqlite3_column_type(s.get(), 3) != SQLITE_NULL};
            switch (schema::classify(layout, o)) {
            case schema::Verdict::Table:
                table = true;
                break;
            case schema::Verdict::Key:
                keys.push_back(o.name.toUpper());
                break;
            case schema::Verdict::OtherTable:
                otherTable = true;
                break;
            case schema::Verdict::OwnTable:
                ownTables.push_back(o.name);
                break;
            case schema::Verdict::SqliteOwn:
                break;
            case schema::Verdict::Newer:
                newer = true;
                break;
            case schema::Verdict::Foreign:
                foreignObject(schema::shown(schema::kindOf(o), o.name));
                break;
            }
        }
        if (rc != SQLITE_DONE) {
            fail(on);
            return false;
        }
    }

    // SQLite's own reading of the table's columns, beside the text compared above: generated
    // columns are named, and the columns must be those the program makes, in its order.
    if (table || otherTable) {
        Stmt s = prepare(on, "SELECT name, type, \"notnull\", pk, hidden FROM pragma_table_xinfo(?1)");
        if (!s)
            return false;
        bindText(s.get(), 1, layout.table);
        std::vector<std::pair<QByteArray, QByteArray>> expected{{"POSITION", "INTEGER"}, {"RECORD", "BLOB"}};
        for (const auto &c : layout.columns)
            expected.emplace_back(c.name, sql::typeName(c.type));
        std::size_t at = 0;
        int rc;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
            const QByteArray name = text(s.get(), 0);
            if (sqlite3_column_int(s.get(), 4) != 0) {
                foreignObject(schema::shown("generated column", name));
                table = false;
            } else if (at < expected.size() && name.toUpper() == expected[at].first
                       && text(s.get(), 1).toUpper() == expected[at].second
                       && sqlite3_column_int(s.get(), 2) == (at == 0 ? 0 : 1)
                       && sqlite3_column_int(s.get(), 3) == (at == 0 ? 1 : 0)) {
                ++at;
            } else {
                table = false;
            }
        }
        if (rc != SQLITE_DONE) {
            fail(on);
            return false;
        }
        table = table && at == expected.size();
    }

    // The own tables likewise: the columns this build reads, none generated. A table whose
    // text matched but whose columns SQLite reads otherwise is no table of this build's.
    for (const QByteArray &name : ownTables) {
        const FileLayout::OwnTable *own = sql::findOwnTable(layout, name);
        Stmt s = prepare(on, "SELECT name, type, \"notnull\", pk, hidden FROM pragma_table_xinfo(?1)");
        if (!own || !s)
            return false;
        bindText(s.get(), 1, name);
        std::size_t at = 0;
        bool same = true;
        int rc;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
            same = same && at < own->columns.size()
                   && text(s.get(), 0).toUpper() == own->columns[at].name.toUpper()
                   && text(s.get(), 1).toUpper() == sql::typeName(own->columns[at].type)
                   && sqlite3_column_int(s.get(), 2) == 1 && sqlite3_column_int(s.get(), 3) == 0
                   && sqlite3_column_int(s.get(), 4) == 0;
            ++at;
        }
        if (rc != SQLITE_DONE) {
            fail(on);
            return false;
        }
        if (!same || at != own->columns.size())
            newer = true;
    }

    if (foreignCount > 0) {
        error.set(Error::BadRecordDeclaration, ErrorCause::ForeignObjects);
        error.detail = schema::listed(foreign, foreignCount);
        return false;
    }
    if (newer) {
        error.set(Error::BadRecordDeclaration, ErrorCause::NewerVersion);
        return false;
    }
    if (!table) {
        error.set(Error::BadRecordDeclaration);
        return false;
    }
    if (validateKeys && !std::all_of(layout.keys.begin(), layout.keys.end(), [&](const FileLayout::Key &k) {
            return std::find(keys.begin(), keys.end(), k.name.toUpper()) != keys.end();
        })) {
        error.set(Error::BadKey);
        return false;
    }
    return true;
}

bool KeyedFile::Impl::prepareRecordStatements()
{
    getStmt = prepare(db.get(), sql::selectRecord(layout));
    countStmt = prepare(db.get(), sql::countRecords(layout));
    if (!getStmt || !countStmt)
        return false;
    if (readOnly)
        return true;
    insertStmt = prepare(db.get(), sql::insertRecord(layout));
    updateStmt = prepare(db.get(), sql::updateRecord(layout));
    deleteStmt = prepare(db.get(), sql::deleteRecord(layout));
    return insertStmt && updateStmt && deleteStmt;
}

void KeyedFile::Impl::closeConnection()
{
    endScan();
    // Closing inside a transaction rolls it back; say so rather than leave it to close.
    if (db)
        rollbackQuietly(db.get());
    txnOpen = false;
    insertStmt.reset();
    updateStmt.reset();
    deleteStmt.reset();
    getStmt.reset();
    countStmt.reset();
    db.reset();
    lockFd.reset();  // only after the connection
    current = 0;
    readOnly = false;
}

FileResult KeyedFile::open(int mode)
{
    if (d->db) {
        d->error.set(Error::AlreadyOpen);
        return d->result();
    }
    const int waitMs = d->nextOpenWaitMs;
    d->nextOpenWaitMs = kLockWaitMs;
    const bool readOnly = (mode & 0x0F) == OpenMode::ReadOnly;
    const int lockType = lockFor(mode);
    struct stat st
    {
    };
    if (!d->findTeamFile(d->name, st))
        return d->result();
    // A file its owner made read-only stays so, whoever runs the program.
    if (!readOnly && noWriteBits(st)) {
        d->error.set(Error::AccessDenied, ErrorCause::ReadOnly);
        return d->result();
    }
    // The lock descriptor comes first and goes last, around the connection.
    Fd lock = d->takeLock(d->name, lockType);
    if (lockType != 0 && !lock.valid())
        return d->result();
    Db conn = d->connect(d->name, readOnly, waitMs, true);
    if (!conn)
        return d->result();  // conn is gone before lock
    d->lockFd = std::move(lock);
    d->db = std::move(conn);
    d->readOnly = readOnly;
    if (!d->prepareRecordStatements()) {
        d->closeConnection();
        return d->result();
    }
    if (d->quickScan || d->streaming)
        d->applyCacheSize();
    d->current = 0;
    d->error.clear();
    return d->result();
}

void KeyedFile::close()
{
    d->closeConnection();
    d->error.clear();
}

bool KeyedFile::isOpen() const { return static_cast<bool>(d->db); }

void KeyedFile::Impl::applyCacheSize()
{
    if (!db)
        return;
    const char *size = streaming   ? "PRAGMA cache_size = -64"
                       : quickScan ? "PRAGMA cache_size = -32768"
                                   : "PRAGMA cache_size = -2000";
    (void)sqlite3_exec(db.get(), size, nullptr, nullptr, nullptr);
}

void KeyedFile::setStreaming(bool on)
{
    d->streaming = on;
    d->applyCacheSize();
}

bool KeyedFile::setLockWait(int seconds)
{
    if (seconds < 0 || seconds > 3600) {
        d->error.set(Error::BadCommand);
        return false;
    }
    d->nextOpenWaitMs = seconds * 1000;
    d->error.clear();
    return true;
}

void KeyedFile::setQuickScan(bool on)
{
    d->quickScan = on;
    d->applyCacheSize();
    d->error.clear();
}

}  // namespace tvm
