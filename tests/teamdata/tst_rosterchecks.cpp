// A roster's marks: game scores the rules cannot give, a match score or win/loss the games do
// not give, and lineups that cannot be; and the cheap kinds the list shows agree with them.
#include "teamdata/RosterChecks.h"
#include "teamdata/RosterRecord.h"

#include <QTest>

using namespace tvm;

namespace {

// Checks rosterMarks, which lists what is wrong in a roster, and rosterMarkKinds, which gives only
// the kinds of mark as bits. Data rows hold plain strings: roster() turns a row into a
// RosterRecord, and placeOf() turns each returned mark back into a short string, so that the whole
// list is compared in order. Each row goes through both functions, and the bits gathered from the
// marks must equal the cheap answer. A second test reads one roster under two sets of rules.
QString latin(const char *t) { return QString::fromLatin1(t); }

QStringList list(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *t : items)
        out << latin(t);
    return out;
}

// A roster of games (game scores 1..), match score and win/loss, and cells "row/game=name".
RosterRecord roster(const QStringList &games, const char *match, const char *winLoss,
                    const QStringList &cells)
{
    RosterRecord r{};
    r.clear();
    for (int g = 0; g < games.size(); ++g)
        r.gameScore(g + 1).set(games.at(g));
    r.matchScore.set(latin(match));
    r.winLoss.set(latin(winLoss));
    // In "14/1=Zoe" the slash is at 2 and the equals sign at 4: left(2) gives row 14, the one
    // character between them game 1, and mid(5) Zoe. The form is taken as given, so test rows must
    // keep to it.
    for (const QString &c : cells) {
        const qsizetype slash = c.indexOf(QLatin1Char('/'));
        const qsizetype eq = c.indexOf(QLatin1Char('='));
        r.cell(c.left(slash).toInt(), c.mid(slash + 1, eq - slash - 1).toInt()).set(c.mid(eq + 1));
    }
    return r;
}

QString placeOf(const RosterMark &m)
{
    switch (m.place) {
    case RosterMark::Place::GameScore:
        return QStringLiteral("game%1").arg(m.game);
    case RosterMark::Place::MatchScore:
        return QStringLiteral("match");
    case RosterMark::Place::WinLoss:
        return QStringLiteral("winloss");
    case RosterMark::Place::Cell:
        return QStringLiteral("cell%1/%2").arg(m.row).arg(m.game);
    }
    return {};
}

}  // namespace

