// Playing time: what each player is counted for over the rosters chosen, and which rosters
// a selection covers; and the live rosters read from a team file.
#include "season/PlayingTime.h"
#include "season/SeasonRosters.h"

#include "support/ExportSamples.h"
#include "support/TeamFileBuilder.h"

#include "teamdata/DayNumber.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tvm;
using namespace tvm_test;

namespace {

// "name:matches/games/bench_games/libero,…,middle_b/bench/captain"
QString line(const PlayerTime &p)
{
    QStringList court;
    for (const int n : p.court)
        court << QString::number(n);
    return QStringLiteral("%1:%2/%3/%4/%5/%6/%7")
        .arg(p.name)
        .arg(p.matches)
        .arg(p.games)
        .arg(p.benchGames)
        .arg(court.join(QLatin1Char(',')))
        .arg(p.bench)
        .arg(p.captain);
}

// A roster of five games played (the match score says so), unless score says otherwise.
RosterContents roster(const char *name, const QDate &date, std::initializer_list<Cell> cells,
                      const char *score = "3-2", QStringList games = {})
{
    RosterContents r;
    r.name = QString::fromUtf8(name);
    r.score = QString::fromUtf8(score);
    r.gameScores = std::move(games);
    r.date = date.isValid() ? storedDate(date) : QString();
    r.players = grid(cells);
    return r;
}

}  // namespace

class TestPlayingTime final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void counts_data();
    void counts();
    void liveRostersOfAFile();
    void fileThatIsNoTeamFile();
};

void TestPlayingTime::counts_data()
{
    QTest::addColumn<std::vector<RosterContents>>("rosters");
    QTest::addColumn<QString>("rosterName");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("expected");  // line() of every player, in the result's order

    const QDate sep1(2024, 9, 1);
    const QDate sep8(2024, 9, 8);
    QTest::newRow("two rows and the captain in one game")
        << std::vector{roster("V", sep1, {{2, 1, "Ann"}, {4, 1, "Ann"}, {14, 1, "Ann"}})} << QString()
        << QDate() << QDate() << QStringList{QStringLiteral("Ann:1/1/0/0,1,0,1,0,0,0,0,0/0/1")};
    QTest::newRow("a game on the bench only, two bench rows of it counted once")
        << std::vector{roster("V", sep1, {{10, 1, "Bo"}, {11, 1, "Bo"}, {8, 2, "Bo"}})} << QString()
        << QDate() << QDate() << QStringList{QStringLiteral("Bo:1/1/1/0,0,0,0,0,0,0,1,0/1/0")};
    QTest::newRow("on court and on the bench in one game")
        << std::vector{roster("V", sep1, {{1, 1, "Cy"}, {12, 1, "Cy"}})} << QString() << QDate() << QDate()
        << QStringList{QStringLiteral("Cy:1/1/0/1,0,0,0,0,0,0,0,0/1/0")};
    QTest::newRow("a blank column, trailing blanks, case kept")
        << std::vector{roster("V", sep1, {{1, 1, "Ann"}, {1, 3, "Ann  "}, {10, 1, "ann"}, {14, 4, "Dee"}})}
        << QString() << QDate() << QDate()
        << QStringList{QStringLiteral("Ann:1/2/0/2,0,0,0,0,0,0,0,0/0/0"),
                       QStringLiteral("Dee:1/0/0/0,0,0,0,0,0,0,0,0/0/1"),
                       QStringLiteral("ann:1/0/1/0,0,0,0,0,0,0,0,0/1/0")};
    QTest::newRow("cells the form does not show") << std::vector{roster(
        "V", sep1, {{13, 1, "Row13"}, {15, 2, "Row15"}, {1, 6, "Game6"}, {2, 9, "Game9"}})}
                                                  << QString() << QDate() << QDate() << QStringList();
    QTest::newRow("most games first, then the name")
        << std::vector{roster("V", sep1, {{2, 1, "Zed"}, {2, 2, "Zed"}, {3, 1, "Abe"}, {4, 1, "Bea"}}),
                       roster("J", sep8, {{2, 1, "Zed"}, {5, 2, "Abe"}})}
        << QString() << QDate() << QDate()
        << QStringList{QStringLiteral("Zed:2/3/0/0,3,0,0,0,0,0,0,0/0/0"),
                       QStringLiteral("Abe:2/2/0/0,0,1,0,1,0,0,0,0/0/0"),
                       QStringLiteral("Bea:1/1/0/0,0,0,1,0,0,0,0,0/0/0")};
    const std::vector<RosterContents> twoDates{
        roster("V", sep1, {{1, 1, "Ann"}}), roster("V", sep8, {{2, 1, "Ann"}}),
        roster("J", sep8, {{3, 1, "Ann"}}), roster("V", QDate(), {{4, 1, "Ann"}})};
    QTest::newRow("a date range that leaves out a roster and the undated one")
        << twoDates << QString() << QDate(2024, 9, 2) << QDate()
        << QStringList{QStringLiteral("Ann:2/2/0/0,1,1,0,0,0,0,0,0/0/0")};
    QTest::newRow("a range closed at both ends")
        << twoDates << QString() << sep1 << sep1
        << QStringList{QStringLiteral("Ann:1/1/0/1,0,0,0,0,0,0,0,0/0/0")};
    QTest::newRow("no range takes the undated roster too")
        << twoDates << QString() << QDate() << QDate()
        << QStringList{QStringLiteral("Ann:4/4/0/1,1,1,1,0,0,0,0,0/0/0")};
    QTest::newRow("one roster name, trailing blanks ignored")
        << twoDates << QStringLiteral("V  ") << QDate() << sep8
        << QStringList{QStringLiteral("Ann:2/2/0/1,1,0,0,0,0,0,0,0/0/0")};
    // A game counts as played when it has a score, or the match score adds up to it.
    QTest::newRow("games not played")
        << std::vector{roster("V", sep1, {{1, 1, "Ann"}, {1, 2, "Ann"}, {2, 3, "Ann"}, {10, 4, "Bo"}}, "1-0"),
                       roster("V", sep8, {{1, 1, "Ann"}, {1, 2, "Bo"}}, "",
                              {QString(), QStringLiteral("25-")}),
                       roster("V", sep8, {{1, 1, "Cy"}}, "abc")}
        << QString() << QDate() << QDate()
        << QStringList{QStringLiteral("Ann:1/1/0/1,0,0,0,0,0,0,0,0/0/0"),
                       QStringLiteral("Bo:1/1/0/1,0,0,0,0,0,0,0,0/0/0")};
    QTest::newRow("a roster name in another case names no roster")
        << twoDates << QStringLiteral("v") << QDate() << QDate() << QStringList();
}

