#pragma once

namespace tvm {

class NameTable;
class SystemUi;
class TeamFile;

// File > Import Players…: the coach picks a school's list (CSV or .xlsx), the preview
// ("importPlayers") shows for every row what happens to the team roster, and only OK writes it,
// in one transaction. The columns are guessed from the list's header and can be chosen again:
// combo boxes "numberColumn", "nameColumn", "firstNameColumn", "lastNameColumn", "gradeColumn",
// "positionsColumn"; the table "importPreview", the line "importSummary", the buttons "okButton"
// and "cancelButton". A list that cannot be read, and a failed write, are told in a box and
// change nothing. A new player whose name the rosters' cells hold already (playerNames) gets
// that name as grid name. Returns whether the team roster was written. Nothing happens while
// file is not open.
bool importPlayers(SystemUi &ui, TeamFile &file, const NameTable &playerNames);

}  // namespace tvm
