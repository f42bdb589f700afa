#include "Backups.h"

#include "core/KeyedFile.h"
#include "core/SqliteDefense.h"
#include "core/SqliteHandles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace tvm {

namespace {

constexpr int keptCopies = 10;

QString systemReason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

QByteArray encoded(const QString &path) { return QFile::encodeName(path); }

// A rename is on disk only once the folder holding the name is.
void syncFolder(const QString &folder)
{
    sqlite::Fd fd(::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid())
        ::fsync(fd.get());
}

// A temporary file beside target, hidden and not named like a copy, so copiesOf() never
// lists one and a failure throws it away on every path.
std::unique_ptr<QTemporaryFile> makeTemporary(const QString &target)
{
    const QFileInfo t(target);
    return std::make_unique<QTemporaryFile>(t.absolutePath() + QStringLiteral("/.") + t.fileName()
                                            + QStringLiteral(".XXXXXX"));
}

// Puts a finished temporary file under its name: synced first, so the name never points at
// a copy that a power cut could leave half written.
bool commitTemporary(QTemporaryFile &temp, const QString &target, QString &why)
{
    if (::fsync(temp.handle()) != 0
        || ::rename(encoded(temp.fileName()).constData(), encoded(target).constData()) != 0) {
        why = systemReason(errno);
        return false;
    }
    temp.setAutoRemove(false);
    syncFolder(QFileInfo(target).absolutePath());
    return true;
}

// A consistent copy of the database at from, through SQLite's backup API over a read-only
// connection of its own: the program keeps the file open read/write, and a transaction it has
// not committed stays out of the copy.
bool copyDatabase(const QString &from, const QString &to, QString &why)
{
    const std::unique_ptr<QTemporaryFile> temp = makeTemporary(to);
    if (!temp->open()) {
        why = temp->errorString();
        return false;
    }
    {
        sqlite3 *raw = nullptr;
        int rc = sqlite3_open_v2(encoded(from).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
        sqlite::Db source(raw);
        if (rc != SQLITE_OK) {
            why = QString::fromUtf8(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
            return false;
        }
        if (!sqlite::makeInert(source.get(), &rc)) {
            why = QString::fromUtf8(sqlite3_errstr(rc));
            return false;
        }
        sqlite3_busy_timeout(source.get(), kLockWaitMs);
        raw = nullptr;
        rc = sqlite3_open_v2(encoded(temp->fileName()).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        sqlite::Db target(raw);
        if (rc != SQLITE_OK) {
            why = QString::fromUtf8(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
            return false;
        }
        if (!sqlite::makeInert(target.get(), &rc)) {
            why = QString::fromUtf8(sqlite3_errstr(rc));
            return false;
        }
        sqlite3_busy_timeout(target.get(), kLockWaitMs);
        // No journal for the copy: a failed copy is thrown away whole, never rolled back.
        sqlite3_exec(target.get(), "PRAGMA journal_mode = OFF", nullptr, nullptr, nullptr);
        sqlite3_backup *backup = sqlite3_backup_init(target.get(), "main", source.get(), "main");
        if (!backup) {
            why = QString::fromUtf8(sqlite3_errmsg(target.get()));
            return false;
        }
        // All pages in one step, so the copy is one read transaction of the source.
        rc = sqlite3_backup_step(backup, -1);
        const int finished = sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE || finished != SQLITE_OK) {
            why = QString::fromUtf8(finished != SQLITE_OK ? sqlite3_errmsg(target.get())
                                                          : sqlite3_errstr(rc));
            return false;
        }
        // Both connections close here, before the temporary file's own descriptor does.
    }
    return commitTemporary(*temp, to, why);
}

// A byte copy for a move across file systems, where the file is closed and a rename cannot go.
bool copyFile(const QString &from, const QString &to, QString &why)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        why = source.errorString();
        return false;
    }
    const std::unique_ptr<QTemporaryFile> temp = makeTemporary(to);
    if (!temp->open()) {
        why = temp->errorString();
        return false;
    }
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = source.read(buffer, sizeof buffer);
        if (n < 0) {
            why = source.errorString();
            return false;
        }
        if (n == 0)
            break;
        if (temp->write(buffer, n) != n) {
            why = temp->errorString();
            return false;
        }
    }
    if (!temp->flush()) {
        why = temp->errorString();
        return false;
    }
    return commitTemporary(*temp, to, why);
}

QString journalOf(const QString &path) { return path + QStringLiteral("-journal"); }

// The first name from stem that neither a file nor a journal takes: a stray journal under the
// name would be taken for the moved file's own and rolled into it at the next open.
QString freeName(const QString &stem)
{
    for (int n = 1;; ++n) {
        QString candidate = stem + (n == 1 ? QString() : QStringLiteral("-%1").arg(n))
                            + QStringLiteral("-replaced.tvm");
        if (!QFileInfo::exists(candidate) && !QFileInfo::exists(journalOf(candidate)))
            return candidate;
    }
}

}  // namespace

