#include "support/FaultVfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

// Why a restored power cut is the real one for a rollback-journal team file: SQLite writes
// the old pages to the journal and syncs it before it writes one page of the database, syncs
// the database before it deletes the journal, and the deletion is the commit. A crash at any
// sync therefore finds either (a) a journal never synced, which comes back absent or as its
// last synced image, beside a database whose image is still the old one, or (b) a synced hot
// journal beside whatever database image was last synced, which the next open rolls back.
// Either way a reopen sees the transaction before, never half of it. Deletion is treated as
// durable because the program asks for synchronous=EXTRA, which syncs the folder after it.
// Losing every unsynced write is the harshest of the outcomes a disk cache may give; a
// protocol that survives it does not lean on writes reaching the disk unsynced.

namespace tvm_test {

// One open file: our header, then the real VFS's file in the same allocation.
struct FaultVfs::File
{
    sqlite3_file base;
    FaultVfs *vfs;
    sqlite3_file *real;
    std::string *path;  // null for SQLite's nameless temporary files
    int flags;
};

namespace {

int kindIndex(FaultVfs::Call kind) { return static_cast<int>(kind); }

// Reads a whole open file through the real VFS, bypassing counters and faults.
bool readAll(sqlite3_file *real, QByteArray &out)
{
    sqlite3_int64 size = 0;
    if (real->pMethods->xFileSize(real, &size) != SQLITE_OK || size < 0 || size > (sqlite3_int64(1) << 30))
        return false;
    QByteArray data(static_cast<qsizetype>(size), '\0');
    if (size > 0 && real->pMethods->xRead(real, data.data(), static_cast<int>(size), 0) != SQLITE_OK)
        return false;
    out = data;
    return true;
}

}  // namespace

struct FaultVfs::Hooks
{
    // SQLite hands out szOsFile bytes aligned for 8; the real file starts at the next multiple.
    static constexpr std::size_t realOffset = (sizeof(File) + 7) & ~std::size_t(7);

    static File *file(sqlite3_file *f) { return reinterpret_cast<File *>(f); }
    static sqlite3_file *real(sqlite3_file *f) { return file(f)->real; }
    static FaultVfs *owner(sqlite3_vfs *v) { return static_cast<FaultVfs *>(v->pAppData); }

    // sqlite3_io_methods, forwarded to the real file after the gate.

    static int close(sqlite3_file *f)
    {
        File *ff = file(f);
        const int rc = ff->real->pMethods->xClose(ff->real);
        FaultVfs *vfs = ff->vfs;
        --vfs->m_openFiles;
        if (ff->path) {
            if (--vfs->m_openPaths[*ff->path] == 0)
                vfs->m_openPaths.erase(*ff->path);
            if (ff->flags & SQLITE_OPEN_DELETEONCLOSE)
                vfs->m_images.erase(*ff->path);
        }
        delete ff->path;
        ff->path = nullptr;
        return rc;
    }

    static int read(sqlite3_file *f, void *buf, int amount, sqlite3_int64 offset)
    {
        if (const int rc = file(f)->vfs->gate(Call::Read, file(f)->path))
            return rc;
        return real(f)->pMethods->xRead(real(f), buf, amount, offset);
    }

    static int write(sqlite3_file *f, const void *buf, int amount, sqlite3_int64 offset)
    {
        if (const int rc = file(f)->vfs->gate(Call::Write, file(f)->path))
            return rc;
        return real(f)->pMethods->xWrite(real(f), buf, amount, offset);
    }

    static int truncate(sqlite3_file *f, sqlite3_int64 size)
    {
        if (const int rc = file(f)->vfs->gate(Call::Truncate, file(f)->path))
            return rc;
        return real(f)->pMethods->xTruncate(real(f), size);
    }

