#pragma once

namespace tvm {

class SystemUi;
struct ScoringRules;

// Match > Scoring Rules: the team's rules shown in rules, changed there when the coach leaves
// with OK. True after OK with rules the window accepts (ScoringRules::problem() is empty); it
// refuses others with a word under the entries and stays open. Controls by objectName:
// "kindBox", "gamesBox", "pointsBox", "decidingBox", "capCheck", "capBox", "summary", "message",
// "okButton", "cancelButton", "helpButton".
bool editScoringRules(SystemUi &ui, ScoringRules &rules);

}  // namespace tvm
