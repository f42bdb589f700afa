#pragma once

#include <QList>
#include <QString>

#include <sqlite3.h>

#include <array>
#include <map>
#include <string>

namespace tvm_test {

// A test-only SQLite VFS over the default one: counts the disk calls on a team file's folder,
// fails a chosen one, plays a reader that blocks commits, and simulates a power cut.
class FaultVfs
{
public:
    enum class Call { Write, Sync, Truncate, Read, Lock, CheckReservedLock, Delete, Access };
    enum class Fault { IoError, DiskFull, Busy };

    FaultVfs();   // registers itself as the default VFS, so sqlite3_open_v2(..., nullptr) goes through it
    ~FaultVfs();  // restores the previous default; every connection through it must be closed by then
    FaultVfs(const FaultVfs &) = delete;
    FaultVfs &operator=(const FaultVfs &) = delete;

    // Only files (and xDelete/xAccess paths) inside this folder are counted, failed or
    // crashed; empty = everything, nameless temporary files included.
    void watch(const QString &folder);
    // Counters to zero, nothing armed, crash mode off and forgotten. Synced images of files
    // still open are kept (they are still the truth); those of closed files are dropped.
    void reset();

    int count() const;  // counted calls, all kinds, since reset()
    int count(Call kind) const;
    QList<Call> trace() const;  // the kinds of the counted calls since reset(), in order

    // The n-th counted call from now (1-based, over all kinds) fails with fault, as
    // faultsFor() maps it; a fault that does not fit that call's kind arrives as IoError.
    // persistent = from then on every counted call the fault fits fails too (a full disk
    // stays full: writes fail, reads still work; an I/O error fails everything) until reset().
    void failAt(int n, Fault fault, bool persistent = false);
    bool faultFired() const;
    Call firedCall() const;  // meaningful once faultFired()
    static QList<Fault> faultsFor(Call kind);

    // A busy reader: while on, every xLock asking for PENDING or EXCLUSIVE answers
    // SQLITE_BUSY, as when another program holds a read lock at commit.
    void setBusyExclusive(bool on);
    // Off: syncs are counted, failed and crashed as ever but never reach the disk. Runs that
    // only judge what the program reports go much faster; a crash still loses what was not
    // synced, as the images are kept all the same.
    void setRealSyncs(bool on) { m_realSyncs = on; }

    // Crash mode: at the n-th xSync from now (xSync calls only) the machine dies before that
    // sync. Every write since each file's last successful sync is lost, and every later call
    // on a watched file fails with SQLITE_IOERR (xClose and xUnlock still release the real file).
    void crashAtSync(int n);
    int syncCount() const;  // xSync calls since reset() or crashAtSync()
    bool crashed() const;
    // Once the connections are closed: puts every watched file back to its last synced
    // content (a file created since and never synced is removed) and ends the crash, so a
    // fresh open sees what survived. Also usable without a crash, as a power cut right now.
    // False (and nothing touched) while a watched file is still open, or if a file could not
    // be written back.
    bool restoreAfterCrash();

private:
    struct File;
    struct Hooks;
    friend struct Hooks;

    // What the platter holds for one path: the content as of its last successful sync.
    struct Image
    {
        QByteArray data;
        bool durable = false;  // existed when first opened, or synced since
        int openFlags = 0;
    };

    bool watches(const std::string *path) const;
    int gate(Call kind, const std::string *path);
    static int faultCode(Call kind, Fault fault);

    sqlite3_vfs m_vfs{};
    sqlite3_vfs *m_base = nullptr;
    std::string m_folder;           // absolute, as SQLite spells full path names
    std::string m_folderCanonical;  // the same with links resolved
    int m_count = 0;
    std::array<int, 8> m_perKind{};
    QList<Call> m_trace;
    int m_sinceArm = 0;
    int m_failAt = 0;
    Fault m_fault = Fault::IoError;
    bool m_persistent = false;
    bool m_fired = false;
    Call m_firedCall = Call::Write;
    bool m_busyExclusive = false;
    bool m_realSyncs = true;
    int m_crashAtSync = 0;
    int m_syncs = 0;
    bool m_crashed = false;
    int m_openFiles = 0;
    std::map<std::string, int> m_openPaths;
    std::map<std::string, Image> m_images;
};

}  // namespace tvm_test
