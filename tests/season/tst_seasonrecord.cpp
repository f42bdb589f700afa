// The season record: how a win/loss is read, what each roster counts as, which games count as
// played, and the tables, streak and last five over a season.
#include "season/PlayingTime.h"
#include "season/ScoreReading.h"
#include "season/SeasonRecord.h"

#include "support/ExportSamples.h"
#include "support/TeamFileBuilder.h"

#include <QTest>

using namespace tvm;
using namespace tvm_test;

// Needed for the enums to travel through the test tables as column values. The macro has to stand
// at global scope, hence the full tvm:: names.
Q_DECLARE_METATYPE(tvm::MatchResult)
Q_DECLARE_METATYPE(tvm::ResultSource)

namespace {

// Fills in what the record is counted from and leaves the players empty. An invalid date gives an
// undated roster, and leaving out games gives one without game scores.
RosterContents match(const char *roster, const char *opponent, const QDate &date, const char *score,
                     const char *winLoss, QStringList games = {})
{
    RosterContents r;
    r.name = QString::fromUtf8(roster);
    r.opponent = QString::fromUtf8(opponent);
    r.date = date.isValid() ? storedDate(date) : QString();
    r.score = QString::fromUtf8(score);
    r.winLoss = QString::fromUtf8(winLoss);
    r.gameScores = std::move(games);
    return r;
}

// "name m/w-l-t/n g:won-lost p:for-against"
QString lineText(const RecordLine &l)
{
    // arg() reads up to two digits after the percent sign, so %10 is a marker of its own and the
    // name does not land in it. "JV 2/0-2-0/0 g:2-2 p:41-50" reads as two matches, both lost, none
    // tied or without a result, then games and points.
    return QStringLiteral("%1 %2/%3-%4-%5/%6 g:%7-%8 p:%9-%10")
        .arg(l.name)
        .arg(l.matches)
        .arg(l.wins)
        .arg(l.losses)
        .arg(l.ties)
        .arg(l.noResult)
        .arg(l.gamesWon)
        .arg(l.gamesLost)
        .arg(l.pointsFor)
        .arg(l.pointsAgainst);
}

// Keeps the order of the lines, so that comparing the lists also checks how a table is sorted.
QStringList linesText(const std::vector<RecordLine> &lines)
{
    QStringList out;
    for (const RecordLine &l : lines)
        out << lineText(l);
    return out;
}

}  // namespace

// Each _data slot fills the table for the test of the same name, which then runs once per row;
// season() and emptySeason() run once and build their own rosters.
class TestSeasonRecord final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void winLoss_data();
    void winLoss();
    void oneMatch_data();
    void oneMatch();
    void playedGames_data();
    void playedGames();
    void season();
    void emptySeason();
};

void TestSeasonRecord::winLoss_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<MatchResult>("result");
    // The first word decides, in either case and after leading blanks; what follows it, such as
    // "by forfeit" or "3-1", does not matter.
    for (const char *w : {"Win", "win", "WON", "W", " Win by forfeit", "W 3-1"})
        QTest::newRow(w) << QString::fromUtf8(w) << MatchResult::Win;
    for (const char *l : {"Loss", "lost", "L", "Lose"})
        QTest::newRow(l) << QString::fromUtf8(l) << MatchResult::Loss;
    for (const char *t : {"Tie", "T", "draw"})
        QTest::newRow(t) << QString::fromUtf8(t) << MatchResult::Tie;
    // "Tiebreak" must not pass for a tie, so the word has to match as a whole and not by its
    // beginning. "Forfeit" alone does not tell which side won. The empty text gets the row name
    // "blank", as a row needs a name to be told by.
    for (const char *n : {"", "Forfeit", "3-1", "?", "Tiebreak"})
        QTest::newRow(*n ? n : "blank") << QString::fromUtf8(n) << MatchResult::None;
}

void TestSeasonRecord::winLoss()
{
    QFETCH(QString, typed);
    QFETCH(MatchResult, result);
    QCOMPARE(readResult(typed), result);
}

