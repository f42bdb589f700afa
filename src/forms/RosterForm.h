#pragma once

#include <functional>

class QAbstractItemModel;

namespace tvm {

struct ErrorState;
struct RosterRecord;
struct ScoringRules;
class ListNotices;
class NameTable;
class PlayerListModel;
class PlayerNames;
class SystemUi;

// What the roster form works on. It shows record, writes into it what the coach types (all of
// it by the time Save's store runs, so the store writes the roster from record) and merges the
// names typed into playerNames (through players, which every grid cell lists) and the
// roster's opponent into opponents, which the Opponent entry completes from; a name the table
// refuses is told to notices with error.
struct RosterFormParts
{
    SystemUi &ui;
    ListNotices &notices;
    const ErrorState &error;
    RosterRecord &record;
    PlayerNames &playerNames;
    PlayerListModel &players;
    NameTable &opponents;
    // The team's scoring rules, which the form's marks follow; none: the defaults.
    const ScoringRules *rules = nullptr;
    // What the grid cells complete from (a PlayerOffers over players, with the team roster's
    // numbers and full names); players when none is given.
    QAbstractItemModel *cellOffers = nullptr;
};

// The roster form: newRosterForm titled "Add Roster", editRosterForm "Edit Game Roster".
// True when left with Save, false when cancelled. Once the form is left, the names it added
// that the saved roster does not hold (all of them when cancelled) leave the lists again.
//
// Controls are found by objectName: "rosterNameEdit", "opponentEdit", "dateEdit", "matchScoreEdit",
// "winLossEdit", "saveButton", "cancelButton", "helpButton", "rosterTabs" (its one page "rosterPage"), the
// grid cells "cell11" … "cell145" (row, then game) and the game scores "gameScore1" … "gameScore5". "message"
// is the line that says why a keystroke or a date was refused, or that pasted text was cut to what its field
// keeps, or why the control the focus is in is marked. "fillButton" fills the match score and win/loss from
// the game scores.
//
// The form marks as the coach types (a control's "mark" property, its tool tip saying why): a game score
// the rules cannot give, a match score or win/loss the games do not give, a player twice in a game, a
// captain not playing, names in a game that was not played. Marks are warnings: Save saves as before. A
// game score that reads is written back as "25-23" when the focus leaves it; once the games decide the
// match, a blank match score and win/loss are filled in.
//
// With save given, Save stores the roster through it while the form is still open: only when
// it returns true does the form close as saved. False (the file refused it, and the
// coach was told) leaves the form open with what was typed, shown from the record again.
bool newRosterForm(const RosterFormParts &parts, const std::function<bool()> &save = {});
bool editRosterForm(const RosterFormParts &parts, const std::function<bool()> &save = {});

}  // namespace tvm
