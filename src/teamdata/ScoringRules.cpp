/*
 * Reads scores from text, decides whether a game can end at them under a set of rules, and adds
 * the games up to a match result. Raw field bytes and typed text both go through readStoredScore,
 * which gives only a refusal code; refusalText words it where a sentence is wanted. gameAllowed
 * and gameProblem both ask gameFault, so the verdict and its explanation agree. The matchFromGames
 * functions count the games won and matchResult turns that count into a win, a loss or no result.
 * The rules should have passed problem() first, because the functions that use them do not check
 * them again.
 */
#include "ScoringRules.h"

#include "FixedText.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tvm {

namespace {

// No game runs to 100 points; a third digit is a slip of the keyboard.
constexpr int maxPoints = 99;

QString ordinal(int game)
{
    static const char *const names[] = {"first", "second", "third", "fourth", "fifth"};
    if (game >= 1 && game <= maxGames)
        return QString::fromLatin1(names[game - 1]);
    return QStringLiteral("game %1").arg(game);
}

// A hyphen, or the en or em dash of Windows-1252 (the code page of the team file).
bool isSeparatorByte(char c) { return c == '-' || c == '\x96' || c == '\x97'; }
// NUL counts as blank, so a zero-filled field reads as empty just like one filled with spaces.
bool isBlankByte(char c) { return c == ' ' || c == '\t' || c == '\0'; }

}  // namespace

ScoringRules ScoringRules::bestOfThree()
{
    // Starts from the defaults, which are best of five, so the points and the cap stay the usual
    // ones.
    ScoringRules r;
    r.kind = Kind::BestOfThree;
    r.games = 3;
    return r;
}

ScoringRules ScoringRules::bestOfFive() { return ScoringRules{}; }

ScoringRules ScoringRules::fixedGames(int count)
{
    ScoringRules r;
    r.kind = Kind::FixedGames;
    r.games = count;
    return r;
}

// Returns the first rule broken, or an empty string when the rules can be used. The order matters:
// points is checked before decidingPoints and cap, which are measured against it.
QString ScoringRules::problem() const
{
    if (kind == Kind::BestOfThree && games != 3)
        return QStringLiteral("Best of three has three games.");
    if (kind == Kind::BestOfFive && games != 5)
        return QStringLiteral("Best of five has five games.");
    if (games < 1 || games > maxGames)
        return QStringLiteral("A match has 1 to %1 games.").arg(maxGames);
    // An even number could end level: of four games three wins are needed, and 2-2 would decide
    // nothing.
    if (kind == Kind::Custom && games % 2 == 0)
        return QStringLiteral("A best-of match has an odd number of games (1, 3 or 5).");
    if (points < 1 || points > maxPoints)
        return QStringLiteral("A game goes to 1 to %1 points.").arg(maxPoints);
    if (hasDecidingGame() && (decidingPoints < 1 || decidingPoints > points))
        return QStringLiteral(
                   "The deciding game cannot be longer than the others: it goes to at most %1 points.")
            .arg(points);
    // A cap equal to points is allowed; one point then wins at the target, as in 25-24.
    if (cap != 0 && cap < points)
        return QStringLiteral("The cap cannot be below the points that win a game (%1).").arg(points);
    if (cap > maxPoints)
        return QStringLiteral("The cap can be at most %1.").arg(maxPoints);
    return {};
}

// Integer division gives the majority: 5 games need 3 wins, 3 need 2, 1 needs 1. Zero means no
// number of wins ends the match early, so callers test for it before comparing.
int ScoringRules::winsNeeded() const { return hasDecidingGame() ? games / 2 + 1 : 0; }

int ScoringRules::pointsFor(int game) const
{
    // Only the last game is the deciding one. In a best of one that is game 1, so it goes to
    // decidingPoints.
    return hasDecidingGame() && game == games ? decidingPoints : points;
}