class TestRosterChecks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this slot first and then calls marks() once for each row, so the values of a
    // row must follow the order and types of the columns.
    void marks_data()
    {
        QTest::addColumn<QStringList>("games");
        QTest::addColumn<QString>("match");
        QTest::addColumn<QString>("winLoss");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QStringList>("expected");  // the marked places, in order
        QTest::addColumn<QString>("word");          // a word of the first mark's reason
        const QStringList threeOne = list({"25-20", "20-25", "25-23", "25-19"});
        // Zoe stands in rows 4 and 14 of one game without a mark: row 14 is the captain's and
        // repeats a name from the court.
        const QStringList lineup = list({"1/1=Ava", "2/1=Maya Chen", "4/1=Zoe", "14/1=Zoe"});
        QTest::newRow("all in order")
            << threeOne << latin("3-1") << latin("Win") << lineup << QStringList() << QString();
        QTest::newRow("typed 3-0 for 3-1 games")
            << threeOne << latin("3-0") << latin("Win") << lineup << list({"match"}) << latin("3-1");
        QTest::newRow("loss for a won match")
            << threeOne << latin("3-1") << latin("Loss") << lineup << list({"winloss"}) << latin("Win");
        QTest::newRow("loss against the match score alone")
            << QStringList() << latin("3-0") << latin("Loss") << QStringList() << list({"winloss"})
            << latin("Win");
        QTest::newRow("blank match score, full games")
            << threeOne << QString() << latin("Win") << lineup << list({"match"}) << latin("3-1");
        QTest::newRow("blank win/loss, full games")
            << threeOne << latin("3-1") << QString() << lineup << list({"winloss"}) << latin("Win");
        QTest::newRow("games not yet decided leave blanks alone")
            << list({"25-20", "20-25"}) << QString() << QString() << QStringList() << QStringList()
            << QString();
        // 25-24 can be read but lacks the lead of two, and abc cannot be read. Game 5 is marked
        // because 25-20 is no score for a game to 15, and 3-1 because no readable game was lost.
        QTest::newRow("25-24 and an unreadable score")
            << list({"25-24", "abc", "25-20", "25-20", "25-20"}) << latin("3-1") << latin("Win")
            << QStringList() << list({"game1", "game2", "game5", "match"}) << latin("two");
        // Three straight wins end the match at 3-0, so both the fourth game and the typed 4-0 are
        // marked.
        QTest::newRow("a game after the match was won")
            << list({"25-20", "25-20", "25-20", "25-20"}) << latin("4-0") << latin("Win") << QStringList()
            << list({"game4", "match"}) << latin("decided in game 3");
        QTest::newRow("unreadable match score") << QStringList() << latin("three") << QString()
                                                << QStringList() << list({"match"}) << latin("three");
        // Both cells of the clash in game 1 are marked; 4/2 is alone in its game and is not.
        QTest::newRow("Maya Chen at Setter and Outside")
            << threeOne << latin("3-1") << latin("Win")
            << list({"2/1=Maya Chen", "4/1=Maya Chen", "4/2=Maya Chen"}) << list({"cell2/1", "cell4/1"})
            << latin("Outside");
        QTest::newRow("the same name in two games is fine")
            << threeOne << latin("3-1") << latin("Win") << list({"2/1=Maya", "2/2=Maya", "10/3=Maya"})
            << QStringList() << QString();
        QTest::newRow("names differing in case are two players")
            << threeOne << latin("3-1") << latin("Win") << list({"2/1=maya", "4/1=Maya"}) << QStringList()
            << QString();
        // Zoe also plays in row 10 of game 2, so only her captain's cell in game 1 is marked.
        QTest::newRow("captain off the court")
            << threeOne << latin("3-1") << latin("Win")
            << list({"2/1=Ava", "14/1=Zoe", "10/2=Zoe", "14/2=Zoe"}) << list({"cell14/1"}) << latin("Zoe");
        // 3-1 means four games, so a name in game 4 is fine. In game 5 the captain's cell is
        // marked too, although Ava is also in row 2.
        QTest::newRow("players in game 5 of a 3-1 match")
            << threeOne << latin("3-1") << latin("Win") << list({"2/5=Ava", "14/5=Ava", "2/4=Ava"})
            << list({"cell2/5", "cell14/5"}) << latin("not played");
        // The games alone give 2-1, hence the mark on 3-1. The lineup goes by the typed score,
        // whose sum of 4 makes game 4 a played one.
        QTest::newRow("a blank game 4 the match score counts is played")
            << list({"25-20", "20-25", "25-23"}) << latin("3-1") << latin("Win") << list({"2/4=Ava"})
            << list({"match"}) << latin("2-1");
    }
    void marks()
    {
        QFETCH(QStringList, games);
        QFETCH(QString, match);
        QFETCH(QString, winLoss);
        QFETCH(QStringList, cells);
        QFETCH(QStringList, expected);
        QFETCH(QString, word);
        const RosterRecord r = roster(games, match.toLatin1().constData(), winLoss.toLatin1().constData(),
                                      cells);
        const ScoringRules rules;
        const std::vector<RosterMark> marks = rosterMarks(r, rules);
        QStringList places;
        for (const RosterMark &m : marks) {
            places << placeOf(m);
            QVERIFY2(!m.why.isEmpty(), qPrintable(placeOf(m)));
        }
        // QCOMPARE leaves the function on a mismatch, so marks.front() below is reached only with
        // the expected number of marks. A row with a word must therefore expect at least one
        // place.
        QCOMPARE(places, expected);
        if (!word.isEmpty())
            QVERIFY2(marks.front().why.contains(word), qPrintable(marks.front().why));

        // The list's cheap kinds say the same as the marks.
        std::uint8_t kinds = 0;
        // A cell sets the lineup bit and the other three places share the scores bit, so marks on
        // game 4 and the match still give one kind.
        for (const RosterMark &m : marks)
            kinds |= m.place == RosterMark::Place::Cell ? LineupMarked : ScoresMarked;
        QCOMPARE(int(rosterMarkKinds(r, rules)), int(kinds));
    }

    void marksFollowTheRules()
    {
        // 15-10 is a fine third game of best of three, and no game 3 of best of five.
        const RosterRecord r = roster(list({"25-20", "20-25", "15-10"}), "2-1", "Win", QStringList());
        QCOMPARE(int(rosterMarkKinds(r, ScoringRules::bestOfThree())), 0);
        // Game 3 is the only mark: 2-1 still agrees with the games, and the typed Win is left
        // alone although two wins do not decide a best of five.
        const std::vector<RosterMark> marks = rosterMarks(r, ScoringRules::bestOfFive());
        QCOMPARE(marks.size(), std::size_t(1));
        QCOMPARE(marks.front().game, 3);
        QVERIFY(marks.front().why.contains(QStringLiteral("goes to 25")));
    }
};

QTEST_GUILESS_MAIN(TestRosterChecks)
#include "tst_rosterchecks.moc"
