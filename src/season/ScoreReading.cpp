/*
 * Turns the score and win/loss texts of a roster into values a season count can add up; text that
 * can't be read comes back as nothing or as None, so a caller can turn to another source.
 */
#include "ScoreReading.h"

#include "PlayingTime.h"

#include "teamdata/RosterRecord.h"

#include <QStringView>

namespace tvm {

std::optional<Score> scoreOf(const QString &text)
{
    const ScoreReading read = readScore(text);
    if (read.status != ScoreReading::Status::Read)
        return std::nullopt;
    return read.score;
}

MatchResult readResult(const QString &winLoss)
{
    if (const std::optional<bool> won = readWinLoss(winLoss))
        return *won ? MatchResult::Win : MatchResult::Loss;
    const QStringView t = QStringView(winLoss).trimmed();
    qsizetype end = 0;
    while (end < t.size() && t[end].isLetter())
        ++end;
    // Compares the whole leading run of letters: "Tied 2-2" gives "tied" and counts as a tie,
    // while "total" matches nothing although it starts with "t".
    const QString word = t.left(end).toString().toCaseFolded();
    for (const char *tie : {"tie", "tied", "t", "draw"})
        if (word == QLatin1String(tie))
            return MatchResult::Tie;
    return MatchResult::None;
}

MatchResult resultOf(Score games)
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
    const QString matchScore = record.matchScore.get();
    for (int game = 1; game <= kSeasonGames; ++game) {
        // Games 1, 2 and 4 set bits 0, 1 and 3, which gives 11.
        if (gamePlayed(game, record.gameScore(game).get(), matchScore))
            played |= 1u << (game - 1);
    }
    return played;
}

}  // namespace tvm
