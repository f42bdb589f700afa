#include "PageFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <algorithm>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

namespace tvm {

namespace {

const QString kOwnerFile = QStringLiteral(".tvm-owner");

// The folders of this process, for removeAll(); the report runs on the GUI thread only.
std::vector<PageFolder *> &liveFolders()
{
    static std::vector<PageFolder *> folders;
    return folders;
}

QByteArray hostName() { return QSysInfo::machineHostName().toUtf8(); }

// The owner file is locked under a name of its own and only then renamed to the name others
// look for, so no other run ever finds it unlocked while this one lives. The file holds the
// machine's name: a lock on a temporary folder shared over the network need not reach the
// machine that holds it.
int lockOwnerFile(const QString &folder)
{
    const QByteArray fresh = QFile::encodeName(folder + QStringLiteral("/.tvm-owner-new"));
    const int fd = ::open(fresh.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    const QByteArray host = hostName();
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::write(fd, host.constData(), host.size()) != host.size()
        || ::rename(fresh.constData(), QFile::encodeName(folder + QLatin1Char('/') + kOwnerFile).constData())
               != 0) {
        ::unlink(fresh.constData());
        ::close(fd);
        return -1;
    }
    return fd;
}

// True when folder is a page folder of this user on this machine whose owner is gone; the
// owner file's lock is then held through fd, which the caller closes after the removal.
bool ownerIsGone(const QFileInfo &folder, int &fd)
{
    fd = -1;
    if (folder.isSymLink() || !folder.isDir() || folder.ownerId() != ::geteuid())
        return false;
    const QByteArray owner = QFile::encodeName(folder.filePath() + QLatin1Char('/') + kOwnerFile);
    fd = ::open(owner.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;  // not made by this program, or by a run from before the owner file
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return false;  // a living run holds it (or the lock cannot be had: leave it)
    char host[256];
    const ssize_t got = ::read(fd, host, sizeof host);
    return got >= 0 && QByteArray(host, static_cast<int>(got)) == hostName();
}

}  // namespace

PageFolder::PageFolder(const QString &base)
{
    QByteArray name = QFile::encodeName(base + QStringLiteral("/tvm-report-XXXXXX"));
    if (::mkdtemp(name.data()) == nullptr)
        return;
    m_path = QFile::decodeName(name);
    // Without an owner file the folder still takes pages; it is only never taken for stale.
    m_lockFd = lockOwnerFile(m_path);
    liveFolders().push_back(this);
}

PageFolder::~PageFolder() { remove(); }

void PageFolder::remove()
{
    if (m_path.isEmpty())
        return;
    std::vector<PageFolder *> &live = liveFolders();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // The lock is let go only after the folder has gone, so no one else starts on it meanwhile.
    (void)QDir(m_path).removeRecursively();
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    m_lockFd = -1;
    m_path.clear();
}

QStringList PageFolder::bases()
{
    QStringList out{QDir::tempPath(), QStringLiteral("/tmp")};
    out.removeDuplicates();
    return out;
}

void PageFolder::removeAll()
{
    while (!liveFolders().empty())
        liveFolders().back()->remove();
}

int PageFolder::removeStale()
{
    int removed = 0;
    for (const QString &base : bases()) {
        const QFileInfoList entries = QDir(base).entryInfoList(
            {QStringLiteral("tvm-report-*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QFileInfo &folder : entries) {
            int fd = -1;
            if (ownerIsGone(folder, fd) && QDir(folder.filePath()).removeRecursively())
                ++removed;
            if (fd >= 0)
                ::close(fd);
        }
    }
    return removed;
}

}  // namespace tvm
