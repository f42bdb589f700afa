#pragma once

#include "teamdata/TeamRoster.h"

#include <QString>

#include <array>
#include <string>

namespace tvm {

// The team roster of a team file on disk, read read-only and sharing it with a running
// program; false with why ("path: reason") when the file or its team roster cannot be read.
bool readTeamRosterOf(const QString &teamFile, TeamRoster &players, QString &why);

// The header of the team roster's table, as the CSV and the workbook's "Team Roster" sheet
// name its columns.
inline constexpr std::array<const char *, 6> kTeamRosterColumns{"number",    "full_name", "grid_name",
                                                                "positions", "grade",     "active"};
// The team roster as CSV (RFC 4180, UTF-8, CRLF, a header row), one player a row in the order
// given; active is "yes" or "no", a player without a full name has the grid name there, and a
// field that would start a formula gets the apostrophe of the other exports.
std::string teamRosterCsv(const TeamRoster &players);
// Writes that CSV to out (see ExportOutput: "-", a stream, or a file replaced once whole).
bool writeTeamRosterCsv(const TeamRoster &players, const QString &out, QString &why);

}  // namespace tvm
