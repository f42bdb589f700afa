#include "Backups.h"

#include "TeamFile.h"

#include "core/Fd.h"
#include "core/KeyedFile.h"
#include "core/SqliteConnection.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tvm {

namespace {

constexpr int keptCopies = 10;
// Today's names after the first: -2 to -99. A day whose names are all taken by things that
// are not copies is one to tell the coach of, not to search on.
constexpr int namesPerDay = 99;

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

QString journalOf(const QString &path) { return path + QStringLiteral("-journal"); }

// Anything under the name, a dangling link too, or a journal beside it: SQLite would play a
// stray journal into a copy opened under that name later. A name that cannot be looked at
// counts as taken.
bool nameTaken(const QString &path)
{
    struct stat st
    {
    };
    for (const QString &name : {path, journalOf(path)}) {
        if (::lstat(encoded(name).constData(), &st) == 0 || errno != ENOENT)
            return true;
    }
    return false;
}

// Renames from to to unless something has that name: what came there meanwhile (a folder, a
// link, a file) is never replaced, EEXIST then. A file system without RENAME_NOREPLACE gets
// the look before a plain rename. 0 when done, else the errno.
int renameNoReplace(const QString &from, const QString &to)
{
    const QByteArray source = encoded(from);
    const QByteArray target = encoded(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    struct stat st
    {
    };
    if (::lstat(target.constData(), &st) == 0 || errno != ENOENT)
        return EEXIST;
    return ::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
}

// Puts a synced temporary file under its name, never over anything there: 0 when done, else
// the errno (EEXIST when the name is taken), the temporary file left to be thrown away.
int placeTemporary(QTemporaryFile &temp, const QString &target)
{
    if (const int err = renameNoReplace(temp.fileName(), target))
        return err;
    temp.setAutoRemove(false);
    syncFolder(QFileInfo(target).absolutePath());
    return 0;
}

// Synced first, so the name never points at a copy that a power cut could leave half written.
bool syncTemporary(QTemporaryFile &temp, QString &why)
{
    if (::fsync(temp.handle()) == 0)
        return true;
    why = systemReason(errno);
    return false;
}

// A regular file, not a link, that begins as a team file does: the SQLite header with the
// team file's application id. Only such a file under a copy's name is taken for a copy of
// ours, counted among the ten and ever removed; a folder, a link or a file of the coach's
// own under the name is left alone. Opened without blocking, so a FIFO cannot hang it.
bool holdsTeamFile(const QString &path)
{
    sqlite::Fd fd(::open(encoded(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st
    {
    };
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    constexpr int headerBytes = 72;  // the application id is the big-endian word at 68
    char header[headerBytes];
    qsizetype got = 0;
    while (got < headerBytes) {
        const ssize_t n = ::read(fd.get(), header + got, static_cast<std::size_t>(headerBytes - got));
        if (n <= 0)
            return false;
        got += n;
    }
    static const std::int32_t applicationId = teamFileLayout().applicationId;
    return std::memcmp(header, "SQLite format 3", 16) == 0
           && qFromBigEndian<std::int32_t>(header + 68) == applicationId;
}

struct DailyCopy
{
    QString path;
    QDate day;
    int n = 1;  // 1 for the day's first name, else the -N it took
};

// The copies whose names begin with stem (<folder>/<base>-<tag>-), newest first.
std::vector<DailyCopy> dailyCopies(const QString &stem)
{
    const QFileInfo s(stem);
    const QRegularExpression daily(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(s.fileName())
        + QStringLiteral("(\\d{4}-\\d{2}-\\d{2})(?:-([1-9]\\d?))?\\.tvm")));
    std::vector<DailyCopy> copies;
    const QDir dir(s.absolutePath());
    for (const QString &name : dir.entryList(QDir::Files | QDir::NoSymLinks | QDir::Hidden)) {
        const QRegularExpressionMatch m = daily.match(name);
        if (!m.hasMatch())
            continue;
        const QDate day = QDate::fromString(m.captured(1), Qt::ISODate);
        if (!day.isValid() || !holdsTeamFile(dir.filePath(name)))
            continue;
        copies.push_back({dir.filePath(name), day, m.captured(2).isEmpty() ? 1 : m.captured(2).toInt()});
    }
    std::sort(copies.begin(), copies.end(), [](const DailyCopy &a, const DailyCopy &b) {
        return a.day != b.day ? a.day > b.day : a.n > b.n;
    });
    return copies;
}

// A consistent copy of the database at from, through SQLite's backup API over a read-only
// connection of its own: the program keeps the file open read/write, and a transaction it has
// not committed stays out of the copy. The copy goes into temp, open and empty, and is synced.
bool copyDatabase(const QString &from, QTemporaryFile &temp, QString &why)
{
    // Both connections close inside, before the temporary file's own descriptor does.
    return sqlite::copyDatabase(encoded(from), encoded(temp.fileName()), kLockWaitMs, why)
           && syncTemporary(temp, why);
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
    if (!temp->flush() || !syncTemporary(*temp, why)) {
        if (why.isEmpty())
            why = temp->errorString();
        return false;
    }
    if (const int err = placeTemporary(*temp, to)) {
        why = systemReason(err);
        return false;
    }
    return true;
}

// The first name from stem that nothing takes, not even a journal: a stray journal under the
// name would be taken for the moved file's own and rolled into it at the next open.
QString freeName(const QString &stem)
{
    for (int n = 1;; ++n) {
        QString candidate = stem + (n == 1 ? QString() : QStringLiteral("-%1").arg(n))
                            + QStringLiteral("-replaced.tvm");
        if (!nameTaken(candidate))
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

namespace {

// The team file's own path, links and relative names resolved, or the absolute path of one
// that does not exist.
QString canonicalOf(const QString &teamFile)
{
    const QFileInfo info(teamFile);
    const QString path = info.canonicalFilePath();
    return path.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : path;
}

}  // namespace

QString Backups::pathTag(const QString &teamFile)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(QFile::encodeName(canonicalOf(teamFile)), QCryptographicHash::Sha256)
            .toHex()
            .left(8));
}

// A copy is named after the file it keeps, so one reached through a link is named as itself.
QString Backups::dailyStem(const QString &teamFile) const
{
    return m_folder + QLatin1Char('/') + QFileInfo(canonicalOf(teamFile)).completeBaseName()
           + QLatin1Char('-') + pathTag(teamFile) + QLatin1Char('-');
}

Backups::Result Backups::beforeWrite(const QString &teamFile, QDate today)
{
    Result result;
    const QFileInfo team(teamFile);
    // A team file about to be made has nothing in it to keep yet.
    if (!team.exists())
        return result;
    const QString stem = dailyStem(teamFile);
    const QString day = stem + today.toString(QStringLiteral("yyyy-MM-dd"));
    result.path = day + QStringLiteral(".tvm");
    // Today's copy may stand under a later name of the day, when the first was taken.
    for (const DailyCopy &copy : dailyCopies(stem)) {
        if (copy.day == today) {
            result.path = copy.path;
            return result;
        }
    }
    if (!makeFolder(result))
        return result;
    const auto fail = [&](const QString &why) {
        result.ok = false;
        result.error =
            QStringLiteral("The daily backup of %1 could not be made: %2").arg(team.fileName(), why);
        return result;
    };
    // The copy is made once, at the first free name; a name taken between the look and the
    // rename sends it on to the next.
    std::unique_ptr<QTemporaryFile> temp;
    for (int n = 1; n <= namesPerDay && !result.made; ++n) {
        const QString name = n == 1 ? result.path : day + QStringLiteral("-%1.tvm").arg(n);
        if (nameTaken(name))
            continue;
        if (!temp) {
            temp = makeTemporary(name);
            if (!temp->open())
                return fail(temp->errorString());
            QString why;
            if (!copyDatabase(team.absoluteFilePath(), *temp, why))
                return fail(why);
        }
        const int err = placeTemporary(*temp, name);
        if (err != 0 && err != EEXIST)
            return fail(systemReason(err));
        if (err == 0) {
            result.path = name;
            result.made = true;
        }
    }
    if (!result.made) {
        return fail(QStringLiteral("%1 and the next %2 names for today's copy are taken by files or folders "
                                   "that are not backup copies")
                        .arg(QDir::toNativeSeparators(result.path))
                        .arg(namesPerDay - 1));
    }
    // Today's copy stays even when the clock was set back and it sorts below the ten; a copy
    // that cannot be removed is tried again on the next day's first write.
    const std::vector<DailyCopy> copies = dailyCopies(stem);
    for (std::size_t i = keptCopies; i < copies.size(); ++i) {
        if (copies[i].path != result.path)
            QFile::remove(copies[i].path);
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
    QStringList paths;
    for (const DailyCopy &copy : dailyCopies(dailyStem(teamFile)))
        paths << copy.path;
    return paths;
}

}  // namespace tvm