    static int sync(sqlite3_file *f, int flags)
    {
        File *ff = file(f);
        if (const int rc = ff->vfs->gate(Call::Sync, ff->path))
            return rc;
        const int rc = ff->vfs->m_realSyncs ? ff->real->pMethods->xSync(ff->real, flags) : SQLITE_OK;
        // Every file with a name keeps its image, watched or not, so watch() may come late.
        if (rc == SQLITE_OK && ff->path) {
            Image &image = ff->vfs->m_images[*ff->path];
            if (readAll(ff->real, image.data))
                image.durable = true;
            image.openFlags = ff->flags;
        }
        return rc;
    }

    static int fileSize(sqlite3_file *f, sqlite3_int64 *size)
    {
        if (file(f)->vfs->m_crashed && file(f)->vfs->watches(file(f)->path))
            return SQLITE_IOERR;
        return real(f)->pMethods->xFileSize(real(f), size);
    }

    static int lock(sqlite3_file *f, int level)
    {
        File *ff = file(f);
        if (const int rc = ff->vfs->gate(Call::Lock, ff->path))
            return rc;
        if (ff->vfs->m_busyExclusive && level >= SQLITE_LOCK_PENDING && ff->vfs->watches(ff->path))
            return SQLITE_BUSY;
        return ff->real->pMethods->xLock(ff->real, level);
    }

    static int unlock(sqlite3_file *f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }

    static int checkReservedLock(sqlite3_file *f, int *resOut)
    {
        const int rc = file(f)->vfs->gate(Call::CheckReservedLock, file(f)->path);
        if (rc == SQLITE_BUSY) {
            // Someone else is about to write: the answer a busy fault gives here.
            *resOut = 1;
            return SQLITE_OK;
        }
        if (rc)
            return rc;
        return real(f)->pMethods->xCheckReservedLock(real(f), resOut);
    }

    static int fileControl(sqlite3_file *f, int op, void *arg)
    {
        // A size hint would grow a file on a dead machine; settings and queries pass.
        if (op == SQLITE_FCNTL_SIZE_HINT && file(f)->vfs->m_crashed && file(f)->vfs->watches(file(f)->path))
            return SQLITE_IOERR;
        return real(f)->pMethods->xFileControl(real(f), op, arg);
    }

    static int sectorSize(sqlite3_file *f) { return real(f)->pMethods->xSectorSize(real(f)); }

    static int deviceCharacteristics(sqlite3_file *f)
    {
        return real(f)->pMethods->xDeviceCharacteristics(real(f));
    }

    static bool deadFile(sqlite3_file *f)
    {
        return file(f)->vfs->m_crashed && file(f)->vfs->watches(file(f)->path);
    }

    static int shmMap(sqlite3_file *f, int page, int pageSize, int extend, void volatile **out)
    {
        if (deadFile(f))
            return SQLITE_IOERR;
        return real(f)->pMethods->xShmMap(real(f), page, pageSize, extend, out);
    }

    static int shmLock(sqlite3_file *f, int offset, int n, int flags)
    {
        if (deadFile(f) && !(flags & SQLITE_SHM_UNLOCK))
            return SQLITE_IOERR;
        return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
    }

    static void shmBarrier(sqlite3_file *f) { real(f)->pMethods->xShmBarrier(real(f)); }

    static int shmUnmap(sqlite3_file *f, int deleteFlag)
    {
        return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
    }

    static int fetch(sqlite3_file *f, sqlite3_int64 offset, int amount, void **out)
    {
        if (deadFile(f)) {
            *out = nullptr;
            return SQLITE_IOERR;
        }
        return real(f)->pMethods->xFetch(real(f), offset, amount, out);
    }

    static int unfetch(sqlite3_file *f, sqlite3_int64 offset, void *p)
    {
        return real(f)->pMethods->xUnfetch(real(f), offset, p);
    }

