#pragma once

#include "TeamRecord.h"

#include "platform/KeyedFile.h"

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
// Clears the buffer, stamps creation and change with now, and adds it (the header record).
void writeHeaderRecord(KeyedFile &file, TeamRecord &buffer);

}  // namespace tvm