Backups::Backups(const QString &folder) : m_folder(QDir::cleanPath(folder)) {}

QString Backups::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/backups");
}

QString Backups::folder() const { return m_folder; }

bool Backups::makeFolder(Result &result) const
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(encoded(m_folder).toStdString()), ec);
    if (QFileInfo(m_folder).isDir())
        return true;
    result.ok = false;
    result.error = QStringLiteral("The backup folder %1 could not be made: %2")
                       .arg(QDir::toNativeSeparators(m_folder),
                            ec ? QString::fromLocal8Bit(ec.message().c_str()) : systemReason(ENOTDIR));
    return false;
}

Backups::Result Backups::beforeWrite(const QString &teamFile, QDate today)
{
    Result result;
    const QFileInfo team(teamFile);
    // A team file about to be made has nothing in it to keep yet.
    if (!team.exists())
        return result;
    result.path = m_folder + QLatin1Char('/') + team.completeBaseName() + QLatin1Char('-')
                  + today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".tvm");
    if (QFileInfo::exists(result.path) || !makeFolder(result))
        return result;
    QString why;
    if (!copyDatabase(team.absoluteFilePath(), result.path, why)) {
        result.ok = false;
        result.error =
            QStringLiteral("The daily backup of %1 could not be made: %2").arg(team.fileName(), why);
        return result;
    }
    result.made = true;
    // Today's copy stays even when the clock was set back and it sorts below the ten; a copy
    // that cannot be removed is tried again on the next day's first write.
    const QStringList copies = copiesOf(teamFile);
    for (qsizetype i = keptCopies; i < copies.size(); ++i) {
        if (copies[i] != result.path)
            QFile::remove(copies[i]);
    }
    return result;
}

Backups::Result Backups::moveAside(const QString &existingFile, const QDateTime &now)
{
    Result result;
    const QFileInfo old(existingFile);
    if (!old.exists() || !makeFolder(result))
        return result;
    const QString from = old.absoluteFilePath();
    const bool hasJournal = QFileInfo::exists(journalOf(from));
    result.path = freeName(m_folder + QLatin1Char('/') + old.completeBaseName() + QLatin1Char('-')
                           + now.toString(QStringLiteral("yyyy-MM-dd-HHmmss")));
    const auto fail = [&](const QString &why) {
        result.ok = false;
        result.error =
            QStringLiteral("%1 could not be moved to the backup folder: %2").arg(old.fileName(), why);
        return result;
    };
    // The file goes before its journal: should anything stop in between, a journal left under
    // the old name is one SQLite ignores, since no file stands beside it. When the journal
    // cannot follow, the file goes back, so the caller finds the original where it was.
    if (::rename(encoded(from).constData(), encoded(result.path).constData()) == 0) {
        if (hasJournal
            && ::rename(encoded(journalOf(from)).constData(), encoded(journalOf(result.path)).constData())
                   != 0) {
            const int err = errno;
            if (::rename(encoded(result.path).constData(), encoded(from).constData()) != 0)
                result.made = true;  // the file is in the backup folder, its journal is not
            return fail(systemReason(err));
        }
        result.made = true;
    } else if (errno == EXDEV) {
        // At the new place the journal goes first, so the file appears with it; the original
        // stays until both copies are whole.
        QString why;
        if ((hasJournal && !copyFile(journalOf(from), journalOf(result.path), why))
            || !copyFile(from, result.path, why)) {
            if (hasJournal)
                QFile::remove(journalOf(result.path));
            return fail(why);
        }
        if (::unlink(encoded(from).constData()) != 0) {
            const int err = errno;
            QFile::remove(result.path);
            if (hasJournal)
                QFile::remove(journalOf(result.path));
            return fail(systemReason(err));
        }
        result.made = true;
        if (hasJournal)
            ::unlink(encoded(journalOf(from)).constData());
    } else {
        return fail(systemReason(errno));
    }
    syncFolder(m_folder);
    syncFolder(old.absolutePath());
    return result;
}

QStringList Backups::copiesOf(const QString &teamFile) const
{
    const QRegularExpression daily(
        QRegularExpression::anchoredPattern(QRegularExpression::escape(QFileInfo(teamFile).completeBaseName())
                                            + QStringLiteral("-\\d{4}-\\d{2}-\\d{2}\\.tvm")));
    QStringList copies;
    // The fixed-width date in the name makes name order date order.
    const QDir dir(m_folder);
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name | QDir::Reversed)) {
        if (daily.match(name).hasMatch())
            copies << dir.filePath(name);
    }
    return copies;
}

}  // namespace tvm
