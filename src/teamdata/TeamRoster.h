#pragma once

#include "core/KeyedFile.h"

#include <QString>

#include <vector>

namespace tvm {

// One player of the team roster: the people behind the names in the grids' cells.
struct TeamPlayer
{
    QString gridName;   // as the cells hold it: at most 20 characters, all Windows-1252; the key
    QString fullName;   // any script, at most 80 characters; empty: the grid name
    QString number;     // "" (none), "0".."99" or "00"
    QString positions;  // free text, e.g. "S, OH"
    QString grade;      // class or grade, free text
    bool active = true;

    // The name the windows and exports show: the full name, or the grid name when there is none.
    QString shownName() const { return fullName.isEmpty() ? gridName : fullName; }
    bool operator==(const TeamPlayer &) const = default;
};

using TeamRoster = std::vector<TeamPlayer>;

inline constexpr int kGridNameLength = 20;
inline constexpr int kFullNameLength = 80;

// The team roster's own table in the team file (its columns are listed in README's schema).
inline constexpr char kTeamRosterTable[] = "TVM_PLAYERS";
FileLayout::OwnTable teamRosterTable();

// Reads the team roster of an open team file, in stored order. A file without the table has an
// empty roster. A row that breaks the rules below (the file is untrusted) refuses the whole
// roster with DamagedRecord and a text that names the row, so nothing is shown half read and
// nothing written back over it.
FileResult readTeamRoster(KeyedFile &file, TeamRoster &players);
// Replaces the whole team roster: in a transaction of its own, or inside the one the caller
// began, so that a change of rosters and of the team roster can be one. The table is made when
// the first player is written; an empty list over a file without the table writes nothing.
// A list that breaks a rule of rosterRefusal() is refused with BadCommand and its text.
FileResult writeTeamRoster(KeyedFile &file, const TeamRoster &players);

// Tidies what an entry typed: blanks around every field dropped.
TeamPlayer tidiedPlayer(TeamPlayer player);
// Why player cannot stand among others (a list that does not hold it), in the coach's words;
// empty when it can: a grid name that is empty, longer than 20 characters, not all
// Windows-1252 or taken, a full name over 80 characters, a number outside 0-99 and "00", or
// the number of another active player.
QString playerRefusal(const TeamPlayer &player, const TeamRoster &others);
// Why a whole list cannot be stored: the first player that breaks a rule of playerRefusal()
// other than a shared number (which the roster window flags instead). Empty when it can.
QString rosterRefusal(const TeamRoster &players);
// The active players wearing number, apart from the one at index skip.
qsizetype activeWearers(const TeamRoster &players, const QString &number, qsizetype skip = -1);
// Sort key of a number: none last, then 0, 00, 1 … 99.
int numberOrder(const QString &number);

// The players in the order the window and the printed page list them: by number (none last,
// then by name) or by the shown name.
enum class TeamRosterOrder { Number, Name };
TeamRoster sortedTeamRoster(TeamRoster players, TeamRosterOrder order);

// A grid name for a full name: the name itself when the cells can hold it, else its letters
// without their marks and other scripts spelled in Latin letters ("Anežka Dvořák" → "Anezka
// Dvorak"); what has no Latin form is left out, never "?". At most 20 characters.
QString proposedGridName(const QString &fullName);

}  // namespace tvm
