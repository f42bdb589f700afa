#pragma once

#include "ReportPreview.h"

#include "teamdata/TeamRoster.h"

#include <QString>

namespace tvm {

struct ErrorState;
class SystemUi;
class TeamFile;

// Prints the roster sheet of every live roster of file whose stored date equals storedDate,
// one page each, through the progress window and the preview (or preview, where it is set).
// Takes the file into use (opening it when nothing else has it in use) and closes it when the
// last use ends; the caller reloads. error is the file's outcome that the warnings read. True
// when every matching roster was rendered. With teamRosterNames, the cells show the team
// roster's numbers and full names (showTeamRosterNames); without, the sheets print as ever.
bool printRosterSheets(SystemUi &ui, ErrorState &error, TeamFile &file, const QString &storedDate,
                       const ReportPreviewHook &preview, const TeamRoster *teamRosterNames = nullptr);

}  // namespace tvm