    // One method table per version, so SQLite sees exactly what the real file offers.
    static constexpr sqlite3_io_methods methods(int version)
    {
        return {version,
                close,
                read,
                write,
                truncate,
                sync,
                fileSize,
                lock,
                unlock,
                checkReservedLock,
                fileControl,
                sectorSize,
                deviceCharacteristics,
                version >= 2 ? shmMap : nullptr,
                version >= 2 ? shmLock : nullptr,
                version >= 2 ? shmBarrier : nullptr,
                version >= 2 ? shmUnmap : nullptr,
                version >= 3 ? fetch : nullptr,
                version >= 3 ? unfetch : nullptr};
    }
    static const sqlite3_io_methods ioMethods[3];

    // sqlite3_vfs methods.

    static int open(sqlite3_vfs *v, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags)
    {
        FaultVfs *vfs = owner(v);
        sqlite3_vfs *base = vfs->m_base;
        File *ff = file(f);
        ff->base.pMethods = nullptr;
        ff->vfs = vfs;
        ff->real = reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(f) + realOffset);
        ff->real->pMethods = nullptr;
        ff->path = name ? new std::string(name) : nullptr;
        ff->flags = flags;
        if (vfs->m_crashed && vfs->watches(ff->path)) {
            delete ff->path;
            return SQLITE_IOERR;
        }
        // Whether it was there before decides what a crash leaves of a file never synced.
        int existed = 0;
        const bool firstSight = ff->path && !vfs->m_images.count(*ff->path);
        if (firstSight && base->xAccess(base, name, SQLITE_ACCESS_EXISTS, &existed) != SQLITE_OK)
            existed = 0;

        const int rc = base->xOpen(base, name, ff->real, flags, outFlags);
        if (!ff->real->pMethods) {
            delete ff->path;
            ff->path = nullptr;
            return rc;
        }
        // SQLite calls xClose whenever pMethods is set, even after a failed open.
        ff->base.pMethods = &ioMethods[qBound(1, ff->real->pMethods->iVersion, 3) - 1];
        ++vfs->m_openFiles;
        if (ff->path)
            ++vfs->m_openPaths[*ff->path];
        if (rc == SQLITE_OK && firstSight) {
            Image image;
            image.durable = existed != 0;
            image.openFlags = flags;
            if (!existed || readAll(ff->real, image.data))
                vfs->m_images[*ff->path] = image;
        }
        return rc;
    }

    static int deleteFile(sqlite3_vfs *v, const char *name, int syncDir)
    {
        FaultVfs *vfs = owner(v);
        const std::string path(name);
        if (const int rc = vfs->gate(Call::Delete, &path))
            return rc;
        const int rc = vfs->m_base->xDelete(vfs->m_base, name, vfs->m_realSyncs ? syncDir : 0);
        if (rc == SQLITE_OK || rc == SQLITE_IOERR_DELETE_NOENT)
            vfs->m_images.erase(path);
        return rc;
    }

    static int access(sqlite3_vfs *v, const char *name, int flags, int *resOut)
    {
        FaultVfs *vfs = owner(v);
        const std::string path(name);
        if (const int rc = vfs->gate(Call::Access, &path))
            return rc;
        return vfs->m_base->xAccess(vfs->m_base, name, flags, resOut);
    }

    static int fullPathname(sqlite3_vfs *v, const char *name, int n, char *out)
    {
        return owner(v)->m_base->xFullPathname(owner(v)->m_base, name, n, out);
    }

    static void *dlOpen(sqlite3_vfs *v, const char *name)
    {
        return owner(v)->m_base->xDlOpen(owner(v)->m_base, name);
    }

    static void dlError(sqlite3_vfs *v, int n, char *out)
    {
        owner(v)->m_base->xDlError(owner(v)->m_base, n, out);
    }

    static void (*dlSym(sqlite3_vfs *v, void *handle, const char *symbol))(void)
    {
        return owner(v)->m_base->xDlSym(owner(v)->m_base, handle, symbol);
    }

    static void dlClose(sqlite3_vfs *v, void *handle)
    {
        owner(v)->m_base->xDlClose(owner(v)->m_base, handle);
    }

