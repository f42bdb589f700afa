#pragma once

// Test support for the match list model: a headless BrowserView, team files made with the
// shared builder and read directly, and the list fixture of the test support.

#include "browser/MatchList.h"
#include "support/ListFixture.h"
#include "support/TeamFileBuilder.h"
#include "teamdata/RosterRecord.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace tvm_test {

struct StoredRecord
{
    std::int64_t position;
    tvm::RosterRecord record;
};
// Every record in physical order, read with SQLite directly (works while the file is open).
std::vector<StoredRecord> readTeamFile(const QString &path);
// Runs SQL on the file through a connection of its own; returns false on error.
bool execSql(const QString &path, const QByteArray &sql);

// Trimmed roster names of a table, in order.
QStringList names(const std::vector<tvm::ListEntry> &table);
QStringList opponents(const std::vector<tvm::ListEntry> &table);
// The names of a name table (the player list, the past opponents), in order.
QStringList listed(const tvm::NameTable &table);

}  // namespace tvm_test
