#include "Rescue.h"

#include "CheckError.h"
#include "TeamFile.h"
#include "TeamRecord.h"

#include "core/ErrorState.h"
#include "core/KeyedFileSchema.h"
#include "core/KeyedFileSql.h"
#include "core/SqliteDefense.h"
#include "core/SqliteHandles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace tvm {

namespace {

using sqlite::Db;
using sqlite::Stmt;

// The source is opened read-only through a URI with immutable=1. A plain read-only connection
// refuses a file that has a hot journal beside it (it would have to play the journal back into
// the file, SQLITE_READONLY_ROLLBACK), and a file that crashed mid-save is just what comes here.
// immutable=1 reads the file as it lies on disk: no journal is looked at, no lock is taken,
// nothing is written. The journal stays where it is for the program's own open to deal with.
// The cost: pages of a half-written save are read as they are, and a writer elsewhere could
// change the file under us; both end, at worst, as records counted unreadable.
QByteArray sourceUri(const QString &source)
{
    const QByteArray path = QFile::encodeName(QFileInfo(source).absoluteFilePath());
    return "file:" + path.toPercentEncoding("/") + "?immutable=1";
}

// The system's reason for a failed SQLite call on db, as the file layer words it.
QString sqliteReason(sqlite3 *db, int rc)
{
    ErrorState e;
    e.setDriver(QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)), rc);
    return describeError(e);
}

Db openSource(const QString &source, QString &reason)
{
    if (!QFileInfo(source).isFile()) {
        reason = ErrorState::standardText(Error::FileNotFound);
        return Db();
    }
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(sourceUri(source).constData(), &raw,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_EXRESCODE, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) {
        reason = sqliteReason(db.get(), rc);
        return Db();
    }
    sqlite3_extended_result_codes(db.get(), 1);
    if (int inert = SQLITE_OK; !sqlite::makeInert(db.get(), &inert)) {
        reason = sqliteReason(db.get(), inert);
        return Db();
    }
    // A name in double quotes that names nothing would otherwise be read as a string, and a
    // table without RECORD would give the word "RECORD" for every record.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    return db;
}

Stmt prepare(sqlite3 *db, const QByteArray &sql)
{
    sqlite3_stmt *raw = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &raw, nullptr);
    return Stmt(raw);
}

// The statement that fetches one record by position; null when the file has no ORVANDE
// table with those columns (reason says why). Naming the table reads the schema, so a file
// whose schema pages are gone ends here.
Stmt fetchStatement(sqlite3 *db, QString &reason)
{
    Stmt table = prepare(
        db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'ORVANDE' COLLATE NOCASE");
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
    Stmt fetch = prepare(db, "SELECT \"RECORD\" FROM \"ORVANDE\" WHERE \"POSITION\" = ?1");
    if (!fetch)
        reason = sqliteReason(db, sqlite3_extended_errcode(db));
    return fetch;
}

// Adds the positions a scan names until it ends or meets a page it cannot read.
void collect(sqlite3 *db, const QByteArray &sql, std::vector<std::int64_t> &out)
{
    Stmt s = prepare(db, sql);
    if (!s)
        return;
    while (sqlite3_step(s.get()) == SQLITE_ROW)
        out.push_back(sqlite3_column_int64(s.get(), 0));
}

// The condition of a partial index ("DATE" <> '') from the program's own CREATE INDEX text,
// empty when it has none. INDEXED BY a partial index needs a WHERE that implies the index's own.
QByteArray partialCondition(const QByteArray &createSql)
{
    // The column list is the first parenthesis; names in it may be quoted with any of SQLite's
    // quotes, and a quoted name may hold a parenthesis.
    qsizetype i = createSql.indexOf('(');
    if (i < 0)
        return {};
    int depth = 0;
    char quote = 0;
    for (; i < createSql.size(); ++i) {
        const char c = createSql[i];
        if (quote) {
            if (c == quote)
                quote = 0;  // a doubled quote closes and opens again: same outcome
        } else if (c == '"' || c == '\'' || c == '`') {
            quote = c;
        } else if (c == '[') {
            quote = ']';
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            break;
        }
    }
    const QByteArray rest = createSql.mid(i + 1).trimmed();
    if (rest.size() < 6 || rest.left(5).toUpper() != "WHERE")
        return {};
    return rest.mid(5).trimmed();
}

// Every position some part of the file can still name, sorted, each once: the table scanned
// from its start and from its end (each as far as it goes, so one bad page in the middle costs
// only what lies on it), and the POSITION of every key the file holds as the program makes it.
// An index scan selecting only POSITION reads the index's own pages, so it names records whose
// table pages are gone. A file refused for objects of its own comes here too: an index of
// another definition is left alone, and a key is read through the program's own statement,
// never through text taken from the file.
std::vector<std::int64_t> knownPositions(sqlite3 *db)
{
    std::vector<std::int64_t> positions;
    collect(db, "SELECT \"POSITION\" FROM \"ORVANDE\" NOT INDEXED", positions);
    collect(db, "SELECT \"POSITION\" FROM \"ORVANDE\" NOT INDEXED ORDER BY \"POSITION\" DESC", positions);

    const FileLayout layout = teamFileLayout();
    std::vector<const FileLayout::Key *> keys;
    Stmt indexes = prepare(db, "SELECT type, name, tbl_name, sql FROM sqlite_schema WHERE type = 'index'");
    while (indexes && sqlite3_step(indexes.get()) == SQLITE_ROW) {
        const auto text = [&](int col) {
            return QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(indexes.get(), col)));
        };
        const schema::Object index{text(0), text(1), text(2), text(3),
                                   sqlite3_column_type(indexes.get(), 3) != SQLITE_NULL};
        if (schema::classify(layout, index) != schema::Verdict::Key)
            continue;
        for (const auto &key : layout.keys) {
            if (key.name.compare(index.name, Qt::CaseInsensitive) == 0)
                keys.push_back(&key);
        }
    }
    for (const FileLayout::Key *key : keys) {
        const QByteArray condition = partialCondition(sql::createIndex(layout, *key));
        collect(db,
                "SELECT \"POSITION\"" + sql::fromKey(layout, *key)
                    + (condition.isEmpty() ? QByteArray() : " WHERE " + condition),
                positions);
    }
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

