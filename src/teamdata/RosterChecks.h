#pragma once

#include "ScoringRules.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace tvm {

struct RosterRecord;

// What in a roster does not add up: scores the rules cannot give, a match score or win/loss
// the game scores do not give, and lineups that cannot be. Warnings only: a roster is saved
// whatever they say.
struct RosterMark
{
    enum class Place {
        GameScore,  // game
        MatchScore,
        WinLoss,
        Cell  // row (1..12 or 14) and game
    };
    Place place = Place::GameScore;
    int row = 0;
    int game = 0;
    QString why;
};

// Every mark of record under rules, game scores first, then the match score, the win/loss and
// the lineups game by game.
std::vector<RosterMark> rosterMarks(const RosterRecord &record, const ScoringRules &rules);

// Which kinds of marks a roster has, as cheaply as the list can afford for every roster it
// loads: no text is made.
enum RosterMarkKind : std::uint8_t {
    ScoresMarked = 1,  // a game score, the match score or the win/loss
    LineupMarked = 2,  // a player twice in a game, a captain not playing, players in a game not played
};
std::uint8_t rosterMarkKinds(const RosterRecord &record, const ScoringRules &rules);

// Whether a and b hold the same roster as the form shows it: name, opponent, date, match
// score, win/loss, the game scores and the form's lineup cells (rows 1..12 and 14, games 1..5).
bool sameRoster(const RosterRecord &a, const RosterRecord &b);

// The row rows 1..12 (Libero to the third Bench) and 14 (the captain) of the form.
constexpr int captainRow = 14;
constexpr int lastLineupRow = 12;

}  // namespace tvm
