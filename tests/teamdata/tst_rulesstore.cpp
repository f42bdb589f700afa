// The scoring rules in the team file: a file without them plays by the defaults, stored rules
// come back as written, and a stored set this build cannot use gives the defaults with a word.
#include "teamdata/RulesStore.h"
#include "teamdata/TeamFile.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tvm;

namespace {

// Tests that scoring rules written to a team file come back on reading. Each test builds a
// Fixture, which makes and opens a fresh team file in its own temporary folder, then uses
// writeScoringRules and readScoringRules, or puts a raw row into the rules table to try unusable
// values. The member order matters: file is built from error and record, and dir stands first so
// that the folder is removed last.
struct Fixture
{
    QTemporaryDir dir;
    ErrorState error;
    RosterRecord record{};
    TeamFile file{error, record};
    Fixture()
    {
        file.setName(dir.filePath(QStringLiteral("team1.tvm")));
        // A QVERIFY here would only leave the constructor and let the test go on without an open
        // file, so a failure ends the program instead.
        if (!createTeamFile(file, record) || !file.open())
            qFatal("no team file");
    }
};

QVariant n(int v) { return QVariant(qlonglong(v)); }
QVariant t(const char *s) { return QVariant(QString::fromLatin1(s)); }

}  // namespace

class TestRulesStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noneStoredGivesTheDefaults()
    {
        Fixture f;
        // Both variables start with values other than the expected ones, which shows that the read
        // sets them and does not just leave them alone.
        ScoringRules rules = ScoringRules::bestOfThree();
        QString why = QStringLiteral("stale");
        QVERIFY(readScoringRules(f.file, rules, why));
        QCOMPARE(rules, ScoringRules{});
        QVERIFY(why.isEmpty());
    }

    void storedRulesComeBack()
    {
        Fixture f;
        ScoringRules capped;
        capped.kind = ScoringRules::Kind::Custom;
        capped.games = 3;
        capped.decidingPoints = 15;
        capped.cap = 27;
        // Each write replaces the rules before it. capped comes last, so it is what the reopened
        // file must hold below.
        for (const ScoringRules &written :
             {ScoringRules::bestOfThree(), ScoringRules::fixedGames(2), capped}) {
            QVERIFY(writeScoringRules(f.file, written));
            ScoringRules read;
            QString why;
            QVERIFY(readScoringRules(f.file, read, why));
            QCOMPARE(read, written);
            QVERIFY(why.isEmpty());
        }
        // The file opens again with its rules table, and they are there.
        f.file.close();
        QVERIFY(f.file.open());
        ScoringRules read;
        QString why;
        QVERIFY(readScoringRules(f.file, read, why));
        QCOMPARE(read, capped);
    }

    void unusableRulesGiveTheDefaults_data()
    {
        // The values of a row are kind, games, points, deciding points and cap: in the first row a
        // deciding game to 30 is longer than a game to 25.
        QTest::addColumn<QVariantList>("row");
        QTest::addColumn<QString>("word");
        QTest::newRow("deciding game longer")
            << QVariantList{t("custom"), n(5), n(25), n(30), n(0)} << QStringLiteral("longer");
        QTest::newRow("cap below the points")
            << QVariantList{t("custom"), n(5), n(25), n(15), n(20)} << QStringLiteral("below");
        QTest::newRow("unknown kind")
            << QVariantList{t("rally"), n(5), n(25), n(15), n(0)} << QStringLiteral("kind");
        QTest::newRow("huge number") << QVariantList{t("custom"), n(5), n(1 << 30), n(15), n(0)}
                                     << QStringLiteral("range");
        QTest::newRow("no games") << QVariantList{t("custom"), n(0), n(25), n(15), n(0)}
                                  << QStringLiteral("games");
    }
    void unusableRulesGiveTheDefaults()
    {
        QFETCH(QVariantList, row);
        QFETCH(QString, word);
        Fixture f;
        // Written as another build (or a hand) might have: the table takes any value.
        QVERIFY(f.file.replaceOwnTable("TVM_RULES", {std::vector<QVariant>(row.begin(), row.end())}));
        ScoringRules rules = ScoringRules::bestOfThree();
        QString why;
        // The read returns true even for unusable rules; the caller learns of them from the text
        // in why.
        QVERIFY(readScoringRules(f.file, rules, why));
        QCOMPARE(rules, ScoringRules{});
        QVERIFY2(why.contains(word), qPrintable(why));
    }
};

QTEST_GUILESS_MAIN(TestRulesStore)
#include "tst_rulesstore.moc"
