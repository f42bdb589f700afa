// The scoring rules: which game scores a set of rules can give, how typed scores read, and what
// the game scores say about the match.
#include "teamdata/ScoringRules.h"

#include <QTest>

using namespace tvm;

// Tests the scoring functions on plain values, without a file or a roster. One part asks
// gameProblem whether a score can end a given game under given rules; another reads typed text
// with readScore and writes it back with writeScore. The match tests count the games won from all
// the texts and let matchResult say whether that decides the match. An empty text from gameProblem
// or problem() means nothing is wrong. The metatype declaration lets ScoringRules be a test data
// column, and it has to stand outside any namespace.
Q_DECLARE_METATYPE(tvm::ScoringRules)

namespace {

QStringList texts(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *t : list)
        out << QString::fromLatin1(t);
    return out;
}

// The default rules as a custom set with the given cap. A cap of 0 means none: capped(0) serves
// below as a base for other changes and is not refused as a cap below the points.
ScoringRules capped(int cap)
{
    ScoringRules r;
    r.kind = ScoringRules::Kind::Custom;
    r.cap = cap;
    return r;
}

}  // namespace

class TestScoringRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gameScores_data()
    {
        QTest::addColumn<ScoringRules>("rules");
        QTest::addColumn<int>("game");
        QTest::addColumn<int>("ours");
        QTest::addColumn<int>("theirs");
        QTest::addColumn<bool>("valid");
        const ScoringRules five = ScoringRules::bestOfFive();
        const ScoringRules three = ScoringRules::bestOfThree();
        QTest::newRow("25-23") << five << 1 << 25 << 23 << true;
        QTest::newRow("23-25 lost") << five << 2 << 23 << 25 << true;
        QTest::newRow("27-25 past 25") << five << 1 << 27 << 25 << true;
        QTest::newRow("30-28 no cap") << five << 4 << 30 << 28 << true;
        QTest::newRow("25-0") << five << 3 << 25 << 0 << true;
        QTest::newRow("15-13 deciding") << five << 5 << 15 << 13 << true;
        QTest::newRow("16-14 deciding") << five << 5 << 16 << 14 << true;
        QTest::newRow("16-14 in a game to 25") << five << 4 << 16 << 14 << false;
        QTest::newRow("25-24 lead of one") << five << 1 << 25 << 24 << false;
        QTest::newRow("24-22 short of 25") << five << 1 << 24 << 22 << false;
        // Past 25 a game ends as soon as one side leads by two, so 28-25 cannot be reached: the
        // game was over at 27-25.
        QTest::newRow("28-25 past 25 by three") << five << 1 << 28 << 25 << false;
        QTest::newRow("25-25 tie") << five << 1 << 25 << 25 << false;
        QTest::newRow("25-15 deciding game is to 15") << five << 5 << 25 << 15 << false;
        QTest::newRow("no game 6") << five << 6 << 25 << 23 << false;
        // Reaching the cap wins even with a lead of one, so 27-26 and 27-25 both stand.
        QTest::newRow("cap 27: 27-26") << capped(27) << 1 << 27 << 26 << true;
        QTest::newRow("cap 27: 27-25") << capped(27) << 1 << 27 << 25 << true;
        QTest::newRow("cap 27: 28-26") << capped(27) << 1 << 28 << 26 << false;
        // To get to 27-20 the game had to pass 25-20, where it was already over.
        QTest::newRow("cap 27: 27-20") << capped(27) << 1 << 27 << 20 << false;
        QTest::newRow("cap 27: 25-24 still short") << capped(27) << 1 << 25 << 24 << false;
        // With the cap equal to the points, the first side to reach 25 wins, whatever the lead.
        QTest::newRow("cap at the points: 25-24") << capped(25) << 1 << 25 << 24 << true;
        QTest::newRow("best of three: 15-10 third") << three << 3 << 15 << 10 << true;
        QTest::newRow("best of three: 15-10 second") << three << 2 << 15 << 10 << false;
        QTest::newRow("best of three: no game 4") << three << 4 << 25 << 20 << false;
        // Fixed games have no deciding game, so the last one goes to 25 like the others and 15-10
        // falls short.
        QTest::newRow("fixed games: the last to 25") << ScoringRules::fixedGames(2) << 2 << 15 << 10 << false;
    }
    void gameScores()
    {
        QFETCH(ScoringRules, rules);
        QFETCH(int, game);
        QFETCH(int, ours);
        QFETCH(int, theirs);
        QFETCH(bool, valid);
        // Makes sure the row's rules are usable, so that a refusal below comes from the score and
        // not from the rules.
        QVERIFY(rules.problem().isEmpty());
        const QString why = gameProblem(rules, game, {ours, theirs});
        QCOMPARE(why.isEmpty(), valid);
        // The same score from the other side's view is as valid or invalid.
        QCOMPARE(gameProblem(rules, game, {theirs, ours}).isEmpty(), valid);
    }

    void reasonsSayWhy()
    {
        const ScoringRules five = ScoringRules::bestOfFive();
        // 25-24 reaches 25 but leads by one; 24-22 leads by two but stops short of 25. Each must
        // give its own reason.
        QVERIFY(gameProblem(five, 1, {25, 24}).contains(QStringLiteral("leads by two")));
        QVERIFY(gameProblem(five, 1, {24, 22}).contains(QStringLiteral("goes to 25")));
        QVERIFY(gameProblem(five, 4, {16, 14}).contains(QStringLiteral("goes to 25")));
        QVERIFY(gameProblem(capped(27), 1, {28, 26}).contains(QStringLiteral("27")));
    }

    void reading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("written");  // as written back, or a word of the reason
        using S = ScoreReading::Status;
        QTest::newRow("hyphen") << QStringLiteral("25-23") << int(S::Read) << QStringLiteral("25-23");
        QTest::newRow("en dash") << QStringLiteral("25\u201323") << int(S::Read) << QStringLiteral("25-23");
        QTest::newRow("blank between") << QStringLiteral("25 23") << int(S::Read) << QStringLiteral("25-23");
        QTest::newRow("spaced dash") << QStringLiteral(" 25 - 23 ") << int(S::Read)
                                     << QStringLiteral("25-23");
        // The numbers are kept and not the typed text, so 07 comes back as 7.
        QTest::newRow("leading zero") << QStringLiteral("25-07") << int(S::Read) << QStringLiteral("25-7");
        QTest::newRow("blank") << QStringLiteral("   ") << int(S::Blank) << QString();
        QTest::newRow("one side") << QStringLiteral("25-") << int(S::Refused) << QStringLiteral("one side");
        QTest::newRow("one number") << QStringLiteral("25") << int(S::Refused) << QStringLiteral("one side");
        QTest::newRow("letters") << QStringLiteral("abc") << int(S::Refused) << QStringLiteral("not a score");
        QTest::newRow("three digits") << QStringLiteral("999-0") << int(S::Refused) << QStringLiteral("999");
        QTest::newRow("three numbers")
            << QStringLiteral("25-23-1") << int(S::Refused) << QStringLiteral("more than two");
        // A dash only separates two numbers, so one in front is neither taken as a minus sign nor
        // skipped.
        QTest::newRow("leading dash")
            << QStringLiteral("-25-23") << int(S::Refused) << QStringLiteral("not a score");
        QTest::newRow("double dash") << QStringLiteral("25--23") << int(S::Refused)
                                     << QStringLiteral("not a score");
        QTest::newRow("trailing word")
            << QStringLiteral("25-23 w") << int(S::Refused) << QStringLiteral("not a score");
    }
    void reading()
    {
        QFETCH(QString, text);
        QFETCH(int, status);
        QFETCH(QString, written);
        const ScoreReading r = readScore(text);
        QCOMPARE(int(r.status), status);
        if (r.status == ScoreReading::Status::Read)
            QCOMPARE(writeScore(r.score), written);
        else if (r.status == ScoreReading::Status::Refused)
            QVERIFY2(r.reason.contains(written), qPrintable(r.reason));
    }

    void matchFromTheGames_data()
    {
        QTest::addColumn<ScoringRules>("rules");
        QTest::addColumn<QStringList>("games");
        QTest::addColumn<QString>("matchScore");
        QTest::addColumn<int>("result");  // 1 win, 0 loss, -1 undecided
        const ScoringRules five = ScoringRules::bestOfFive();
        QTest::newRow("3-1 win") << five << texts({"25-20", "20-25", "25-23", "25-19", ""})
                                 << QStringLiteral("3-1") << 1;
        QTest::newRow("2-3 loss") << five << texts({"25-20", "20-25", "25-23", "19-25", "13-15"})
                                  << QStringLiteral("2-3") << 0;
        QTest::newRow("2-1 still open")
            << five << texts({"25-20", "20-25", "25-23", "", ""}) << QStringLiteral("2-1") << -1;
        // abc counts for neither side. The other three are wins, so the match is 3-0 and decided
        // although four games have text.
        QTest::newRow("unreadable games are left out")
            << five << texts({"25-20", "abc", "25-23", "25-21", ""}) << QStringLiteral("3-0") << 1;
        QTest::newRow("best of three 2-0")
            << ScoringRules::bestOfThree() << texts({"25-20", "25-23", "", "", ""}) << QStringLiteral("2-0")
            << 1;
        // Both games are played and level at 1-1, so there is no winner; the result is the same -1
        // as for a match still open.
        QTest::newRow("pool play split")
            << ScoringRules::fixedGames(2) << texts({"25-20", "23-25", "", "", ""}) << QStringLiteral("1-1")
            << -1;
        QTest::newRow("pool play 2-1")
            << ScoringRules::fixedGames(3) << texts({"25-20", "23-25", "25-10", "", ""})
            << QStringLiteral("2-1") << 1;
        // Two wins of three can no longer be overtaken, yet fixed games give no result until all
        // are played. In best of three the same 2-0 is a win.
        QTest::newRow("pool play one short")
            << ScoringRules::fixedGames(3) << texts({"25-20", "25-22", "", "", ""}) << QStringLiteral("2-0")
            << -1;
    }
    void matchFromTheGames()
    {
        QFETCH(ScoringRules, rules);
        QFETCH(QStringList, games);
        QFETCH(QString, matchScore);
        QFETCH(int, result);
        // This local hides the helper texts() for the rest of the function. Every row gives five
        // strings, padded with empty ones, because at() below needs an entry for each slot.
        GameTexts texts;
        for (std::size_t g = 0; g < texts.size(); ++g)
            texts[g] = games.at(qsizetype(g));
        const MatchFromGames m = matchFromGames(texts);
        QCOMPARE(writeScore(m.games), matchScore);
        const std::optional<bool> won = matchResult(rules, m);
        // The optional is tested before it is read: a win becomes 1, a loss 0, and no value -1.
        QCOMPARE(won ? int(*won) : -1, result);
        // The overload that takes the rules stops at the deciding game. No row here has text after
        // that game, so both counts must agree.
        QCOMPARE(matchFromGames(rules, texts).games, m.games);
    }

    void noGameCountsAfterTheDecidingOne()
    {
        // Best of five stops counting after game 3 and best of three after game 2. With four fixed
        // games the 25-24 counts as the fourth win, so a score need not be one the rules can give
        // to be counted.
        const GameTexts texts{QStringLiteral("25-20"), QStringLiteral("25-20"), QStringLiteral("25-20"),
                              QStringLiteral("25-24"), QString()};
        QCOMPARE(writeScore(matchFromGames(ScoringRules::bestOfFive(), texts).games), QStringLiteral("3-0"));
        QCOMPARE(writeScore(matchFromGames(ScoringRules::bestOfThree(), texts).games), QStringLiteral("2-0"));
        // Pool play counts every game.
        QCOMPARE(writeScore(matchFromGames(ScoringRules::fixedGames(4), texts).games), QStringLiteral("4-0"));
    }

    void gamesTheMatchScoreCounts()
    {
        // The sum of both sides is the number of games: 3-1 gives 4 and 0-3 gives 3. 9-9 would
        // mean 18 games, more than a match can have, so it gives no count.
        QCOMPARE(gamesInMatchScore(QStringLiteral("3-1")), std::optional<int>(4));
        QCOMPARE(gamesInMatchScore(QStringLiteral("0-3")), std::optional<int>(3));
        QCOMPARE(gamesInMatchScore(QStringLiteral("Win")), std::nullopt);
        QCOMPARE(gamesInMatchScore(QStringLiteral("9-9")), std::nullopt);
        // A blank game 4 of a 3-1 match was played; game 5 was not, unless it has a score.
        QVERIFY(gamePlayed(4, QString(), QStringLiteral("3-1")));
        QVERIFY(!gamePlayed(5, QString(), QStringLiteral("3-1")));
        QVERIFY(gamePlayed(5, QStringLiteral("15-10"), QStringLiteral("3-1")));
        // Spaces alone are no score, and a blank match score counts no games, so not even game 1
        // was played.
        QVERIFY(!gamePlayed(1, QStringLiteral("  "), QString()));
    }

    void winLoss()
    {
        QCOMPARE(readWinLoss(QStringLiteral("Win")), std::optional<bool>(true));
        // A leading space and the form "won" are accepted. An unknown word such as Forfeit gives
        // no value, which is not the same as a loss.
        QCOMPARE(readWinLoss(QStringLiteral(" won")), std::optional<bool>(true));
        QCOMPARE(readWinLoss(QStringLiteral("Loss")), std::optional<bool>(false));
        QCOMPARE(readWinLoss(QStringLiteral("Forfeit")), std::nullopt);
        QCOMPARE(readWinLoss(QString()), std::nullopt);
    }

    void rulesThatCannotBeUsed_data()
    {
        QTest::addColumn<ScoringRules>("rules");
        QTest::addColumn<QString>("word");  // a word of the reason, "" when the rules are fine
        ScoringRules longDecider = capped(0);
        // The deciding game may not go further than the other games, and 30 is more than their 25.
        longDecider.decidingPoints = 30;
        ScoringRules lowCap = capped(24);
        // With four games each side could win two, and no majority would settle the match.
        ScoringRules evenBestOf = capped(0);
        evenBestOf.games = 4;
        ScoringRules sixGames = ScoringRules::fixedGames(6);
        ScoringRules longFixed = ScoringRules::fixedGames(2);
        longFixed.decidingPoints = 30;  // fixed games have no deciding game
        QTest::newRow("defaults") << ScoringRules{} << QString();
        QTest::newRow("best of three") << ScoringRules::bestOfThree() << QString();
        QTest::newRow("deciding game longer") << longDecider << QStringLiteral("longer");
        QTest::newRow("cap below points") << lowCap << QStringLiteral("below");
        QTest::newRow("cap 27") << capped(27) << QString();
        QTest::newRow("even best-of") << evenBestOf << QStringLiteral("odd");
        QTest::newRow("six games") << sixGames << QStringLiteral("1 to 5");
        QTest::newRow("fixed ignores deciding points") << longFixed << QString();
    }
    void rulesThatCannotBeUsed()
    {
        QFETCH(ScoringRules, rules);
        QFETCH(QString, word);
        const QString why = rules.problem();
        // An empty word asks for no problem at all. Without this branch such a row would pass
        // whatever the reason, since any text contains the empty string.
        if (word.isEmpty())
            QVERIFY2(why.isEmpty(), qPrintable(why));
        else
            QVERIFY2(why.contains(word), qPrintable(why));
    }
};

QTEST_GUILESS_MAIN(TestScoringRules)
#include "tst_scoringrules.moc"
