#pragma once

#include <QString>

#include <optional>

namespace tvm {

struct RosterRecord;

// A score as the coach types it, the team's own number first: "25-23", "25–23" (an en dash) or
// "25 23", blanks around the dash allowed; anything else ("25-", "abc", "25-23-1") reads as no
// score. For a game it counts points, for a match games.
struct ScorePair
{
    int ours = 0;
    int theirs = 0;
};
std::optional<ScorePair> readScore(const QString &text);

// A match's result.
enum class MatchResult { None, Win, Loss, Tie };

// The win/loss text as the coach typed it, read by its first word with capitals aside: "Win",
// "Won", "W" (also "Win by forfeit"); "Loss", "Lost", "L"; "Tie", "T", "Draw". Any other text,
// and a blank one, reads as no result.
MatchResult readWinLoss(const QString &text);

// The result a score of games gives: more won a win, more lost a loss, as many a tie, none
// played (0-0) no result.
MatchResult resultOf(ScorePair games);

// The games of a roster that count as played (games 1 to 5, bit g - 1 for game g): a game with
// a score typed, and the first games the match score adds up to ("3-1": games 1 to 4).
unsigned playedGames(const RosterRecord &record);

}  // namespace tvm
