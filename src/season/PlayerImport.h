#pragma once

#include "PlayerListFile.h"

#include "teamdata/TeamRoster.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tvm {

// Which column of a list holds what (from 0; -1 for none). The name is the name column's,
// else first and last name joined; one of those must be there.
struct ImportColumns
{
    int number = -1;
    int name = -1;
    int firstName = -1;
    int lastName = -1;
    int grade = -1;
    int positions = -1;

    bool hasName() const { return name >= 0 || firstName >= 0 || lastName >= 0; }
    bool operator==(const ImportColumns &) const = default;
};

// The columns a list's header names, by the words schools and clubs use ("No.", "#", "Jersey";
// "Name", "Student"; "First Name", "Given name"; "Surname"; "Grade", "Class", "Year";
// "Position"), capitals and accents aside. The first column of each kind counts.
ImportColumns guessColumns(const QStringList &header);

// What importing does with one row of the list.
struct ImportRow
{
    enum class Action { Add, Change, Skip };
    int line = 0;  // the list's line (CSV) or row (workbook)
    Action action = Action::Skip;
    TeamPlayer player;  // the player as the team roster will hold them (Skip: as the row reads)
    QString gridName;   // the grid name of the player changed, or given to the one added
    QString note;       // what changes, why the row is skipped, or a clash to look at
};

// The outcome of importing a list into a team roster, before anything is written.
struct ImportPlan
{
    std::vector<ImportRow> rows;  // one per row of the list, in its order
    TeamRoster roster;            // the team roster with every row's change made
    int added = 0;
    int changed = 0;
    int skipped = 0;
};

// Matches each row of the list with the team roster. A row names a player of the roster when
// its name is that player's full name or grid name, capitals and accents aside; it changes
// what the list gives and the player lacks or has otherwise (an empty cell leaves a field as
// it is), and the player's active mark stays. A row naming no one adds a player, active, with
// the grid name the rosters' cells already give the name (rosterNames, capitals and accents
// aside, or as proposedGridName() spells it), else the one proposedGridName() makes. A row is skipped, with
// the reason, when it has no name, repeats the name of an earlier row, gives a number outside 0-99 and "00"
// or one that an active player keeps (or an earlier row took), a name longer than a full name may be, or a
// grid name that another player has.
ImportPlan planImport(const PlayerListFile &list, const ImportColumns &columns, const TeamRoster &roster,
                      const QStringList &rosterNames = {});

// The program's words for a row's action: "Add", "Change", "Skip".
QString actionText(ImportRow::Action action);

}  // namespace tvm