void TestSeasonRecord::oneMatch_data()
{
    QTest::addColumn<RosterContents>("roster");
    QTest::addColumn<MatchResult>("result");
    QTest::addColumn<ResultSource>("source");
    QTest::addColumn<bool>("disagrees");
    QTest::addColumn<QString>("figures");  // "games won-lost points for-against"

    const QDate d(2024, 9, 5);
    // Won, lost, won, won: 3-1 in games. The points are 25+23+25+25 = 98 for and 20+25+18+22 = 85
    // against.
    const QStringList fourGames{QStringLiteral("25-20"), QStringLiteral("23-25"), QStringLiteral("25-18"),
                                QStringLiteral("25-22")};
    QTest::newRow("win that its scores bear out")
        << match("V", "A", d, "3-1", "Win", fourGames) << MatchResult::Win << ResultSource::Entered << false
        << QStringLiteral("3-1 98-85");
    // Games and points come from different places: 3-0 from the match score, 98-85 from the game
    // scores. Both scores make it a win, so the differing counts are no disagreement.
    QTest::newRow("typed 3-0 whose games make 3-1: games from the match score")
        << match("V", "A", d, "3-0", "Win", fourGames) << MatchResult::Win << ResultSource::Entered << false
        << QStringLiteral("3-0 98-85");
    // The typed result stands against the score and sets disagrees(). The games keep the score's
    // 0-3, and without game scores there are no points.
    QTest::newRow("a forfeit win the match score calls a loss")
        << match("V", "A", d, "0-3", "Win") << MatchResult::Win << ResultSource::Entered << true
        << QStringLiteral("0-3 0-0");
    // With no match score the games won and lost are counted from the game scores, and these are
    // then what the typed loss is held against.
    QTest::newRow("a loss the game scores call a win, no match score")
        << match("V", "A", d, "", "lost", fourGames) << MatchResult::Loss << ResultSource::Entered << true
        << QStringLiteral("3-1 98-85");
    // The dash is written as an escape and reaches the roster through fromUtf8() in match().
    QTest::newRow("no win/loss: the match score's, with an en dash")
        << match("V", "A", d, "1\u20133", "") << MatchResult::Loss << ResultSource::MatchScore << false
        << QStringLiteral("1-3 0-0");
    // A blank between the numbers works as a separator too: "15 9" is the third game. Points are
    // 25+20+15 = 60 and 20+25+9 = 54.
    QTest::newRow("no win/loss, no match score: the games'")
        << match("V", "A", d, "", "",
                 {QStringLiteral("25-20"), QStringLiteral("20-25"), QStringLiteral("15 9")})
        << MatchResult::Win << ResultSource::GameScores << false << QStringLiteral("2-1 60-54");
    // 0-0 is not taken as a tie: with no games in it the next source is asked, and 10-25 makes a
    // loss of 0-1.
    QTest::newRow("a match score of 0-0 leaves it to the games")
        << match("V", "A", d, "0-0", "", {QStringLiteral("10-25")}) << MatchResult::Loss
        << ResultSource::GameScores << false << QStringLiteral("0-1 10-25");
    // An even score above 0-0 does decide, and gives a tie with the match score as its source.
    QTest::newRow("pool play split") << match("V", "A", d, "1-1", "",
                                              {QStringLiteral("25-20"), QStringLiteral("22-25")})
                                     << MatchResult::Tie << ResultSource::MatchScore << false
                                     << QStringLiteral("1-1 47-45");
    // "25-" lacks its second number and "25-23-1" has one too many, so neither adds a game or
    // points.
    QTest::newRow("unreadable texts give nothing")
        << match("V", "A", d, "abc", "Forfeit", {QStringLiteral("25-"), QStringLiteral("25-23-1")})
        << MatchResult::None << ResultSource::None << false << QStringLiteral("0-0 0-0");
    // 999-0 is dropped as a whole: it gives no points and no game won either, or the match would
    // stand at 1-1 and not 0-1.
    QTest::newRow("a game score past what a game has counts no points")
        << match("V", "A", d, "", "", {QStringLiteral("999-0"), QStringLiteral("20-25")}) << MatchResult::Loss
        << ResultSource::GameScores << false << QStringLiteral("0-1 20-25");
    // A disagreement takes a second result to compare with, and "abc" yields none.
    QTest::newRow("a win/loss with unreadable scores is no disagreement")
        << match("V", "A", d, "abc", "W") << MatchResult::Win << ResultSource::Entered << false
        << QStringLiteral("0-0 0-0");
}

