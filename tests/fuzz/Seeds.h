#pragma once

// The healthy team files the fuzzing starts from, written through the program's own file layer.

#include <QString>
#include <QStringList>

namespace tvm_fuzz {

// A team file of the header, `live` generated rosters and `deleted` superseded versions among
// them (flagged deleted, as a save leaves the version it replaces, for the next load to purge).
// The same counts give the same rosters. False when it could not be written.
[[nodiscard]] bool writeSeedFile(const QString &path, int live, int deleted);

// A copy of a team file whose pages SQLite rewrites at pageSize bytes (so a roster's record
// runs on over overflow pages). False when it could not be made.
[[nodiscard]] bool writeWithPageSize(const QString &source, const QString &target, int pageSize);

// The seed corpus into folder: 0 rosters (none and two deleted), 1 and 50 rosters with deleted
// records, as the program writes them (8 KB pages) and each also at 1 KB pages. Returns the files written;
// empty when one could not be.
QStringList writeSeedCorpus(const QString &folder);

}  // namespace tvm_fuzz