    static int randomness(sqlite3_vfs *v, int n, char *out)
    {
        return owner(v)->m_base->xRandomness(owner(v)->m_base, n, out);
    }

    static int sleep(sqlite3_vfs *v, int micros)
    {
        return owner(v)->m_base->xSleep(owner(v)->m_base, micros);
    }

    static int currentTime(sqlite3_vfs *v, double *out)
    {
        return owner(v)->m_base->xCurrentTime(owner(v)->m_base, out);
    }

    static int getLastError(sqlite3_vfs *v, int n, char *out)
    {
        return owner(v)->m_base->xGetLastError(owner(v)->m_base, n, out);
    }

    static int currentTimeInt64(sqlite3_vfs *v, sqlite3_int64 *out)
    {
        return owner(v)->m_base->xCurrentTimeInt64(owner(v)->m_base, out);
    }

    static int setSystemCall(sqlite3_vfs *v, const char *name, sqlite3_syscall_ptr call)
    {
        return owner(v)->m_base->xSetSystemCall(owner(v)->m_base, name, call);
    }

    static sqlite3_syscall_ptr getSystemCall(sqlite3_vfs *v, const char *name)
    {
        return owner(v)->m_base->xGetSystemCall(owner(v)->m_base, name);
    }

    static const char *nextSystemCall(sqlite3_vfs *v, const char *name)
    {
        return owner(v)->m_base->xNextSystemCall(owner(v)->m_base, name);
    }
};

const sqlite3_io_methods FaultVfs::Hooks::ioMethods[3] = {methods(1), methods(2), methods(3)};

FaultVfs::FaultVfs()
{
    m_base = sqlite3_vfs_find(nullptr);
    Q_ASSERT(m_base);
    m_vfs.iVersion = qMin(m_base->iVersion, 3);
    m_vfs.szOsFile = static_cast<int>(Hooks::realOffset) + m_base->szOsFile;
    m_vfs.mxPathname = m_base->mxPathname;
    m_vfs.zName = "tvm-faultvfs";
    m_vfs.pAppData = this;
    m_vfs.xOpen = Hooks::open;
    m_vfs.xDelete = Hooks::deleteFile;
    m_vfs.xAccess = Hooks::access;
    m_vfs.xFullPathname = Hooks::fullPathname;
    m_vfs.xDlOpen = m_base->xDlOpen ? Hooks::dlOpen : nullptr;
    m_vfs.xDlError = m_base->xDlError ? Hooks::dlError : nullptr;
    m_vfs.xDlSym = m_base->xDlSym ? Hooks::dlSym : nullptr;
    m_vfs.xDlClose = m_base->xDlClose ? Hooks::dlClose : nullptr;
    m_vfs.xRandomness = Hooks::randomness;
    m_vfs.xSleep = Hooks::sleep;
    m_vfs.xCurrentTime = Hooks::currentTime;
    m_vfs.xGetLastError = m_base->xGetLastError ? Hooks::getLastError : nullptr;
    if (m_vfs.iVersion >= 2)
        m_vfs.xCurrentTimeInt64 = m_base->xCurrentTimeInt64 ? Hooks::currentTimeInt64 : nullptr;
    if (m_vfs.iVersion >= 3) {
        m_vfs.xSetSystemCall = m_base->xSetSystemCall ? Hooks::setSystemCall : nullptr;
        m_vfs.xGetSystemCall = m_base->xGetSystemCall ? Hooks::getSystemCall : nullptr;
        m_vfs.xNextSystemCall = m_base->xNextSystemCall ? Hooks::nextSystemCall : nullptr;
    }
    sqlite3_vfs_register(&m_vfs, 1);
}

FaultVfs::~FaultVfs()
{
    // A connection left open would call into a freed object later; better to stop here.
    if (m_openFiles != 0)
        qFatal("FaultVfs destroyed with %d file(s) still open through it", m_openFiles);
    sqlite3_vfs_unregister(&m_vfs);
    sqlite3_vfs_register(m_base, 1);
}