void TestSeasonRecord::oneMatch()
{
    QFETCH(RosterContents, roster);
    QFETCH(MatchResult, result);
    QFETCH(ResultSource, source);
    QFETCH(bool, disagrees);
    QFETCH(QString, figures);
    // The same path as in a season: contents to record to counted match. The check on resultHow()
    // works both ways: the note must be there for a text such as "abc" and must be missing for an
    // empty or readable score.
    const CountedMatch m = countMatch(rosterRecord(roster));
    QCOMPARE(m.result, result);
    QCOMPARE(m.source, source);
    QCOMPARE(m.disagrees(), disagrees);
    // A match score that is no score is named where the result is told.
    QCOMPARE(resultHow(m).endsWith(QStringLiteral("; the match score \"%1\" is no score").arg(roster.score)),
             !roster.score.isEmpty() && !scoreOf(roster.score));
    QCOMPARE(
        QStringLiteral("%1-%2 %3-%4").arg(m.gamesWon).arg(m.gamesLost).arg(m.pointsFor).arg(m.pointsAgainst),
        figures);
}

// The result is a bit mask with game 1 in the lowest bit. A 3-1 match has 3+1 = 4 games, so bits 0
// to 3 are set: 0b01111.
void TestSeasonRecord::playedGames_data()
{
    QTest::addColumn<QString>("matchScore");
    QTest::addColumn<QStringList>("games");
    QTest::addColumn<unsigned>("played");
    QTest::newRow("the match score's games") << QStringLiteral("3-1") << QStringList() << 0b01111u;
    // The two sources are joined: 3-0 sets the bits of games 1 to 3 and the text in the fifth
    // place adds game 5. Game 4 has neither and stays clear.
    QTest::newRow("a score in a later game too")
        << QStringLiteral("3-0") << QStringList{{}, {}, {}, {}, QStringLiteral("x")} << 0b10111u;
    // Texts stand in places 2 and 4, which gives 0b01010. "25-" is enough here, although it would
    // give no points.
    QTest::newRow("game scores alone, any text")
        << QString() << QStringList{{}, QStringLiteral("25-"), {}, QStringLiteral("25-20")} << 0b01010u;
    // 9-9 would make 18 games; the score is then ignored as a whole and not cut down to five.
    QTest::newRow("more games than the form's five say nothing")
        << QStringLiteral("9-9") << QStringList() << 0u;
    QTest::newRow("no scores at all") << QStringLiteral("abc") << QStringList() << 0u;
}

void TestSeasonRecord::playedGames()
{
    QFETCH(QString, matchScore);
    QFETCH(QStringList, games);
    QFETCH(unsigned, played);
    RosterContents r;
    r.score = matchScore;
    r.gameScores = games;
    // The tvm:: is needed: inside this class the bare name finds the test slot and hides the
    // function under test.
    QCOMPARE(tvm::playedGames(rosterRecord(r)), played);
}

