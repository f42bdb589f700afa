#pragma once

// Test support for the match list model: a headless BrowserView, team files made with the
// shared builder and read directly, and a fixture with scripted UI, globals and the model.

#include "browser/MatchList.h"
#include "support/HeadlessView.h"
#include "support/ScriptedSystemUi.h"
#include "support/TeamFileBuilder.h"
#include "teamdata/Globals.h"
#include "teamdata/TeamRecord.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace tvm_test {

struct StoredRecord
{
    std::int64_t position;
    tvm::TeamRecord record;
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

struct Fixture
{
    tvm::ScriptedSystemUi ui;
    tvm::Globals g{ui};
    HeadlessView view;
    tvm::MatchList list{g, view};

    // Loads path as the current team file.
    void load(const QString &path);
    // Delivers one posted tab change, as the event loop would.
    void deliverTabChange();
    QStringList captions() const;
};

}  // namespace tvm_test
