#pragma once

// The file layer's side of the file system below SQLite: names, locks, fsync, renames.

#include <QString>

#include <string>

struct stat;

namespace tvm {

struct ErrorState;

std::string pathBytes(const QString &path);

// Every write permission taken away by the owner: such a file stays read-only whoever runs us.
bool noWriteBits(const struct stat &st);

// How a sharing code of open() maps onto the advisory lock held for the connection's life:
// 0 for none, else LOCK_SH or LOCK_EX.
int lockFor(int mode);

// An errno as the layer's file system error (90) with the system's text.
void setErrno(ErrorState &error, int e);

// The name a new file is built under beside final, cleared of anything a run before left there.
QString freshTempBeside(const QString &final);

// Puts the finished temp file in final's place and syncs the folder so the new name is on
// disk too. A journal the old file left must not be played into the new one, so it goes
// first. 0 when done, else the rename's errno with temp removed.
int moveIntoPlace(const QString &temp, const QString &final);

// One file under two names, however spelt (or a hard link to it).
bool sameFile(const QString &a, const QString &b);

// fsync of the file under path: 0 when done, else errno.
int syncFile(const QString &path);

}  // namespace tvm
