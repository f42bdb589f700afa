#pragma once

#include "TeamRecord.h"

#include "core/KeyedFile.h"

namespace tvm {

// The team file's layout for the file layer: its application id, its table, the key
// component columns and the eleven keys (their stored names are listed in CONTRIBUTING.md).
FileLayout teamFileLayout();

// The team file, reading into and writing from the current roster. USED counts the
// procedures that took it into use through CHECKOPEN (the main window opens it without counting).
class TeamFile : public KeyedFile
{
public:
    TeamFile(ErrorState &error, TeamRecord &buffer);
    std::int32_t USED = 0;
};

// Composes the two key texts: COURSEKEY = "name - score", SCOREKEY = "score - name", cut to 50.
void BUILDKEYS(TeamRecord &r);
// HANDICAP := (score − COURSERATING) × 113 / SLOPE, rounded half up to one place;
// 0 when SLOPE is 0 (as it always is: nothing fills it) or the score is not a plain number.
void computeHandicap(TeamRecord &r);
// The header record: the buffer cleared, creation and change stamped with now.
void makeHeaderRecord(TeamRecord &buffer);
// Makes the header record in the buffer and adds it.
FileResult writeHeaderRecord(KeyedFile &file, TeamRecord &buffer);
// Creates the file under its name with the header record in it, in one step: the new file
// replaces the old one only once it is whole, so a failure leaves the old one as it was.
// Leaves the file closed.
FileResult createTeamFile(KeyedFile &file, TeamRecord &buffer);

}  // namespace tvm