bool nameTaken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

void removeTarget(const QString &target)
{
    QFile::remove(target + QStringLiteral("-journal"));
    QFile::remove(target);
}

}  // namespace

bool canRescue(const QString &source)
{
    QString reason;
    const Db db = openSource(source, reason);
    return db && fetchStatement(db.get(), reason);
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

RescueResult rescueRosters(const QString &source, const QString &target)
{
    RescueResult result;
    result.target = target;
    const QString sourceName = QDir::toNativeSeparators(source);
    const QString targetName = QDir::toNativeSeparators(target);
    if (nameTaken(target)) {
        result.error =
            QStringLiteral("%1 already exists; the rescued rosters go into a new file only.").arg(targetName);
        return result;
    }

    QString reason;
    const Db db = openSource(source, reason);
    Stmt fetch = db ? fetchStatement(db.get(), reason) : Stmt();
    if (!fetch) {
        result.error = QStringLiteral("No rosters can be read from %1: %2").arg(sourceName, reason);
        return result;
    }
    const std::vector<std::int64_t> positions = knownPositions(db.get());

    // The name is ours from here on: a second rescue choosing the same name at the same
    // moment gets EEXIST instead of a file replaced under it. createTeamFile replaces this
    // empty placeholder with the whole new file.
    {
        const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              0666);
        if (fd < 0) {
            const int e = errno;
            result.error = e == EEXIST
                               ? QStringLiteral(
                                     "%1 already exists; the rescued rosters go into a new file only.")
                                     .arg(targetName)
                               : QStringLiteral("The rescued team file %1 could not be made: %2")
                                     .arg(targetName, QString::fromLocal8Bit(std::strerror(e)));
            return result;
        }
        ::close(fd);
    }

    ErrorState error;
    TeamRecord GLF{};
    TeamFile file(error, GLF);
    file.setName(target);
    const auto fail = [&] {
        result.error = QStringLiteral("The rescued team file %1 could not be made: %2")
                           .arg(targetName, describeError(error));
        result.saved = 0;
        result.unreadable = 0;
        file.close();
        removeTarget(target);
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
        for (std::size_t i = 1; i < positions.size(); ++i) {
            sqlite3_reset(s);
            sqlite3_bind_int64(s, 1, positions[i]);
            // A position an index names but the table cannot give (an error, no row, or a
            // record of the wrong length) is a record known to exist that could not be read.
            const bool read = sqlite3_step(s) == SQLITE_ROW && sqlite3_column_type(s, 0) != SQLITE_NULL
                              && sqlite3_column_bytes(s, 0) == static_cast<int>(sizeof GLF);
            if (!read) {
                ++result.unreadable;
                continue;
            }
            std::memcpy(GLF.bytes(), sqlite3_column_blob(s, 0), sizeof GLF);
            if (!file.add())
                return false;  // the guard rolls the adds back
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