QString ScoringRules::describe() const
{
    const QString capText = cap == 0 ? QStringLiteral("no cap") : QStringLiteral("capped at %1").arg(cap);
    switch (kind) {
    case Kind::BestOfThree:
    case Kind::BestOfFive:
    case Kind::Custom: {
        const QString head = games == 3   ? QStringLiteral("Best of three")
                             : games == 5 ? QStringLiteral("Best of five")
                                          : QStringLiteral("Best of %1").arg(games);
        if (games == 1)
            return QStringLiteral("%1: one game to %2, %3").arg(head).arg(decidingPoints).arg(capText);
        return QStringLiteral("%1: games to %2, the %3 to %4, %5")
            .arg(head)
            .arg(points)
            .arg(ordinal(games))
            .arg(decidingPoints)
            .arg(capText);
    }
    case Kind::FixedGames:
        return QStringLiteral("%1 game%2 to %3, %4")
            .arg(games)
            .arg(games == 1 ? QString() : QStringLiteral("s"))
            .arg(points)
            .arg(capText);
    }
    return {};
}

// Trims blanks from both ends, then walks the rest as numbers and separators. Blanks between
// numbers are skipped, so "25 23" and "25 - 23" both read as 25-23.
StoredScore readStoredScore(const char *bytes, std::size_t n)
{
    StoredScore out;
    std::size_t i = 0;
    // A stored score is a few characters and many blanks: they go eight at a time.
    constexpr std::uint64_t eightBlanks = 0x2020202020202020ULL;
    // Works back from the end and stops at the first word that is not all spaces; the byte loop
    // below finishes the job. With "25-23" in a 40-byte field, n drops to 8 here and to 5 there.
    // memcpy is used because the bytes need not be aligned.
    while (n >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + n - 8, 8);
        if (word != eightBlanks)
            break;
        n -= 8;
    }
    while (n > 0 && isBlankByte(bytes[n - 1]))
        --n;
    while (i < n && isBlankByte(bytes[i]))
        ++i;
    if (i == n)
        return out;
    // Refused is set in advance, so each early return below has only to name its reason.
    out.status = ScoreReading::Status::Refused;
    // Numbers and the separators between them; anything else makes it no score.
    std::array<int, 2> numbers{};
    int count = 0;
    bool separatorPending = false;
    while (i < n) {
        const char c = bytes[i];
        if (isBlankByte(c)) {
            ++i;
            continue;
        }
        if (isSeparatorByte(c)) {
            // A separator must follow a number, which refuses "-5" and "25--23" and leaves no way
            // to read a negative score.
            if (count == 0 || separatorPending) {
                out.refusal = ScoreRefusal::NotAScore;
                return out;
            }
            separatorPending = true;
            ++i;
            continue;
        }
        if (c < '0' || c > '9') {
            out.refusal = ScoreRefusal::NotAScore;
            return out;
        }
        std::size_t j = i;
        int value = 0;
        while (j < n && bytes[j] >= '0' && bytes[j] <= '9') {
            // The value stops growing once it passes maxPoints, so a long run of digits cannot
            // overflow, while j still moves to the end of the run: "2525" stops at 252.
            if (value <= maxPoints)
                value = value * 10 + (bytes[j] - '0');
            ++j;
        }
        // Must come before numbers is written, since it has room for two. It also comes before the
        // length test, so "25-23-100" is refused for its third number.
        if (count == 2) {
            out.refusal = ScoreRefusal::MoreThanTwo;
            return out;
        }
        // Counts digits, not the value, so "025" is refused as well as "100".
        if (j - i > 2) {
            out.refusal = ScoreRefusal::TooManyPoints;
            out.score = {value, 0};
            return out;
        }
        numbers[static_cast<std::size_t>(count++)] = value;
        separatorPending = false;
        i = j;
    }
    // Reached by "25" and by "25-", where the second number never came.
    if (count < 2 || separatorPending) {
        out.refusal = ScoreRefusal::OneSide;
        return out;
    }
    out.status = ScoreReading::Status::Read;
    out.score = {numbers[0], numbers[1]};
    return out;
}

