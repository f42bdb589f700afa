#include "ExportOutput.h"

#include "core/KeyedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <utility>
#include <vector>

namespace tvm {

namespace {

// As many links as the system itself follows in one path.
constexpr int kMaxLinks = 40;

// Whether the program was started with a standard output, looked at before main() opens
// anything: where it was closed, the first file opened takes its number, and "-" would
// write into that.
const bool kStandardOutputGiven = ::fcntl(STDOUT_FILENO, F_GETFD) != -1;

QByteArray nativeName(const QString &path) { return QFile::encodeName(path); }

// write() to a pipe, a FIFO or a device, waiting out signals; where the reader is gone it
// fails with EPIPE (or is cut short) and leaves no SIGPIPE behind, which would end the whole program (the
// window's too). The signal is thread-directed: blocked here, it stays pending on this
// thread and is taken.
ssize_t writeSome(int fd, const char *data, std::size_t n)
{
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigset_t old;
    sigset_t pending;
    sigemptyset(&pending);
    const bool masked = ::pthread_sigmask(SIG_BLOCK, &pipe, &old) == 0;
    const bool pendingBefore = masked && ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    ssize_t done = 0;
    do
        done = ::write(fd, data, n);
    while (done < 0 && errno == EINTR);
    const int error = errno;
    if (masked) {
        // The signal comes with EPIPE, and also with a write cut short when the reader left
        // midway (the bytes written are returned; the next write gives EPIPE).
        sigset_t after;
        sigemptyset(&after);
        if (!pendingBefore && ::sigpending(&after) == 0 && sigismember(&after, SIGPIPE) == 1) {
            const timespec now{};
            while (::sigtimedwait(&pipe, nullptr, &now) < 0 && errno == EINTR) {
            }
        }
        (void)::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    }
    errno = error;
    return done;
}

// fsync() of a device, a pipe or a terminal fails as not applicable; that is no loss.
bool notApplicable(int error) { return error == EINVAL || error == EROFS || error == ENOTSUP; }

}  // namespace

ExportOutput::ExportOutput(QString out) : m_out(std::move(out)) {}

ExportOutput::~ExportOutput()
{
    if (m_fd >= 0)
        (void)::close(m_fd);  // only after a failure, which was reported
    if (!m_temp.isEmpty())
        (void)::unlink(nativeName(m_temp).constData());
}

void ExportOutput::releaseWaitingReader(const QString &out)
{
    struct stat st
    {
    };
    if (isStandardOutput(out) || ::stat(nativeName(out).constData(), &st) != 0 || !S_ISFIFO(st.st_mode))
        return;
    // Without a reader the open fails, and there is nothing to do.
    const int release = ::open(nativeName(out).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (release >= 0)
        (void)::close(release);
}

QString ExportOutput::shownName(const QString &out)
{
    return isStandardOutput(out) ? QStringLiteral("standard output") : out;
}

QString ExportOutput::failure(int error) const
{
    return shownName(m_out) + QStringLiteral(": ")
           + (error != 0 ? qt_error_string(error) : QStringLiteral("the system gave no reason"));
}

bool ExportOutput::open(QString &why)
{
    if (isStandardOutput(m_out)) {
        m_kind = Kind::StandardOutput;
        if (!kStandardOutputGiven) {
            why = failure(EBADF);
            return false;
        }
        return openSpool(why);
    }
    struct stat st
    {
    };
    const bool exists = ::stat(nativeName(m_out).constData(), &st) == 0;
    const int lookedUp = errno;
    if (exists && S_ISDIR(st.st_mode)) {
        why = m_out + QStringLiteral(" is a folder");
        return false;
    }
    if (m_out.endsWith(QLatin1Char('/'))) {
        why = m_out + QStringLiteral(" names a folder, not a file");
        return false;
    }
    if (!exists) {
        if (lookedUp != ENOENT) {
            why = failure(lookedUp);
            return false;
        }
        return openFile(why);  // a new file, or the file a dangling link names
    }
    if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) {
        m_kind = Kind::Stream;
        if (::access(nativeName(m_out).constData(), W_OK) != 0) {  // told before the work, not after
            why = failure(errno);
            return false;
        }
        return openSpool(why);
    }
    if (S_ISBLK(st.st_mode)) {
        why = m_out + QStringLiteral(" is a disk device and is not written to");
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = m_out + QStringLiteral(" is not a file and is not written to");
        return false;
    }
    return openFile(why);
}

bool ExportOutput::openSpool(QString &why)
{
    // The temporary folder is "" where TMPDIR names none, and the spool must not land in the
    // root folder then.
    m_spoolFolder = QDir::tempPath();
    if (m_spoolFolder.isEmpty()) {
        why = shownName(m_out) + QStringLiteral(": the temporary folder ") + qEnvironmentVariable("TMPDIR")
              + QStringLiteral(" does not exist");
        return false;
    }
    QByteArray name = QFile::encodeName(m_spoolFolder + QStringLiteral("/tavimar-XXXXXX"));
    m_fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (m_fd < 0) {
        why = spoolFailure(errno);
        return false;
    }
    m_temp = QFile::decodeName(name);
    return true;
}

QString ExportOutput::spoolFailure(int error) const
{
    return shownName(m_out) + QStringLiteral(": the temporary folder ") + m_spoolFolder + QStringLiteral(": ")
           + (error != 0 ? qt_error_string(error) : QStringLiteral("the system gave no reason"));
}

// The spool's bytes through to standard output, the FIFO or the device, written straight
// there: opened for writing (a FIFO's open waits here for its reader, as any writer of it
// does), never replaced.
bool ExportOutput::copyThrough(QString &why)
{
    int out = -1;
    if (m_kind == Kind::StandardOutput) {
        // A copy of its own, so that closing it reports what the last close of a file
        // reports (a network file's late write error), and standard output stays.
        out = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    } else {
        do
            out = ::open(nativeName(m_out).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        while (out < 0 && errno == EINTR);
    }
    if (out < 0) {
        why = failure(errno);
        return false;
    }
    struct stat st
    {
    };
    bool copied = true;
    if (m_kind == Kind::Stream
        && (::fstat(out, &st) != 0 || (!S_ISFIFO(st.st_mode) && !S_ISCHR(st.st_mode)))) {
        why = m_out + QStringLiteral(" changed while the export was made");  // replaced meanwhile
        copied = false;
    }
    std::vector<char> piece(std::size_t{1} << 20);
    for (off_t at = 0; copied;) {
        const ssize_t n = ::pread(m_fd, piece.data(), piece.size(), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            why = spoolFailure(errno);
            copied = false;
        }
        if (n <= 0)
            break;
        for (ssize_t done = 0; copied && done < n;) {
            const ssize_t wrote = writeSome(out, piece.data() + done, static_cast<std::size_t>(n - done));
            if (wrote < 0) {
                why = failure(errno);
                copied = false;
                break;
            }
            done += wrote;
        }
        at += n;
    }
    if (copied && ::fsync(out) != 0 && !notApplicable(errno)) {
        why = failure(errno);
        copied = false;
    }
    if (::close(out) != 0 && copied) {
        why = failure(errno);
        copied = false;
    }
    return copied;
}

bool ExportOutput::openFile(QString &why)
{
    m_kind = Kind::File;
    // Through every link to the file at its end: the new file goes there and the links stay,
    // each step as the program's Save As takes it.
    QString target = QFileInfo(m_out).absoluteFilePath();
    for (int hops = 0; QFileInfo(target).isSymLink(); ++hops) {
        if (hops == kMaxLinks) {
            why = failure(ELOOP);
            return false;
        }
        target = replacedFile(target);
    }
    const QString folder = QFileInfo(target).absolutePath();
    struct stat st
    {
    };
    if (::stat(nativeName(folder).constData(), &st) != 0) {
        why = errno == ENOENT
                  ? m_out + QStringLiteral(": the folder ") + folder + QStringLiteral(" does not exist")
                  : failure(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        why = failure(ENOTDIR);
        return false;
    }
    const bool replacing = ::stat(nativeName(target).constData(), &st) == 0;
    // The rename would get past a protection the file's owner set (as Save As holds too).
    if (replacing && writeProtected(target)) {
        why = m_out + QStringLiteral(" is write-protected and is not replaced");
        return false;
    }
    for (int attempt = 0; m_fd < 0; ++attempt) {
        m_temp = target
                 + QStringLiteral(".%1.new").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                 QLatin1Char('0'));
        m_fd = ::open(nativeName(m_temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0 && (errno != EEXIST || attempt == 100)) {
            why = failure(errno);
            m_temp.clear();
            return false;
        }
    }
    m_target = target;
    // A replaced file keeps its permissions; a new one has those any new file gets.
    if (replacing && ::fchmod(m_fd, st.st_mode & 07777) != 0) {
        why = failure(errno);
        return false;
    }
    return true;
}

bool ExportOutput::write(const char *data, std::size_t n, QString &why)
{
    while (n > 0) {
        ssize_t done = 0;
        do
            done = ::write(m_fd, data, n);
        while (done < 0 && errno == EINTR);
        if (done < 0) {
            why = m_kind == Kind::File ? failure(errno) : spoolFailure(errno);
            return false;
        }
        data += done;
        n -= static_cast<std::size_t>(done);
    }
    return true;
}

void ExportOutput::startWriteback(std::size_t from, std::size_t n)
{
#ifdef __linux__
    // Only a head start for the disk: should the system refuse it, the commit's flush still
    // puts everything there, so the refusal just ends the asking.
    if (m_kind == Kind::File && m_writeback
        && ::sync_file_range(m_fd, static_cast<off_t>(from), static_cast<off_t>(n), SYNC_FILE_RANGE_WRITE)
               != 0)
        m_writeback = false;
#else
    (void)from;
    (void)n;
#endif
}

bool ExportOutput::commit(QString &why)
{
    if (m_kind != Kind::File) {
        const bool copied = copyThrough(why);
        (void)::close(std::exchange(m_fd, -1));  // the spool, removed with the object
        return copied;
    }
    if (::fsync(m_fd) != 0) {
        why = failure(errno);
        return false;
    }
    if (::close(std::exchange(m_fd, -1)) != 0) {
        why = failure(errno);
        return false;
    }
    if (::rename(nativeName(m_temp).constData(), nativeName(m_target).constData()) != 0) {
        why = failure(errno);
        return false;
    }
    m_temp.clear();
    // The new name on the disk too, so that a power cut does not bring the old file back. A
    // folder this user may not read cannot be asked; one that cannot keep the name is told.
    const int dir = ::open(nativeName(QFileInfo(m_target).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return true;
    const bool synced = ::fsync(dir) == 0 || notApplicable(errno);
    const int error = errno;
    if (::close(dir) != 0 || !synced) {
        why = failure(synced ? errno : error);
        return false;
    }
    return true;
}

}  // namespace tvm