void TestPlayingTime::counts()
{
    QFETCH(std::vector<RosterContents>, rosters);
    QFETCH(QString, rosterName);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, expected);

    const RosterSelection selection{rosterName, dayNumber(from), dayNumber(to)};
    PlayingTimeCounter counter;
    for (const RosterContents &r : rosters) {
        const RosterRecord record = rosterRecord(r);
        if (selection.covers(record))
            counter.add(record);
    }
    QStringList got;
    for (const PlayerTime &p : counter.result())
        got << line(p);
    QCOMPARE(got, expected);
}

void TestPlayingTime::liveRostersOfAFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("season.tvm"));
    QVERIFY(writeTeamFile(path, sampleSeason()));
    PlayingTimeCounter counter;
    QStringList names;
    QString why;
    QVERIFY2(readLiveRosters(
                 path,
                 [&](const RosterRecord &r) {
                     names << r.rosterName.get();
                     counter.add(r);
                 },
                 why),
             qPrintable(why));
    // The header record and the deleted roster are no rosters; the file's order is kept.
    QCOMPARE(names,
             (QStringList{QStringLiteral("Varsity"), QStringLiteral("JV"), QStringLiteral("Varsity")}));
    QStringList got;
    for (const PlayerTime &p : counter.result())
        got << line(p);
    // The undated roster has no score at all: Zoë's game in it was not played.
    QCOMPARE(counter.unplayedGames(), 1);
    QCOMPARE(got, (QStringList{QStringLiteral("Ann:1/2/1/0,0,0,1,0,1,0,0,0/1/0"),
                               QStringLiteral("José Núñez:2/2/1/1,0,0,0,0,0,0,1,0/1/1"),
                               QStringLiteral("Zoë Ødegård:1/2/0/0,2,0,0,0,0,0,0,0/0/0"),
                               QStringLiteral("ann:1/1/0/0,0,0,0,0,0,0,0,1/0/0")}));
}

void TestPlayingTime::fileThatIsNoTeamFile()
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("notes.tvm"));
    QFile f(text);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.write("not a team file\n") > 0);
    f.close();
    int visited = 0;
    QString why;
    for (const QString &path : {text, dir.filePath(QStringLiteral("missing.tvm"))}) {
        why.clear();
        QVERIFY(!readLiveRosters(
            path, [&](const RosterRecord &) { ++visited; }, why));
        QVERIFY2(why.startsWith(path + QStringLiteral(": ")), qPrintable(why));
        QVERIFY(why.size() > path.size() + 2);
    }
    QCOMPARE(visited, 0);
}

QTEST_GUILESS_MAIN(TestPlayingTime)
#include "tst_playingtime.moc"