QString refusalText(ScoreRefusal refusal, const QString &typed)
{
    const QString t = typed.trimmed();
    switch (refusal) {
    case ScoreRefusal::None:
        return {};
    case ScoreRefusal::NotAScore:
        return QStringLiteral("\"%1\" is not a score: type the two sides' points, as 25-23.").arg(t);
    case ScoreRefusal::OneSide:
        return QStringLiteral("\"%1\" gives one side's points only: type both, as 25-23.").arg(t);
    case ScoreRefusal::MoreThanTwo:
        return QStringLiteral("\"%1\" has more than two numbers: a score is the two sides' points, as 25-23.")
            .arg(t);
    case ScoreRefusal::TooManyPoints:
        return QStringLiteral("\"%1\" has more points than a game has: each side has at most %2.")
            .arg(t)
            .arg(maxPoints);
    }
    return {};
}

ScoreReading readScore(const QString &text)
{
    // Encoded to bytes first, so typed text meets the same parser as a stored field and cannot be
    // judged differently.
    const QByteArray bytes = codepage::encode(text);
    const StoredScore s = readStoredScore(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    ScoreReading out;
    out.status = s.status;
    out.score = s.score;
    out.reason = refusalText(s.refusal, text);
    return out;
}

QString writeScore(const Score &score) { return QStringLiteral("%1-%2").arg(score.ours).arg(score.theirs); }

namespace {

enum class GameFault { None, NoSuchGame, Tie, Short, PastCap, OneAhead, PastByMore };

// Each test relies on those before it: past the tie and short tests, one side leads and has
// reached the target. To 25 without a cap, 25-23 and 27-25 stand, 25-24 is OneAhead and 27-24 is
// PastByMore.
GameFault gameFault(const ScoringRules &rules, int game, const Score &score)
{
    if (game < 1 || game > rules.games)
        return GameFault::NoSuchGame;
    const int target = rules.pointsFor(game);
    const int cap = rules.cap;
    const int high = std::max(score.ours, score.theirs);
    const int low = std::min(score.ours, score.theirs);
    if (high == low)
        return GameFault::Tie;
    if (high < target)
        return GameFault::Short;
    // To 25 with a cap of 27, 28-26 is past the cap, while 27-26 and 27-25 stand. 27-24 falls
    // through to PastByMore, because the game would have ended at 26-24.
    if (cap != 0 && high > cap)
        return GameFault::PastCap;
    // At the cap one point wins; a cap above the target is only reached from a close game.
    if (cap != 0 && high == cap && (cap == target || high - low <= 2))
        return GameFault::None;
    // Exactly at the target a lead of two or more will do, as in 25-10; beyond it only a lead of
    // exactly two can occur.
    if (high == target)
        return high - low >= 2 ? GameFault::None : GameFault::OneAhead;
    // Past the target the game ends as soon as one side leads by two.
    if (high - low == 2)
        return GameFault::None;
    return high - low < 2 ? GameFault::OneAhead : GameFault::PastByMore;
}

}  // namespace

bool gameAllowed(const ScoringRules &rules, int game, const Score &score)
{
    return gameFault(rules, game, score) == GameFault::None;
}

QString gameProblem(const ScoringRules &rules, int game, const Score &score)
{
    const QString s = writeScore(score);
    switch (gameFault(rules, game, score)) {
    case GameFault::None:
        return {};
    case GameFault::NoSuchGame:
        return QStringLiteral("These rules have no game %1: a match has %2.").arg(game).arg(rules.games);
    case GameFault::Tie:
        return QStringLiteral("%1 is a tie: a game goes on until one side wins.").arg(s);
    case GameFault::Short:
        return QStringLiteral("At %1 nobody has won: game %2 goes to %3.")
            .arg(s)
            .arg(game)
            .arg(rules.pointsFor(game));
    case GameFault::PastCap:
        return QStringLiteral("%1 is past the cap: a game ends when one side reaches %2.")
            .arg(s)
            .arg(rules.cap);
    case GameFault::OneAhead:
        return QStringLiteral("%1 is one point ahead: game %2 goes on until a side leads by two.")
            .arg(s)
            .arg(game);
    case GameFault::PastByMore:
        return QStringLiteral("%1 cannot happen: past %2 a game ends as soon as one side leads by two.")
            .arg(s)
            .arg(rules.pointsFor(game));
    }
    return {};
}

// Counts every readable game without regard to when the match was decided. Blank, refused and tied
// scores are left out, so scored equals the two sides' wins together.
MatchFromGames matchFromGames(const GameTexts &gameScores)
{
    MatchFromGames m;
    for (const QString &text : gameScores) {
        const ScoreReading r = readScore(text);
        if (r.status != ScoreReading::Status::Read || r.score.ours == r.score.theirs)
            continue;
        ++m.scored;
        if (r.score.ours > r.score.theirs)
            ++m.games.ours;
        else
            ++m.games.theirs;
    }
    return m;
}

MatchFromGames matchFromGames(const ScoringRules &rules, const GameTexts &gameScores)
{
    MatchFromGames m;
    const int need = rules.winsNeeded();
    for (const QString &text : gameScores) {
        // Tested before the next text is read, so a score typed after a 3-0 cannot turn it into
        // 3-1. Without need > 0, rules that need no set number of wins would stop at the opening
        // 0-0.
        if (need > 0 && (m.games.ours == need || m.games.theirs == need))
            break;
        const ScoreReading r = readScore(text);
        if (r.status != ScoreReading::Status::Read || r.score.ours == r.score.theirs)
            continue;
        ++m.scored;
        if (r.score.ours > r.score.theirs)
            ++m.games.ours;
        else
            ++m.games.theirs;
    }
    return m;
}

std::optional<bool> matchResult(const ScoringRules &rules, const MatchFromGames &match)
{
    if (rules.hasDecidingGame()) {
        const int need = rules.winsNeeded();
        // The second half matters for counts made without rules: in a best of three, 2-3 has both
        // sides at the two wins needed, and no result is given.
        if (match.games.ours >= need && match.games.theirs < need)
            return true;
        if (match.games.theirs >= need && match.games.ours < need)
            return false;
        return std::nullopt;
    }
    // A fixed number of games must all be scored first: 2-0 of three is still open, and 2-2 of
    // four has no winner.
    if (match.scored < rules.games || match.games.ours == match.games.theirs)
        return std::nullopt;
    return match.games.ours > match.games.theirs;
}

QString winLossText(bool won) { return won ? QStringLiteral("Win") : QStringLiteral("Loss"); }

std::optional<bool> readWinLoss(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Only the first letter counts, in either case, so "Won" and "w" are both a win.
    const QChar c = t.at(0).toUpper();
    if (c == QLatin1Char('W'))
        return true;
    if (c == QLatin1Char('L'))
        return false;
    return std::nullopt;
}

std::optional<int> gamesInMatchScore(const QString &matchScore)
{
    const ScoreReading r = readScore(matchScore);
    if (r.status != ScoreReading::Status::Read)
        return std::nullopt;
    const int n = r.score.ours + r.score.theirs;
    // More games than a match can have means this is no count of games, as when 25-23 is typed as
    // the match score.
    if (n > maxGames)
        return std::nullopt;
    return n;
}

bool gamePlayed(int game, const QString &gameScore, const QString &matchScore)
{
    // Any text in the game's own score counts as played, even if it cannot be read. Otherwise the
    // match score decides: 3-1 makes games 1 to 4 played and game 5 not.
    if (!gameScore.trimmed().isEmpty())
        return true;
    const std::optional<int> n = gamesInMatchScore(matchScore);
    return n && game <= *n;
}

}  // namespace tvm
