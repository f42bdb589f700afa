#pragma once

#include "TeamRecord.h"

#include "core/KeyedFile.h"

namespace tvm {

// The team file's layout for the file layer: application id 'TVM1', table ORVANDE,
// the key component columns and the eleven keys.
FileLayout teamFileLayout();

// ORVANDE: the team file, acting on GLF. USED counts the procedures that took it into
// use through CHECKOPEN (the main window opens it without counting).
class TeamFile : public KeyedFile
{
public:
    TeamFile(ErrorState &error, TeamRecord &buffer);
    std::int32_t USED = 0;
};

// BUILDKEYS: GLF:COURSEKEY = "name - score", GLF:SCOREKEY = "score - name", cut to 50.
void BUILDKEYS(TeamRecord &r);
// GLF:HANDICAP := (score − course rating) × 113 / slope, rounded half up to one place;
// 0 when the slope is 0 or the score is not a plain number.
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
