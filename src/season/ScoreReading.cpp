#include "ScoreReading.h"

#include "PlayingTime.h"

#include "teamdata/RosterRecord.h"

#include <QStringView>

namespace tvm {

namespace {

// Whole numbers of up to three digits: "999-0" reads, what the rules make of it is theirs.
constexpr int kMostDigits = 3;

// Reads a number at i, moving i past it; false when there is none or it is too long.
bool readNumber(QStringView text, qsizetype &i, int &value)
{
    const qsizetype start = i;
    value = 0;
    while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
        if (i - start == kMostDigits)
            return false;
        value = value * 10 + (text[i].unicode() - '0');
        ++i;
    }
    return i > start;
}

void skipBlanks(QStringView text, qsizetype &i)
{
    while (i < text.size() && text[i].isSpace())
        ++i;
}

}  // namespace

std::optional<ScorePair> readScore(const QString &text)
{
    const QStringView t = QStringView(text).trimmed();
    qsizetype i = 0;
    ScorePair score;
    if (!readNumber(t, i, score.ours))
        return std::nullopt;
    const qsizetype afterFirst = i;
    skipBlanks(t, i);
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QChar(0x2013))) {
        ++i;
        skipBlanks(t, i);
    } else if (i == afterFirst) {
        return std::nullopt;  // neither a dash nor a blank between the numbers
    }
    if (!readNumber(t, i, score.theirs) || i != t.size())
        return std::nullopt;
    return score;
}

MatchResult readWinLoss(const QString &text)
{
    const QStringView t = QStringView(text).trimmed();
    qsizetype end = 0;
    while (end < t.size() && t[end].isLetter())
        ++end;
    const QString word = t.left(end).toString().toCaseFolded();
    for (const char *w : {"win", "won", "w", "victory"})
        if (word == QLatin1String(w))
            return MatchResult::Win;
    for (const char *l : {"loss", "lost", "lose", "l", "defeat"})
        if (word == QLatin1String(l))
            return MatchResult::Loss;
    for (const char *d : {"tie", "tied", "t", "draw"})
        if (word == QLatin1String(d))
            return MatchResult::Tie;
    return MatchResult::None;
}

MatchResult resultOf(ScorePair games)
{
    if (games.ours == 0 && games.theirs == 0)
        return MatchResult::None;
    if (games.ours > games.theirs)
        return MatchResult::Win;
    if (games.ours < games.theirs)
        return MatchResult::Loss;
    return MatchResult::Tie;
}

unsigned playedGames(const RosterRecord &record)
{
    unsigned played = 0;
    int upTo = 0;
    if (const auto games = readScore(record.matchScore.get()))
        upTo = games->ours + games->theirs;
    for (int game = 1; game <= kSeasonGames; ++game) {
        if (game <= upTo || !record.gameScore(game).isBlank())
            played |= 1u << (game - 1);
    }
    return played;
}

}  // namespace tvm