void TestSeasonRecord::season()
{
    // Out of date order in the file; two rosters on one day keep the file's order; an undated
    // win and a roster without a result stay out of the streak.
    const std::vector<RosterContents> rosters{
        match("Varsity", "Westside", QDate(2024, 10, 2), "3-1", "Win",
              {QStringLiteral("25-20"), QStringLiteral("20-25"), QStringLiteral("25-15"),
               QStringLiteral("25-23")}),
        match("JV", "Westside", QDate(2024, 9, 20), "0-2", "Loss",
              {QStringLiteral("20-25"), QStringLiteral("21-25")}),
        match("Varsity", "Eastside", QDate(2024, 9, 20), "", "W"),
        match("Varsity", "Eastside", QDate(2024, 10, 9), "", ""),
        match("Varsity", "Northside", QDate(), "3-0", ""),
        match("Varsity", "Eastside", QDate(2024, 10, 5), "3-2", "Win"),
        match("JV", "eastside", QDate(2024, 8, 30), "2-0", "Loss"),
        match("Varsity", "Westside", QDate(2024, 10, 12), "2-3", "Loss"),
    };
    SeasonRecordCounter counter;
    for (const RosterContents &r : rosters)
        counter.add(rosterRecord(r));
    const SeasonRecord record = counter.result();

    QCOMPARE(counter.rosters(), 8);
    // Wins are the three typed for Varsity and the 3-0 without a typed result. Points come from
    // the two rosters with game scores: 95+41 = 136 for, 83+50 = 133 against.
    QCOMPARE(lineText(record.overall), QStringLiteral("ALL 8/4-3-0/1 g:13-8 p:136-133"));
    // JV's games are 0-2 and 2-0 added up. Both matches count as lost, because the typed loss
    // outranks the 2-0 score.
    QCOMPARE(linesText(record.byRoster), (QStringList{QStringLiteral("JV 2/0-2-0/0 g:2-2 p:41-50"),
                                                      QStringLiteral("Varsity 6/4-1-0/1 g:11-6 p:95-83")}));
    // Opponents keep their case apart, as roster names do.
    QCOMPARE(linesText(record.byOpponent), (QStringList{QStringLiteral("Eastside 3/2-0-0/1 g:3-2 p:0-0"),
                                                        QStringLiteral("Northside 1/1-0-0/0 g:3-0 p:0-0"),
                                                        QStringLiteral("Westside 3/1-2-0/0 g:5-6 p:136-133"),
                                                        QStringLiteral("eastside 1/0-1-0/0 g:2-0 p:0-0")}));
    // The undated match has a line with an empty name, hence the leading blank, and it comes last
    // although an empty name would sort first.
    QCOMPARE(linesText(record.byMonth), (QStringList{QStringLiteral("2024-08 1/0-1-0/0 g:2-0 p:0-0"),
                                                     QStringLiteral("2024-09 2/1-1-0/0 g:0-2 p:41-50"),
                                                     QStringLiteral("2024-10 4/2-1-0/1 g:8-6 p:95-83"),
                                                     QStringLiteral(" 1/1-0-0/0 g:3-0 p:0-0")}));
    // Date order: 8/30 L (a loss typed against a 2-0 score), 9/20 JV L then Varsity W, 10/2 W,
    // 10/5 W, 10/9 no result, 10/12 L; the undated match last.
    QStringList opponents;
    // A match without a result has an empty letter, so its entry ends at the colon.
    for (const CountedMatch &m : record.matches)
        opponents << m.opponent + QLatin1Char(':') + resultLetter(m.result);
    QCOMPARE(opponents, (QStringList{QStringLiteral("eastside:L"), QStringLiteral("Westside:L"),
                                     QStringLiteral("Eastside:W"), QStringLiteral("Westside:W"),
                                     QStringLiteral("Eastside:W"), QStringLiteral("Eastside:"),
                                     QStringLiteral("Westside:L"), QStringLiteral("Northside:W")}));
    // The loss of 10/12 ends the run of wins, and the undated win listed after it does not count.
    QCOMPARE(streakText(record), QStringLiteral("L1"));
    // Oldest first. The dated results run L L W W W L, so the loss of 8/30 drops out and the match
    // without a result takes up no place.
    QCOMPARE(lastFiveText(record), QStringLiteral("L W W W L"));
    // The one is JV against eastside, a loss typed over a 2-0 score.
    QCOMPARE(record.disagreeing(), 1);

    // The CSV's rows: every line, then the streak and the last five without counts.
    const std::vector<SeasonRecordRow> rows = seasonRecordRows(record);
    // One overall line, 2 rosters, 4 opponents, 4 months, then the streak and the last five: 13
    // rows. The size_t matches the type of size(), which QCOMPARE requires.
    QCOMPARE(rows.size(), std::size_t{1 + 2 + 4 + 4 + 2});
    // Index 10 is the last of the 1+2+4+4 lines with counts, the undated month. Its empty name is
    // written out as "no date" in these rows.
    QCOMPARE(QString::fromLatin1(rows[10].table) + QLatin1Char(' ') + rows[10].name,
             QStringLiteral("month no date"));
    QCOMPARE(QString::fromLatin1(rows.back().table), QStringLiteral("last_five"));
    QVERIFY(rows.back().line == nullptr);
}

void TestSeasonRecord::emptySeason()
{
    SeasonRecordCounter none;
    const SeasonRecord empty = none.result();
    // Without a roster the overall line still exists with its name and zeros, while the tables are
    // empty and the streak gives empty text.
    QCOMPARE(lineText(empty.overall), QStringLiteral("ALL 0/0-0-0/0 g:0-0 p:0-0"));
    QVERIFY(empty.byRoster.empty() && empty.byMonth.empty());
    QCOMPARE(streakText(empty), QString());

    // A streak of ties, and fewer than five results.
    SeasonRecordCounter ties;
    // The first day's typed "Win" outranks its 1-1 score, and the other two take the tie from the
    // score. The results are W T T, so the streak stops at two.
    for (int day = 1; day <= 3; ++day)
        ties.add(rosterRecord(match("P", "A", QDate(2024, 9, day), "1-1", day == 1 ? "Win" : "")));
    const SeasonRecord tied = ties.result();
    QCOMPARE(streakText(tied), QStringLiteral("T2"));
    QCOMPARE(lastFiveText(tied), QStringLiteral("W T T"));
}

QTEST_GUILESS_MAIN(TestSeasonRecord)
#include "tst_seasonrecord.moc"
