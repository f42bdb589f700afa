#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <optional>

namespace tvm {

// How the team's games and matches are won: a game goes to a number of points (the deciding
// game of a best-of match to fewer) and is won by a lead of two, or by reaching the cap when
// there is one. The team's side is written first: "25-23" is a game the team won, "1-3" a
// match it lost. Pure logic: no file, no widget.
struct ScoringRules
{
    enum class Kind {
        BestOfThree,  // 25, 25, 15
        BestOfFive,   // 25, 25, 25, 25, 15
        FixedGames,   // a fixed number of games, all to the game points (pool play)
        Custom        // best of 1, 3 or 5 with points, deciding-game points and cap of choice
    };

    Kind kind = Kind::BestOfFive;
    int games = 5;            // games a match can have (best of `games`, or exactly `games`)
    int points = 25;          // points that win a game
    int decidingPoints = 15;  // points that win the deciding game of a best-of match
    int cap = 0;              // a game ends when one side reaches it; 0 for none

    static ScoringRules bestOfThree();
    static ScoringRules bestOfFive();
    static ScoringRules fixedGames(int count);

    // Why these rules cannot be used, or "" when they can.
    QString problem() const;
    bool hasDecidingGame() const { return kind != Kind::FixedGames; }
    int winsNeeded() const;         // games that win a best-of match; 0 for fixed games
    int pointsFor(int game) const;  // points that win game 1..games
    QString describe() const;       // "Best of five: games to 25, the fifth to 15, no cap"
    bool operator==(const ScoringRules &) const = default;
};

// A game's or a match's score, the team's side first.
struct Score
{
    int ours = 0;
    int theirs = 0;
    bool operator==(const Score &) const = default;
};

// What a typed score says: nothing (blank), a score, or why it is not one.
struct ScoreReading
{
    enum class Status { Blank, Read, Refused };
    Status status = Status::Blank;
    Score score;
    QString reason;  // set when Refused
};

// Reads "25-23", "25–23" (en dash), "25 23" or "25 - 23"; each side 0..99.
ScoreReading readScore(const QString &text);
// The same reading of a stored text (Windows-1252 bytes), without making a text of the
// reason: the list reads every roster's scores as it loads.
enum class ScoreRefusal { None, NotAScore, OneSide, MoreThanTwo, TooManyPoints };
struct StoredScore
{
    ScoreReading::Status status = ScoreReading::Status::Blank;
    Score score;
    ScoreRefusal refusal = ScoreRefusal::None;
};
StoredScore readStoredScore(const char *bytes, std::size_t n);
QString refusalText(ScoreRefusal refusal, const QString &typed);
QString writeScore(const Score &score);  // "25-23"

// Why the rules cannot give score in game 1..5, or "" when they can.
QString gameProblem(const ScoringRules &rules, int game, const Score &score);
bool gameAllowed(const ScoringRules &rules, int game, const Score &score);  // the same, without the text

constexpr int maxGames = 5;
using GameTexts = std::array<QString, maxGames>;

// The match as its game scores give it: games won and lost over the scores that read, and
// the result once the match is decided (a best-of side reached its wins; every fixed game
// has a score and one side won more).
struct MatchFromGames
{
    Score games;
    int scored = 0;  // games with a score that reads
    std::optional<bool> won;
};
MatchFromGames matchFromGames(const GameTexts &gameScores);
// The same under rules: a best-of match counts no game after the one that decided it.
MatchFromGames matchFromGames(const ScoringRules &rules, const GameTexts &gameScores);
std::optional<bool> matchResult(const ScoringRules &rules, const MatchFromGames &match);
// "Win" or "Loss", as the form's win/loss is typed.
QString winLossText(bool won);
// The result a typed win/loss says: a text starting "W" (Win, Won) or "L" (Loss, Lost).
std::optional<bool> readWinLoss(const QString &text);

// How many games a typed match score says were played ("3-1": four), if it reads as one.
std::optional<int> gamesInMatchScore(const QString &matchScore);
// A game was played when it has a score, or when the match score counts it.
bool gamePlayed(int game, const QString &gameScore, const QString &matchScore);

}  // namespace tvm