void FaultVfs::watch(const QString &folder)
{
    if (folder.isEmpty()) {
        m_folder.clear();
        m_folderCanonical.clear();
        return;
    }
    const QFileInfo info(folder);
    m_folder = QFile::encodeName(QDir::cleanPath(info.absoluteFilePath())).toStdString();
    const QString canonical = info.canonicalFilePath();
    m_folderCanonical = canonical.isEmpty() ? m_folder : QFile::encodeName(canonical).toStdString();
}

void FaultVfs::reset()
{
    m_count = 0;
    m_perKind.fill(0);
    m_trace.clear();
    m_sinceArm = 0;
    m_failAt = 0;
    m_persistent = false;
    m_fired = false;
    m_firedCall = Call::Write;
    m_busyExclusive = false;
    m_crashAtSync = 0;
    m_syncs = 0;
    m_crashed = false;
    // A closed file may be changed behind our back before it is opened again.
    for (auto it = m_images.begin(); it != m_images.end();)
        it = m_openPaths.count(it->first) ? std::next(it) : m_images.erase(it);
}

int FaultVfs::count() const { return m_count; }

int FaultVfs::count(Call kind) const { return m_perKind[kindIndex(kind)]; }

QList<FaultVfs::Call> FaultVfs::trace() const { return m_trace; }

void FaultVfs::failAt(int n, Fault fault, bool persistent)
{
    m_failAt = n;
    m_fault = fault;
    m_persistent = persistent;
    m_sinceArm = 0;
    m_fired = false;
}

bool FaultVfs::faultFired() const { return m_fired; }

FaultVfs::Call FaultVfs::firedCall() const { return m_firedCall; }

QList<FaultVfs::Fault> FaultVfs::faultsFor(Call kind)
{
    switch (kind) {
    case Call::Write:
        return {Fault::IoError, Fault::DiskFull};
    case Call::Lock:
    case Call::CheckReservedLock:
        return {Fault::IoError, Fault::Busy};
    default:
        return {Fault::IoError};
    }
}

void FaultVfs::setBusyExclusive(bool on) { m_busyExclusive = on; }

void FaultVfs::crashAtSync(int n)
{
    m_crashAtSync = n;
    m_syncs = 0;
}

int FaultVfs::syncCount() const { return m_syncs; }

bool FaultVfs::crashed() const { return m_crashed; }

