#include "RosterChecks.h"

#include "FixedText.h"
#include "RosterRecord.h"

#include <array>
#include <optional>

namespace tvm {

namespace {

// The rows' names as the form labels them.
const char *rowName(int row)
{
    static const char *const names[] = {"Libero",   "Setter",     "Setter/B", "Outside",  "Outside/B",
                                        "Weakside", "Weakside/B", "Middle",   "Middle/B", "Bench",
                                        "Bench",    "Bench",      "",         "Captain"};
    return row >= 1 && row <= captainRow ? names[row - 1] : "";
}

enum class Code {
    GameUnreadable,
    GameImpossible,
    GameAfterDecided,
    MatchUnreadable,
    MatchBlank,
    MatchDisagrees,
    WinLossBlank,
    WinLossDisagrees,
    Twice,
    CaptainNotPlaying,
    NotPlayed
};

struct Finding
{
    Finding(Code c, RosterMark::Place p, int r = 0, int g = 0) : code(c), place(p), row(r), game(g) {}
    Finding &with(Score s)
    {
        score = s;
        return *this;
    }
    Code code;
    RosterMark::Place place;
    int row = 0;
    int game = 0;
    int otherRow = 0;   // Twice: the player's other row
    int decidedIn = 0;  // GameAfterDecided: the game that decided the match
    Score score;        // the game's score, or the match score the games give
    bool won = false;   // the result the games (or the match score) give
    ScoreRefusal refusal = ScoreRefusal::None;
};

template <std::size_t N>
StoredScore readField(const Text<N> &t)
{
    return readStoredScore(t.c, N);
}

// What a stored win/loss says: "W…" a win, "L…" a loss, anything else nothing.
std::optional<bool> storedWinLoss(const Text<30> &t)
{
    for (const char c : t.c) {
        if (c == ' ')
            continue;
        if (c == 'W' || c == 'w')
            return true;
        if (c == 'L' || c == 'l')
            return false;
        return std::nullopt;
    }
    return std::nullopt;
}

bool sameName(const Text<20> &a, const Text<20> &b) { return compareField<20>(a.c, b.c) == 0; }

Finding refused(int game, ScoreRefusal why)
{
    Finding f(Code::GameUnreadable, RosterMark::Place::GameScore, 0, game);
    f.refusal = why;
    return f;
}

Finding afterDecided(int game, int decidedIn, Score score)
{
    Finding f(Code::GameAfterDecided, RosterMark::Place::GameScore, 0, game);
    f.decidedIn = decidedIn;
    f.score = score;
    return f;
}

Finding resultMark(Code code, bool won)
{
    Finding f(code, RosterMark::Place::WinLoss);
    f.won = won;
    return f;
}

Finding twice(int row, int game, int other)
{
    Finding f(Code::Twice, RosterMark::Place::Cell, row, game);
    f.otherRow = other;
    return f;
}

// Runs every check of record, handing each finding to sink; a sink that returns false stops them.
template <class Sink>
void check(const RosterRecord &record, const ScoringRules &rules, Sink &&sink)
{
    using Place = RosterMark::Place;
    using Status = ScoreReading::Status;

    // The game scores, one by one, and the match they make.
    std::array<bool, maxGames> scored{};
    Score games;
    int decidedIn = 0;
    const int need = rules.winsNeeded();
    for (int game = 1; game <= maxGames; ++game) {
        const StoredScore s = readField(record.gameScore(game));
        if (s.status == Status::Blank)
            continue;
        scored[static_cast<std::size_t>(game - 1)] = true;
        if (s.status == Status::Refused) {
            if (!sink(refused(game, s.refusal)))
                return;
            continue;
        }
        if (decidedIn != 0) {
            if (!sink(afterDecided(game, decidedIn, s.score)))
                return;
        } else if (!gameAllowed(rules, game, s.score)) {
            if (!sink(Finding(Code::GameImpossible, Place::GameScore, 0, game).with(s.score)))
                return;
        }
        // A game after the decided one is marked and not counted: the match was over.
        if (decidedIn != 0)
            continue;
        if (s.score.ours > s.score.theirs)
            ++games.ours;
        else if (s.score.ours < s.score.theirs)
            ++games.theirs;
        if (need > 0 && decidedIn == 0 && (games.ours == need || games.theirs == need))
            decidedIn = game;
    }
    const int scoredCount = games.ours + games.theirs;
    MatchFromGames fromGames;
    fromGames.games = games;
    fromGames.scored = scoredCount;
    const std::optional<bool> result = scoredCount > 0 ? matchResult(rules, fromGames) : std::nullopt;

    // The match score against the games.
    const StoredScore typed = readField(record.matchScore);
    std::optional<int> playedByScore;
    std::optional<bool> typedResult;
    if (typed.status == Status::Refused) {
        if (!sink(Finding(Code::MatchUnreadable, Place::MatchScore)))
            return;
    } else if (typed.status == Status::Blank) {
        if (result && !sink(Finding(Code::MatchBlank, Place::MatchScore).with(games)))
            return;
    } else {
        if (typed.score.ours + typed.score.theirs <= maxGames)
            playedByScore = typed.score.ours + typed.score.theirs;
        if (typed.score.ours != typed.score.theirs)
            typedResult = typed.score.ours > typed.score.theirs;
        if (scoredCount > 0 && typed.score != games
            && !sink(Finding(Code::MatchDisagrees, Place::MatchScore).with(games)))
            return;
    }

    // The win/loss against the games, or else against the match score.
    const std::optional<bool> expected = result ? result : typedResult;
    if (record.winLoss.isBlank()) {
        if (result && !sink(resultMark(Code::WinLossBlank, *result)))
            return;
    } else if (const std::optional<bool> said = storedWinLoss(record.winLoss);
               said && expected && *said != *expected) {
        if (!sink(resultMark(Code::WinLossDisagrees, *expected)))
            return;
    }

    // The lineups, game by game.
    for (int game = 1; game <= maxGames; ++game) {
        bool anyone = false;
        for (int row = 1; row <= lastLineupRow; ++row) {
            const Text<20> &name = record.cell(row, game);
            if (name.isBlank())
                continue;
            anyone = true;
            for (int other = 1; other <= lastLineupRow; ++other) {
                if (other != row && sameName(name, record.cell(other, game))
                    && !sink(twice(row, game, other)))
                    return;
            }
        }
        const Text<20> &captain = record.cell(captainRow, game);
        if (!captain.isBlank()) {
            bool plays = false;
            for (int row = 1; row <= lastLineupRow && !plays; ++row)
                plays = sameName(captain, record.cell(row, game));
            if (!plays && !sink(Finding(Code::CaptainNotPlaying, Place::Cell, captainRow, game)))
                return;
            anyone = true;
        }
        // Names in a game the match score says was not played, and that has no score.
        if (anyone && playedByScore && game > *playedByScore && !scored[static_cast<std::size_t>(game - 1)]) {
            for (int row = 1; row <= captainRow; ++row) {
                if (row != captainRow && row > lastLineupRow)
                    continue;
                if (!record.cell(row, game).isBlank()
                    && !sink(Finding(Code::NotPlayed, Place::Cell, row, game)))
                    return;
            }
        }
    }
}

QString describe(const Finding &f, const RosterRecord &record, const ScoringRules &rules)
{
    switch (f.code) {
    case Code::GameUnreadable:
        return refusalText(f.refusal, record.gameScore(f.game).get());
    case Code::GameImpossible:
        return gameProblem(rules, f.game, f.score);
    case Code::GameAfterDecided:
        return QStringLiteral("The match was decided in game %1, so game %2 cannot have a score.")
            .arg(f.decidedIn)
            .arg(f.game);
    case Code::MatchUnreadable:
        return QStringLiteral("\"%1\" is not a match score: type the games won and lost, as 3-1.")
            .arg(record.matchScore.get());
    case Code::MatchBlank:
        return QStringLiteral(
                   "The match score is blank; the game scores give %1 (Fill from games fills it in).")
            .arg(writeScore(f.score));
    case Code::MatchDisagrees:
        return QStringLiteral("The game scores give %1, not %2.")
            .arg(writeScore(f.score), record.matchScore.get().trimmed());
    case Code::WinLossBlank:
        return QStringLiteral("The win/loss is blank; the game scores give a %1.").arg(winLossText(f.won));
    case Code::WinLossDisagrees:
        return QStringLiteral("The scores give a %1, not \"%2\".")
            .arg(winLossText(f.won), record.winLoss.get().trimmed());
    case Code::Twice:
        return QStringLiteral("%1 is also at %2 in game %3.")
            .arg(record.cell(f.row, f.game).get(), QString::fromLatin1(rowName(f.otherRow)))
            .arg(f.game);
    case Code::CaptainNotPlaying:
        return QStringLiteral("The captain %1 is none of game %2's players.")
            .arg(record.cell(f.row, f.game).get())
            .arg(f.game);
    case Code::NotPlayed:
        return QStringLiteral("The match score %1 says game %2 was not played, and it has no score.")
            .arg(record.matchScore.get().trimmed())
            .arg(f.game);
    }
    return {};
}

}  // namespace

std::vector<RosterMark> rosterMarks(const RosterRecord &record, const ScoringRules &rules)
{
    std::vector<RosterMark> marks;
    check(record, rules, [&](const Finding &f) {
        // A player twice in a game is told once per cell, naming the first other row.
        if (f.code == Code::Twice && !marks.empty() && marks.back().place == RosterMark::Place::Cell
            && marks.back().row == f.row && marks.back().game == f.game)
            return true;
        marks.push_back(RosterMark{f.place, f.row, f.game, describe(f, record, rules)});
        return true;
    });
    return marks;
}

std::uint8_t rosterMarkKinds(const RosterRecord &record, const ScoringRules &rules)
{
    std::uint8_t kinds = 0;
    check(record, rules, [&](const Finding &f) {
        kinds |= f.place == RosterMark::Place::Cell ? LineupMarked : ScoresMarked;
        // The lineups are checked last: once one is marked, everything is known.
        return (kinds & LineupMarked) == 0;
    });
    return kinds;
}

bool sameRoster(const RosterRecord &a, const RosterRecord &b)
{
    if (compareText(a.rosterName, b.rosterName) != 0 || compareText(a.opponent, b.opponent) != 0
        || compareText(a.date, b.date) != 0 || compareText(a.matchScore, b.matchScore) != 0
        || compareText(a.winLoss, b.winLoss) != 0)
        return false;
    for (int game = 1; game <= maxGames; ++game) {
        if (compareText(a.gameScore(game), b.gameScore(game)) != 0)
            return false;
        for (int row = 1; row <= captainRow; ++row) {
            if (row > lastLineupRow && row != captainRow)
                continue;
            if (!sameName(a.cell(row, game), b.cell(row, game)))
                return false;
        }
    }
    return true;
}

}  // namespace tvm
