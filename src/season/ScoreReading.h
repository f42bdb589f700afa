#pragma once

#include "teamdata/ScoringRules.h"

#include <QString>

#include <optional>

namespace tvm {

struct RosterRecord;

// A typed score that reads as one (see readScore(): "25-23", "25–23", "25 23"), else nothing.
std::optional<Score> scoreOf(const QString &text);

// A match's result.
enum class MatchResult { None, Win, Loss, Tie };

// The win/loss text as the coach typed it: a win or a loss as the form reads it (readWinLoss():
// "Win", "Won", "W"; "Loss", "Lost", "L"), or a tie by its first word, capitals aside ("Tie",
// "Tied", "T", "Draw"), which pool play can end in. Any other text, and a blank one, reads as
// no result.
MatchResult readResult(const QString &winLoss);

// The result a score of games gives: more won a win, more lost a loss, as many a tie, none
// played (0-0) no result.
MatchResult resultOf(Score games);

// The games of a roster that count as played (games 1 to 5, bit g - 1 for game g): a game with
// a score typed, and the first games the match score adds up to ("3-1": games 1 to 4).
unsigned playedGames(const RosterRecord &record);

}  // namespace tvm
