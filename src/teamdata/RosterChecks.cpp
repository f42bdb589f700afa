#include "RosterChecks.h"

#include "FixedText.h"
#include "RosterRecord.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>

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

// A name's length without its trailing blanks, and its first (up to) eight bytes.
struct NameKey
{
    std::size_t length;
    std::uint64_t prefix;
};
NameKey nameKey(const Text<20> &name)
{
    NameKey k{};
    // Most names are short: the blanks after them go eight at a time.
    constexpr std::uint64_t eightBlanks = 0x2020202020202020ULL;
    std::size_t n = 20;
    for (std::uint64_t word = 0; n >= 8; n -= 8) {
        std::memcpy(&word, name.c + n - 8, 8);
        if (word != eightBlanks)
            break;
    }
    k.length = trimmedLength(name.c, n);
    // Eight bytes at once; those past a shorter name are not its own.
    std::memcpy(&k.prefix, name.c, sizeof k.prefix);
    if (k.length < sizeof k.prefix)
        k.prefix &= (std::uint64_t(1) << (8 * k.length)) - 1;
    return k;
}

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

    // The lineups, game by game. The list checks every roster it loads: each name is keyed
    // once by its length and first bytes, and only names with equal keys are compared whole.
    for (int game = 1; game <= maxGames; ++game) {
        std::array<NameKey, captainRow + 1> keys;  // rows 1..12 and 14 filled below, the others unread
        bool anyone = false;
        for (int row = 1; row <= lastLineupRow; ++row)
            keys[static_cast<std::size_t>(row)] = nameKey(record.cell(row, game));
        keys[captainRow] = nameKey(record.cell(captainRow, game));
        const auto same = [&](int a, int b) {
            const NameKey &ka = keys[static_cast<std::size_t>(a)];
            const NameKey &kb = keys[static_cast<std::size_t>(b)];
            return ka.length != 0 && ka.length == kb.length && ka.prefix == kb.prefix
                   && std::memcmp(record.cell(a, game).c, record.cell(b, game).c, ka.length) == 0;
        };
        // Each pair is compared once; a cell is marked once, naming the first other row.
        unsigned marked = 0;
        for (int row = 1; row <= lastLineupRow; ++row) {
            if (keys[static_cast<std::size_t>(row)].length == 0)
                continue;
            anyone = true;
            for (int other = row + 1; other <= lastLineupRow; ++other) {
                if (!same(row, other))
                    continue;
                for (const auto &[cell, partner] : {std::pair{row, other}, std::pair{other, row}}) {
                    if ((marked & (1U << cell)) != 0)
                        continue;
                    marked |= 1U << cell;
                    if (!sink(twice(cell, game, partner)))
                        return;
                }
            }
        }
        if (keys[captainRow].length != 0) {
            bool plays = false;
            for (int row = 1; row <= lastLineupRow && !plays; ++row)
                plays = same(captainRow, row);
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
