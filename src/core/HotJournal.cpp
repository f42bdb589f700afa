#include "HotJournal.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tvm::journal {

namespace {

using sqlite::Fd;

// SQLite's lock bytes (its file format's locking protocol), and the journal header's magic.
constexpr off_t kPendingByte = 0x40000000;
constexpr off_t kReservedByte = kPendingByte + 1;
constexpr off_t kSharedFirst = kPendingByte + 2;
constexpr off_t kSharedSize = 510;
constexpr unsigned char kJournalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
// The header's write and read versions: 1 for a rollback journal, 2 for a write-ahead log.
constexpr int kWriteVersionAt = 18;
constexpr int kReadVersionAt = 19;
constexpr char kWalVersion = 2;
constexpr std::size_t kCopyChunk = 1 << 20;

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

// SQLite's SHARED lock on the file's descriptor, as its readers take it: through PENDING, so
// that a writer waiting for its EXCLUSIVE lock goes first. Released when the descriptor closes.
bool lockShared(int fd, int &why)
{
    struct flock lock
    {
    };
    lock.l_whence = SEEK_SET;
    lock.l_type = F_RDLCK;
    lock.l_start = kPendingByte;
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
// is its own, not a hot one. A lock that cannot be asked about counts as held.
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

// A journal that ends in the magic names a super-journal just before it (SQLite looks for that
// record at the end only). Any journal ending so is taken as naming one.
bool endsInSuperJournal(int journal, std::int64_t size, bool &names)
{
    names = false;
    if (size < 16)
        return true;
    unsigned char tail[sizeof kJournalMagic] = {};
    if (!readAt(journal, tail, sizeof tail, size - std::int64_t(sizeof tail)))
        return false;
    names = std::memcmp(tail, kJournalMagic, sizeof tail) == 0;
    return true;
}

bool writeAll(int to, const char *bytes, std::size_t n, int &why)
{
    while (n > 0) {
        const ssize_t w = ::write(to, bytes, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            why = w < 0 ? errno : ENOSPC;
            return false;
        }
        bytes += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// size bytes of from into a new file at path; done counts the bytes copied over both files.
Copy copyOne(int from, std::int64_t size, const QString &path,
             const std::function<bool(std::int64_t bytes)> &progress, std::int64_t &done, int &why)
{
    const int to = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (to < 0) {
        why = errno;
        return Copy::Failed;
    }
    std::vector<char> buffer(kCopyChunk);
    Copy copied = Copy::Done;
    for (std::int64_t at = 0; copied == Copy::Done && at < size;) {
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(size - at, std::int64_t(kCopyChunk)));
        if (!readAt(from, buffer.data(), n, at)) {
            why = errno;
            copied = Copy::Failed;
        } else if (!writeAll(to, buffer.data(), n, why)) {
            copied = Copy::Failed;
        } else {
            at += std::int64_t(n);
            done += std::int64_t(n);
            if (progress && !progress(done))
                copied = Copy::Cancelled;
        }
    }
    // A full disk may show only when the written pages are flushed.
    if (::close(to) != 0 && copied == Copy::Done) {
        why = errno;
        copied = Copy::Failed;
    }
    return copied;
}

}  // namespace

QString journalOf(const QString &file) { return file + QStringLiteral("-journal"); }

QString walOf(const QString &file) { return file + QStringLiteral("-wal"); }

bool readAt(int fd, void *to, std::size_t n, std::int64_t at)
{
    auto *bytes = static_cast<char *>(to);
    while (n > 0) {
        const ssize_t got = ::pread(fd, bytes, n, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got == 0)
                errno = EIO;
            return false;
        }
        bytes += got;
        n -= static_cast<std::size_t>(got);
        at += got;
    }
    return true;
}

bool headerSaysWal(const QByteArray &header)
{
    return header.size() > kReadVersionAt
           && (header.at(kWriteVersionAt) == kWalVersion || header.at(kReadVersionAt) == kWalVersion);
}

// SQLite's own test for a hot journal, made under its SHARED lock: a journal beside a file that
// is not empty, the journal's first byte not zero, and no writer holding RESERVED.
bool inspect(const QString &path, Look &out, Step &failedAt, int &why)
{
    out = Look{};
    // SQLite follows symbolic links to the real file and keeps its journal beside that.
    const QString real = QFileInfo(path).canonicalFilePath();
    out.file = real.isEmpty() ? path : real;
    struct stat st
    {
    };
    out.fd = openRegular(out.file, st);
    if (!out.fd.valid()) {
        failedAt = Step::File;
        why = errno;
        return false;
    }
    out.fileBytes = st.st_size;
    out.header.resize(static_cast<qsizetype>(std::min<std::int64_t>(out.fileBytes, kHeaderBytes)));
    if (!readAt(out.fd.get(), out.header.data(), static_cast<std::size_t>(out.header.size()), 0)) {
        failedAt = Step::File;
        why = errno;
        return false;
    }
    struct stat ws
    {
    };
    out.walBeside = ::lstat(QFile::encodeName(walOf(out.file)).constData(), &ws) == 0;

    struct stat js
    {
    };
    out.journal = openRegular(journalOf(out.file), js);
    if (!out.journal.valid()) {
        if (errno == ENOENT)
            return true;  // no journal: nothing to play back
        failedAt = Step::Journal;
        why = errno;
        return false;
    }
    out.journalBytes = js.st_size;
    if (!lockShared(out.fd.get(), why)) {
        failedAt = Step::Lock;
        return false;
    }
    if (out.fileBytes == 0 || out.journalBytes == 0 || reservedElsewhere(out.fd.get()))
        return true;
    unsigned char first = 0;
    bool names = false;
    if (!readAt(out.journal.get(), &first, 1, 0)
        || !endsInSuperJournal(out.journal.get(), out.journalBytes, names)) {
        failedAt = Step::Journal;
        why = errno;
        return false;
    }
    if (first != 0)
        out.state = names ? State::NamesSuperJournal : State::Hot;
    return true;
}

Copy copyFileAndJournal(const Look &look, const QString &path,
                        const std::function<bool(std::int64_t bytes)> &progress, int &why)
{
    std::int64_t done = 0;
    Copy copied = copyOne(look.fd.get(), look.fileBytes, path, progress, done, why);
    if (copied == Copy::Done)
        copied = copyOne(look.journal.get(), look.journalBytes, journalOf(path), progress, done, why);
    if (copied != Copy::Done)
        return copied;
    // Both were read under the lock; sizes that changed all the same mean a writer ignored it.
    struct stat st
    {
    };
    struct stat js
    {
    };
    if (::fstat(look.fd.get(), &st) != 0 || ::fstat(look.journal.get(), &js) != 0
        || st.st_size != look.fileBytes || js.st_size != look.journalBytes)
        return Copy::Changed;
    return Copy::Done;
}

}  // namespace tvm::journal
