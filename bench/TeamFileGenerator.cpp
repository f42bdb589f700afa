/*
 * Fills a new team file with made-up rosters for the benchmarks. Names, towns and scores are drawn
 * from fixed tables by one seeded random sequence, so the number and order of the draws decide the
 * file's contents. One record buffer is shared with the file object: each pass clears it, fills
 * it, derives its keys and handicap and adds it. The header record is written before the
 * transaction begins, so a rollback covers the rosters only.
 */
#include "TeamFileGenerator.h"

#include "teamdata/DayNumber.h"
#include "teamdata/TeamFile.h"

#include <QDate>
#include <QStringList>

#include <random>

namespace tvm::bench {

namespace {

// The table sizes are the ranges of the draws, so adding or removing an entry changes the files a
// seed gives.
const char *const kFirst[] = {"Emma", "Olivia", "Ava", "Mia", "Sofia", "Isabella", "Chloe", "Lily", "Grace",
                              "Zoe", "Nora", "Hannah", "Ella", "Aria", "Layla", "Riley", "Maya", "Leah",
                              "Audrey", "Claire"};
const char *const kLast[] = {"Smith", "Johnson", "Brown", "Garcia", "Miller", "Davis", "Lopez", "Wilson",
                             "Moore", "Clark", "Lewis", "Walker", "Young", "King", "Wright"};
const char *const kRosters[] = {"Varsity", "Junior Varsity", "Freshman", "Varsity Girls", "JV Girls",
                                "Summer League", "Club 16U", "Club 18U", "Alumni", "Tournament A"};
const char *const kTowns[] = {"Riverside", "Lincoln", "Franklin", "Jefferson", "Madison", "Oak Hill",
                              "Cedar Park", "Lakeview", "Westfield", "Hillcrest", "Brookside", "Fairview",
                              "Greenville", "Maple Grove", "Springfield", "Northgate", "Eastwood",
                              "Pine Ridge", "Bayside", "Kingston"};
const char *const kMascots[] = {"Eagles", "Tigers", "Hawks", "Bears", "Wolves", "Lions", "Falcons"};

// The last name varies fastest: index 0 is "Emma Smith", index 15 "Olivia Smith".
QStringList playerPool()
{
    QStringList pool;
    for (const char *first : kFirst)
        for (const char *last : kLast)
            pool.append(QString::fromLatin1(first) + QLatin1Char(' ') + QString::fromLatin1(last));
    return pool;   // 20 × 15 = 300 names, none longer than 20 characters
}

}  // namespace

// Worked out from the tables without building the pool, so it has to match the loops in
// playerPool().
int playerPoolSize() { return static_cast<int>(std::size(kFirst) * std::size(kLast)); }

bool generateTeamFile(const QString &path, int count, std::uint32_t seed, bool sameDate)
{
    ErrorState error;
    TeamRecord buffer;
    TeamFile file(error, buffer);
    file.setName(path);
    if (!file.create() || !file.open() || !writeHeaderRecord(file, buffer))
        return false;

    const QStringList players = playerPool();
    std::mt19937 rng(seed);
    // A plain remainder of the generator's output, giving 0 to n - 1; n must be above zero.
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<std::uint32_t>(n)); };
    const std::int32_t firstDay = dayNumber(QDate(2015, 8, 15));
    const std::int32_t sharedDay = dayNumber(QDate(2024, 10, 5));

    // Rolled back on every way out that does not commit; the file object closes after it.
    Transaction transaction(file, 10000);
    if (!transaction.begun())
        return false;
    for (int i = 0; i < count; ++i) {
        // The buffer still holds the previous record; without this, fields not set below, such as
        // row 13, could carry over.
        buffer.clear();
        buffer.COURSE.set(QString::fromLatin1(kRosters[pick(static_cast<int>(std::size(kRosters)))]));
        buffer.CUST1.set(QString::fromLatin1(kTowns[pick(static_cast<int>(std::size(kTowns)))])
                         + QLatin1Char(' ')
                         + QString::fromLatin1(kMascots[pick(static_cast<int>(std::size(kMascots)))]));
        // With sameDate no number is drawn here, so the same seed gives different rosters from
        // this point on.
        const std::int32_t day = sameDate ? sharedDay : firstDay + pick(3650);
        buffer.DATE.set(QString::number(day));
        const int won = pick(4);
        const bool win = pick(2) == 0;
        // The loser's sets are 0, 1 or 2: a draw of 3 wraps to 0, making 0 twice as likely.
        buffer.SCORE.set(win ? QStringLiteral("3-%1").arg(won % 3) : QStringLiteral("%1-3").arg(won % 3));
        buffer.TEES.set(win ? QStringLiteral("Win") : QStringLiteral("Loss"));
        for (int game = 1; game <= 5; ++game) {
            const int a = 25;
            // The losing side gets 10 to 23 points, at least two short of 25. Who wins a game is
            // drawn independently of the match result.
            const int b = 10 + pick(14);
            buffer.gameScore(game).set(pick(2) ? QStringLiteral("%1-%2").arg(a).arg(b)
                                                : QStringLiteral("%1-%2").arg(b).arg(a));
            for (int row = 1; row <= 14; ++row) {
                // Leaves 13 rows in 5 games, the 65 cells filled.
                if (row == 13)
                    continue;
                buffer.cell(row, game).set(players[pick(static_cast<int>(players.size()))]);
            }
        }
        const std::int32_t stampDay = day + pick(3);
        buffer.CREATEDDATE.set(stampDay);
        buffer.CREATEDTIME.set(1 + pick(8640000));
        buffer.CHANGEDDATE = buffer.CREATEDDATE;
        buffer.CHANGEDTIME = buffer.CREATEDTIME;
        // Both work on the finished buffer, so they follow the setters and precede add().
        BUILDKEYS(buffer);
        computeHandicap(buffer);
        if (!file.add())
            return false;
    }
    return transaction.commit().ok();
}

}  // namespace tvm::bench