bool FaultVfs::restoreAfterCrash()
{
    for (const auto &[path, n] : m_openPaths) {
        if (watches(&path)) {
            qWarning("FaultVfs: %s is still open; close every connection before restoring", path.c_str());
            return false;
        }
    }
    bool ok = true;
    for (auto it = m_images.begin(); it != m_images.end();) {
        const std::string &path = it->first;
        const Image &image = it->second;
        if (!watches(&path)) {
            ++it;
            continue;
        }
        // A journal whose database was renamed away or removed since (the program builds
        // new files under a temporary name) belongs to nothing any more.
        const std::string journalSuffix = "-journal";
        if (path.size() > journalSuffix.size()
            && path.compare(path.size() - journalSuffix.size(), journalSuffix.size(), journalSuffix) == 0
            && !QFileInfo::exists(
                QString::fromStdString(path.substr(0, path.size() - journalSuffix.size())))) {
            (void)m_base->xDelete(m_base, path.c_str(), 0);
            it = m_images.erase(it);
            continue;
        }
        if (!image.durable) {
            const int rc = m_base->xDelete(m_base, path.c_str(), 0);
            if (rc != SQLITE_OK && rc != SQLITE_IOERR_DELETE_NOENT)
                qWarning("FaultVfs: %s could not be removed (%d)", path.c_str(), rc);
            ok = ok && (rc == SQLITE_OK || rc == SQLITE_IOERR_DELETE_NOENT);
        } else {
            // Written back through the real VFS, so the path is spelled as SQLite spells it.
            std::vector<std::max_align_t> storage(
                (m_base->szOsFile + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t) + 1);
            auto *f = reinterpret_cast<sqlite3_file *>(storage.data());
            f->pMethods = nullptr;
            const int flags = (image.openFlags
                               & ~(SQLITE_OPEN_READONLY | SQLITE_OPEN_DELETEONCLOSE | SQLITE_OPEN_EXCLUSIVE))
                              | SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
            int rc = m_base->xOpen(m_base, path.c_str(), f, flags, nullptr);
            if (rc == SQLITE_OK)
                rc = f->pMethods->xTruncate(f, image.data.size());
            // In pieces: the default VFS takes writes of a page or so, never a whole file.
            constexpr qsizetype piece = 65536;
            for (qsizetype at = 0; rc == SQLITE_OK && at < image.data.size(); at += piece) {
                const int n = static_cast<int>(std::min(piece, image.data.size() - at));
                rc = f->pMethods->xWrite(f, image.data.constData() + at, n, at);
            }
            if (f->pMethods)
                f->pMethods->xClose(f);
            if (rc != SQLITE_OK)
                qWarning("FaultVfs: %s could not be written back (%d)", path.c_str(), rc);
            ok = ok && rc == SQLITE_OK;
        }
        // The disk now holds the image; the next open takes it from there.
        it = m_images.erase(it);
    }
    m_crashed = false;
    m_crashAtSync = 0;
    return ok;
}

bool FaultVfs::watches(const std::string *path) const
{
    if (m_folder.empty())
        return true;
    if (!path)
        return false;
    auto inside = [path](const std::string &folder) {
        return path->size() > folder.size() && path->compare(0, folder.size(), folder) == 0
               && (*path)[folder.size()] == '/';
    };
    return inside(m_folder) || inside(m_folderCanonical);
}

// Counts a call on a watched file and says whether it reaches the disk: SQLITE_OK, or the
// code to answer instead.
int FaultVfs::gate(Call kind, const std::string *path)
{
    if (!watches(path))
        return SQLITE_OK;
    ++m_count;
    ++m_perKind[kindIndex(kind)];
    m_trace.append(kind);
    if (m_crashed)
        return SQLITE_IOERR;
    if (kind == Call::Sync && ++m_syncs == m_crashAtSync) {
        m_crashed = true;
        return SQLITE_IOERR;
    }
    if (m_failAt > 0) {
        ++m_sinceArm;
        if (m_sinceArm == m_failAt) {
            m_fired = true;
            m_firedCall = kind;
            return faultCode(kind, m_fault);
        }
        if (m_fired && m_persistent && faultsFor(kind).contains(m_fault))
            return faultCode(kind, m_fault);
    }
    return SQLITE_OK;
}

int FaultVfs::faultCode(Call kind, Fault fault)
{
    switch (kind) {
    case Call::Write:
        return fault == Fault::DiskFull ? SQLITE_FULL : SQLITE_IOERR_WRITE;
    case Call::Sync:
        return SQLITE_IOERR_FSYNC;
    case Call::Truncate:
        return SQLITE_IOERR_TRUNCATE;
    case Call::Read:
        return SQLITE_IOERR_READ;
    case Call::Lock:
        return fault == Fault::Busy ? SQLITE_BUSY : SQLITE_IOERR_LOCK;
    case Call::CheckReservedLock:
        // Busy is answered by the hook as "reserved elsewhere", not as an error.
        return fault == Fault::Busy ? SQLITE_BUSY : SQLITE_IOERR_CHECKRESERVEDLOCK;
    case Call::Delete:
        return SQLITE_IOERR_DELETE;
    case Call::Access:
        return SQLITE_IOERR_ACCESS;
    }
    return SQLITE_IOERR;
}

}  // namespace tvm_test
