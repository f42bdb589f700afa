#include "KeyedFilePosix.h"

#include "KeyedFileImpl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tvm {

namespace sqlite {
void Fd::reset()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
}  // namespace sqlite

using sqlite::Fd;

namespace {

// A rename is on disk only once the folder that holds the name is: without this a power cut
// right after a new team file or a Save As copy was reported done could leave no file at all.
void syncFolderOf(const QString &path)
{
    Fd folder(::open(pathBytes(QFileInfo(path).absolutePath()).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid())
        ::fsync(folder.get());
}

}  // namespace

std::string pathBytes(const QString &path) { return QFile::encodeName(path).toStdString(); }

bool noWriteBits(const struct stat &st) { return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

// A writer that denies anything to others holds the lock exclusively, a writer that shares
// holds it shared (so a denying writer cannot come in), a sharing reader holds nothing.
int lockFor(int mode)
{
    const int access = mode & 0x0F;
    const int share = mode & 0xF0;
    const bool writes = access != OpenMode::ReadOnly;
    if (share == OpenMode::DenyNone)
        return writes ? LOCK_SH : 0;
    if (share == 0x00 && !writes)
        return 0;
    return LOCK_EX;
}

void setErrno(ErrorState &error, int e) { error.setDriver(QString::fromLocal8Bit(std::strerror(e)), e); }

QString freshTempBeside(const QString &final)
{
    QString temp = final + QStringLiteral(".%1.new").arg(::getpid());
    ::unlink(pathBytes(temp).c_str());
    return temp;
}

int moveIntoPlace(const QString &temp, const QString &final)
{
    const std::string tempPath = pathBytes(temp);
    ::unlink(pathBytes(final + QStringLiteral("-journal")).c_str());
    if (::rename(tempPath.c_str(), pathBytes(final).c_str()) != 0) {
        const int e = errno;
        ::unlink(tempPath.c_str());
        return e;
    }
    syncFolderOf(final);
    return 0;
}

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    const QString firstCanon = first.canonicalFilePath();
    const QString secondCanon = second.exists() ? second.canonicalFilePath()
                                                : QDir(second.absolutePath()).canonicalPath()
                                                      + QLatin1Char('/') + second.fileName();
    if (!firstCanon.isEmpty() && firstCanon == secondCanon)
        return true;
    struct stat x
    {
    };
    struct stat y
    {
    };
    return ::stat(pathBytes(a).c_str(), &x) == 0 && ::stat(pathBytes(b).c_str(), &y) == 0
           && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

int syncFile(const QString &path)
{
    Fd out(::open(pathBytes(path).c_str(), O_RDONLY | O_CLOEXEC));
    if (!out.valid() || ::fsync(out.get()) != 0)
        return errno;
    return 0;
}

QString replacedFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return QFileInfo(info.symLinkTarget()).absoluteFilePath();
    return info.absoluteFilePath();
}

bool writeProtected(const QString &path)
{
    struct stat st
    {
    };
    const QByteArray p = QFile::encodeName(path);
    if (::stat(p.constData(), &st) != 0)
        return false;
    return noWriteBits(st) || ::access(p.constData(), W_OK) != 0;
}

bool KeyedFile::Impl::findFile(const QString &path, struct stat &st)
{
    if (path.isEmpty()) {
        error.set(Error::FileNotFound);
        return false;
    }
    if (::stat(pathBytes(path).c_str(), &st) != 0) {
        error.set(errno == EACCES ? Error::AccessDenied : Error::FileNotFound);
        return false;
    }
    return true;
}

bool KeyedFile::Impl::findTeamFile(const QString &path, struct stat &st)
{
    if (!findFile(path, st))
        return false;
    // A folder, a FIFO or a device is no team file; nothing opens it for reading.
    if (!S_ISREG(st.st_mode)) {
        error.set(Error::BadRecordDeclaration, ErrorCause::NotTeamFile);
        return false;
    }
    return true;
}

// Error 5 when another opener holds a conflicting lock.
Fd KeyedFile::Impl::takeLock(const QString &path, int lockType)
{
    if (lockType == 0)
        return Fd();
    // Never blocks: a FIFO or a device under a team file's name would hang a plain open.
    Fd fd(::open(pathBytes(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) {
        error.set(errno == ENOENT ? Error::FileNotFound : Error::AccessDenied);
        return Fd();
    }
    struct stat st
    {
    };
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error.set(Error::BadRecordDeclaration, ErrorCause::NotTeamFile);
        return Fd();
    }
    if (::flock(fd.get(), lockType | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            error.set(Error::AccessDenied, ErrorCause::HeldByAnotherCopy);
        else
            setErrno(error, errno);
        return Fd();
    }
    return fd;
}

// Someone who has the old file open must not lose it under them, so it is held exclusively
// until the new one is in its place.
bool KeyedFile::Impl::claimTarget(const QString &path, QString &final, Fd &held)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.absoluteDir().exists()) {
        error.set(Error::PathNotFound);
        return false;
    }
    if (info.isDir()) {
        error.set(Error::AccessDenied);
        return false;
    }
    final = replacedFile(path);
    if (!QFileInfo::exists(final))
        return true;
    if (writeProtected(final)) {
        error.set(Error::AccessDenied, ErrorCause::ReadOnly);
        return false;
    }
    held = takeLock(final, LOCK_EX);
    return held.valid();
}

}  // namespace tvm
