#pragma once

// Test support for the match list model: a headless BrowserView, team files made and read
// directly, and a fixture with scripted UI, globals and the model.

#include "support/HeadlessView.h"
#include "browser/MatchList.h"
#include "support/ScriptedSystemUi.h"
#include "teamdata/Globals.h"
#include "teamdata/TeamRecord.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace tvm_test {

// One roster to store: texts as typed; date is a day number's digits or blank.
struct Roster
{
    Roster(QString n, QString o, QString d, QString s, QString t = {}, std::uint8_t del = 0,
           QStringList p = {})
        : name(std::move(n)), opponent(std::move(o)), date(std::move(d)), score(std::move(s)),
          tees(std::move(t)), deleted(del), players(std::move(p))
    {
    }
    QString name;
    QString opponent;
    QString date;
    QString score;
    QString tees;
    std::uint8_t deleted = 0;
    QStringList players;       // grid cells row 1.., game 1
};

tvm::TeamRecord makeRecord(const Roster &r);
// Creates path with a header record (unless withHeader is false) followed by the rosters.
void writeTeamFile(const QString &path, const std::vector<Roster> &rosters, bool withHeader = true);

struct StoredRecord
{
    std::int64_t position;
    tvm::TeamRecord record;
};
// Every record in physical order, read with SQLite directly (works while the file is open).
std::vector<StoredRecord> readTeamFile(const QString &path);
// Runs SQL on the file through a connection of its own; returns false on error.
bool execSql(const QString &path, const QByteArray &sql);

// A list of texts from plain literals.
QStringList strs(std::initializer_list<const char *> texts);

// Trimmed roster names of a table, in order.
QStringList names(const std::vector<tvm::ListEntry> &table);
QStringList opponents(const std::vector<tvm::ListEntry> &table);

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
