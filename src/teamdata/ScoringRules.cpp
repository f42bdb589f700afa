#include "ScoringRules.h"

#include <QChar>

#include <algorithm>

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

bool isSeparator(QChar c)
{
    return c == QLatin1Char('-') || c == QChar(0x2013) || c == QChar(0x2014) || c == QChar(0x2212);
}

}  // namespace

ScoringRules ScoringRules::bestOfThree()
{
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

QString ScoringRules::problem() const
{
    if (kind == Kind::BestOfThree && games != 3)
        return QStringLiteral("Best of three has three games.");
    if (kind == Kind::BestOfFive && games != 5)
        return QStringLiteral("Best of five has five games.");
    if (games < 1 || games > maxGames)
        return QStringLiteral("A match has 1 to %1 games.").arg(maxGames);
    if (kind == Kind::Custom && games % 2 == 0)
        return QStringLiteral("A best-of match has an odd number of games (1, 3 or 5).");
    if (points < 1 || points > maxPoints)
        return QStringLiteral("A game goes to 1 to %1 points.").arg(maxPoints);
    if (hasDecidingGame() && (decidingPoints < 1 || decidingPoints > points))
        return QStringLiteral(
                   "The deciding game cannot be longer than the others: it goes to at most %1 points.")
            .arg(points);
    if (cap != 0 && (cap < points || cap > maxPoints))
        return QStringLiteral("The cap cannot be below the points of a game (%1), nor above %2.")
            .arg(points)
            .arg(maxPoints);
    return {};
}

int ScoringRules::winsNeeded() const { return hasDecidingGame() ? games / 2 + 1 : 0; }

int ScoringRules::pointsFor(int game) const
{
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

ScoreReading readScore(const QString &text)
{
    ScoreReading out;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return out;
    out.status = ScoreReading::Status::Refused;

    // Numbers and the separators between them; anything else makes it no score.
    std::array<int, 2> numbers{};
    int count = 0;
    bool separatorPending = false;
    qsizetype i = 0;
    while (i < t.size()) {
        const QChar c = t.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (isSeparator(c)) {
            if (count == 0 || separatorPending) {
                out.reason =
                    QStringLiteral("\"%1\" is not a score: type the two sides' points, as 25-23.").arg(t);
                return out;
            }
            separatorPending = true;
            ++i;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            out.reason =
                QStringLiteral("\"%1\" is not a score: type the two sides' points, as 25-23.").arg(t);
            return out;
        }
        qsizetype j = i;
        while (j < t.size() && t.at(j) >= QLatin1Char('0') && t.at(j) <= QLatin1Char('9'))
            ++j;
        if (count == 2) {
            out.reason = QStringLiteral(
                             "\"%1\" has more than two numbers: a score is the two sides' points, as 25-23.")
                             .arg(t);
            return out;
        }
        const QStringView digits = QStringView(t).mid(i, j - i);
        if (digits.size() > 2) {
            out.reason = QStringLiteral("%1 points is more than a game has.").arg(digits.toString());
            return out;
        }
        numbers[static_cast<std::size_t>(count++)] = digits.toInt();
        separatorPending = false;
        i = j;
    }
    if (count < 2 || separatorPending) {
        out.reason = QStringLiteral("\"%1\" gives one side's points only: type both, as 25-23.").arg(t);
        return out;
    }
    out.status = ScoreReading::Status::Read;
    out.score = {numbers[0], numbers[1]};
    return out;
}

QString writeScore(const Score &score) { return QStringLiteral("%1-%2").arg(score.ours).arg(score.theirs); }

QString gameProblem(const ScoringRules &rules, int game, const Score &score)
{
    if (game < 1 || game > rules.games)
        return QStringLiteral("These rules have no game %1: a match has %2.").arg(game).arg(rules.games);
    const int target = rules.pointsFor(game);
    const int cap = rules.cap;
    const int high = std::max(score.ours, score.theirs);
    const int low = std::min(score.ours, score.theirs);
    const QString s = writeScore(score);
    if (high == low)
        return QStringLiteral("%1 is a tie: a game goes on until one side wins.").arg(s);
    if (high < target)
        return QStringLiteral("At %1 nobody has won: game %2 goes to %3.").arg(s).arg(game).arg(target);
    if (cap != 0 && high > cap)
        return QStringLiteral("%1 is past the cap: a game ends when one side reaches %2.").arg(s).arg(cap);
    // At the cap one point wins; a cap above the target is only reached from a close game.
    if (cap != 0 && high == cap && (cap == target || high - low <= 2))
        return {};
    if (high == target) {
        if (high - low >= 2)
            return {};
        return QStringLiteral("%1 is one point ahead: game %2 goes on until a side leads by two.")
            .arg(s)
            .arg(game);
    }
    // Past the target the game ends as soon as one side leads by two.
    if (high - low == 2)
        return {};
    if (high - low < 2)
        return QStringLiteral("%1 is one point ahead: game %2 goes on until a side leads by two.")
            .arg(s)
            .arg(game);
    return QStringLiteral("%1 cannot happen: past %2 a game ends as soon as one side leads by two.")
        .arg(s)
        .arg(target);
}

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

std::optional<bool> matchResult(const ScoringRules &rules, const MatchFromGames &match)
{
    if (rules.hasDecidingGame()) {
        const int need = rules.winsNeeded();
        if (match.games.ours >= need && match.games.theirs < need)
            return true;
        if (match.games.theirs >= need && match.games.ours < need)
            return false;
        return std::nullopt;
    }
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
    if (n > maxGames)
        return std::nullopt;
    return n;
}

bool gamePlayed(int game, const QString &gameScore, const QString &matchScore)
{
    if (!gameScore.trimmed().isEmpty())
        return true;
    const std::optional<int> n = gamesInMatchScore(matchScore);
    return n && game <= *n;
}

}  // namespace tvm
