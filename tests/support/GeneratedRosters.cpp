#include "GeneratedRosters.h"

#include "teamdata/DayNumber.h"
#include "teamdata/TeamFile.h"

#include <QDate>

#include <random>

namespace tvm_test {

namespace {

const char *const kFirst[] = {"Emma",  "Olivia", "Ava",  "Mia",  "Sofia",  "Isabella", "Chloe",
                              "Lily",  "Grace",  "Zoe",  "Nora", "Hannah", "Ella",     "Aria",
                              "Layla", "Riley",  "Maya", "Leah", "Audrey", "Claire"};
const char *const kLast[] = {"Smith", "Johnson", "Brown", "Garcia", "Miller", "Davis", "Lopez", "Wilson",
                             "Moore", "Clark",   "Lewis", "Walker", "Young",  "King",  "Wright"};
const char *const kRosters[] = {"Varsity",  "Junior Varsity", "Freshman", "Varsity Girls",
                                "JV Girls", "Summer League",  "Club 16U", "Club 18U",
                                "Alumni",   "Tournament A"};
const char *const kTowns[] = {"Riverside", "Lincoln",    "Franklin",   "Jefferson",   "Madison",
                              "Oak Hill",  "Cedar Park", "Lakeview",   "Westfield",   "Hillcrest",
                              "Brookside", "Fairview",   "Greenville", "Maple Grove", "Springfield",
                              "Northgate", "Eastwood",   "Pine Ridge", "Bayside",     "Kingston"};
const char *const kMascots[] = {"Eagles", "Tigers", "Hawks", "Bears", "Wolves", "Lions", "Falcons"};

QStringList playerPool()
{
    QStringList pool;
    for (const char *first : kFirst)
        for (const char *last : kLast)
            pool.append(QString::fromLatin1(first) + QLatin1Char(' ') + QString::fromLatin1(last));
    return pool;  // 20 × 15 = 300 names, none longer than 20 characters
}

}  // namespace

int generatedPlayerPoolSize() { return static_cast<int>(std::size(kFirst) * std::size(kLast)); }

std::vector<RosterContents> generatedRosters(int count, std::uint32_t seed, bool sameDate)
{
    const QStringList players = playerPool();
    std::mt19937 rng(seed);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<std::uint32_t>(n)); };
    const std::int32_t firstDay = tvm::dayNumber(QDate(2015, 8, 15));
    const std::int32_t sharedDay = tvm::dayNumber(QDate(2024, 10, 5));

    std::vector<RosterContents> rosters;
    rosters.reserve(static_cast<std::size_t>(count));
    // The draws come in a fixed order, so a seed keeps giving the same file.
    for (int i = 0; i < count; ++i) {
        RosterContents r;
        r.name = QString::fromLatin1(kRosters[pick(static_cast<int>(std::size(kRosters)))]);
        r.opponent = QString::fromLatin1(kTowns[pick(static_cast<int>(std::size(kTowns)))]) + QLatin1Char(' ')
                     + QString::fromLatin1(kMascots[pick(static_cast<int>(std::size(kMascots)))]);
        const std::int32_t day = sameDate ? sharedDay : firstDay + pick(3650);
        r.date = QString::number(day);
        const int won = pick(4);
        const bool win = pick(2) == 0;
        r.score = win ? QStringLiteral("3-%1").arg(won % 3) : QStringLiteral("%1-3").arg(won % 3);
        r.winLoss = win ? QStringLiteral("Win") : QStringLiteral("Loss");
        r.players.resize(gridIndex(1, 6));
        for (int game = 1; game <= 5; ++game) {
            const int a = 25;
            const int b = 10 + pick(14);
            r.gameScores.append(pick(2) ? QStringLiteral("%1-%2").arg(a).arg(b)
                                        : QStringLiteral("%1-%2").arg(b).arg(a));
            for (int row = 1; row <= 14; ++row) {
                if (row == 13)
                    continue;
                r.players[gridIndex(row, game)] = players[pick(static_cast<int>(players.size()))];
            }
        }
        const std::int32_t stampDay = day + pick(3);
        r.createdDate = r.changedDate = stampDay;
        r.createdTime = r.changedTime = 1 + pick(8640000);
        rosters.push_back(std::move(r));
    }
    return rosters;
}

bool writeGeneratedTeamFile(const QString &path, int count, std::uint32_t seed, bool sameDate)
{
    TeamFileBuilder builder(path);
    for (const RosterContents &roster : generatedRosters(count, seed, sameDate)) {
        tvm::RosterRecord record = rosterRecord(roster);
        tvm::computeScoreDifferential(record);
        builder.addRecord(record);
    }
    return builder.write();
}

}  // namespace tvm_test
