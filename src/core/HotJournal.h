#pragma once

// A team file as it lies on disk, looked at before SQLite opens it: its header, and the
// journal of an unfinished save that SQLite would play back into it on its first read. The
// open and the rescue both look here, so that no journal is played back unchecked.

#include "Fd.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tvm::journal {

// The bytes of SQLite's database header.
inline constexpr int kHeaderBytes = 100;

QString journalOf(const QString &file);
QString walOf(const QString &file);

enum class State {
    None,  // no journal, or one with nothing to play back: empty, zeroed, or a writer's own at work
    Hot,   // a save cut off mid-way, which SQLite plays back on the next read
    // Hot, and it ends in a super-journal record naming another file: played back, SQLite would
    // open that file and could delete it. The program never writes one (it never saves to two
    // files in one transaction), so such a journal never comes from a save of its own.
    NamesSuperJournal,
};

// Which part of a look failed; errno says why.
enum class Step { File, Journal, Lock };

// What a look found. While there is a journal, the file's descriptor holds SQLite's SHARED
// lock, as SQLite's own readers take it: no writer can change the file or play the journal
// back until the look is destroyed. Closing that descriptor would drop every POSIX lock this
// process holds on the file, so a look must end before SQLite opens the file here.
struct Look
{
    QString file;  // the file SQLite opens: symbolic links followed, as SQLite follows them
    sqlite::Fd fd;
    sqlite::Fd journal;  // when there is one
    std::int64_t fileBytes = 0;
    std::int64_t journalBytes = 0;
    QByteArray header;       // the first kHeaderBytes, or the whole file when it is shorter
    bool walBeside = false;  // a write-ahead log lies beside the file, which SQLite would read
    State state = State::None;
};

// Looks at the file under path and its journal, reading every byte it needs and checking each
// read. False, with the step and errno, when the file or its journal cannot be read or
// another program holds SQLite's write lock (EAGAIN or EACCES: try again once it is closed).
[[nodiscard]] bool inspect(const QString &path, Look &out, Step &failedAt, int &why);

// The header of a file in write-ahead log mode, which the program never uses: SQLite would
// make a log and its shared memory beside the file on its first read.
bool headerSaysWal(const QByteArray &header);

// The journal's playback tried in a private copy: the file and its journal copied to path and
// its journal (neither may exist), from the look's descriptors, while the look keeps writers
// out. progress is told the bytes copied so far after each chunk; false cancels.
enum class Copy {
    Done,
    Failed,     // why: errno of the read, the write or the close (ENOSPC for a full disk)
    Cancelled,  // progress said stop
    Changed,    // the file or its journal changed size meanwhile: another program ignored the lock
};
[[nodiscard]] Copy copyFileAndJournal(const Look &look, const QString &path,
                                      const std::function<bool(std::int64_t bytes)> &progress, int &why);

// n bytes at offset at, read whole or not at all (errno set, or EIO for a file cut short).
[[nodiscard]] bool readAt(int fd, void *to, std::size_t n, std::int64_t at);

}  // namespace tvm::journal
