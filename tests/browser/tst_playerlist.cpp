// The player list: merging a roster's names, the equality and order rules, and the one
// item model every list shares.

#include "support_browser.h"

#include "browser/PlayerList.h"
#include "support/ScriptedSystemUi.h"
#include "teamdata/Globals.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace tvm;
using tvm_test::listed;
using tvm_test::RosterContents;
using tvm_test::strs;

class TestPlayerList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mergeCoversEveryGridField()
    {
        ScriptedSystemUi ui;
        Globals g(ui);
        g.GLF.clear();
        g.GLF.cell(1, 1).set(QStringLiteral("Mia"));
        g.GLF.cell(2, 3).set(QStringLiteral("Mia"));     // the same player in another game
        g.GLF.cell(13, 2).set(QStringLiteral("Row13"));  // rows and columns the form does not show
        g.GLF.cell(15, 9).set(QStringLiteral("Corner"));
        g.GLF.cell(4, 6).set(QStringLiteral("Col6"));
        g.GLF.cell(5, 1).set(QStringLiteral("mia"));  // small letter: another name
        g.GLF.cell(6, 1).set(QStringLiteral("Zoe"));
        g.GLF.cell(7, 1).set(QStringLiteral("   "));  // blanks only: nothing
        BUILDPLAYERQUEUE(g);
        QCOMPARE(listed(g.PLAYERQUEUE), (strs({"Col6", "Corner", "Mia", "Row13", "Zoe", "mia"})));
        QVERIFY(ui.messages.empty());

        // Merging again, or a name with trailing blanks, adds nothing.
        BUILDPLAYERQUEUE(g);
        g.PLAYERQUEUE.PLAYER.set(QStringLiteral("Zoe   "));
        INSERTPLAYERQUEUEPROC(g);
        g.PLAYERQUEUE.PLAYER.set(QString());
        INSERTPLAYERQUEUEPROC(g);
        QCOMPARE(g.PLAYERQUEUE.size(), 6);
        QVERIFY(!g.error.failed());

        g.PLAYERQUEUE.PLAYER.set(QStringLiteral("Ann"));
        INSERTPLAYERQUEUEPROC(g);
        QCOMPARE(listed(g.PLAYERQUEUE).front(), QStringLiteral("Ann"));
        QVERIFY(ui.messages.empty());
    }

    void modelFollowsTheQueue()
    {
        ScriptedSystemUi ui;
        Globals g(ui);
        PlayerListModel model(g.PLAYERQUEUE);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

        TeamRecord r;
        r.clear();
        r.cell(1, 1).set(QStringLiteral("Mia"));
        r.cell(2, 1).set(QStringLiteral("Ann"));
        r.cell(3, 2).set(QStringLiteral("Mia"));
        mergePlayerNames(g, r);
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("Ann"));
        QCOMPARE(model.data(model.index(1, 0), Qt::EditRole).toString(), QStringLiteral("Mia"));

        g.PLAYERQUEUE.PLAYER.set(QStringLiteral("Bo"));
        INSERTPLAYERQUEUEPROC(g);
        QCOMPARE(inserted.count(), 3);
        QCOMPARE(inserted.last().at(1).toInt(), 1);
        QCOMPARE(model.data(model.index(1, 0), Qt::DisplayRole).toString(), QStringLiteral("Bo"));

        g.PLAYERQUEUE.clear();
        QCOMPARE(model.rowCount(), 0);
    }

    // The past opponents are the live rosters' opponents, kept by the rules of the player
    // names, filled by a load and grown by the same merge as the names.
    void opponentsOfTheLiveRosters()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("team1.tvm"));
        std::vector<RosterContents> rosters = {
            {QStringLiteral("Varsity"), QStringLiteral("Owls")},
            {QStringLiteral("Varsity"), QStringLiteral("owls")},             // small letter: another opponent
            {QStringLiteral("JV"), QStringLiteral("Owls   ")},               // trailing blanks: the same
            {QStringLiteral("JV"), QStringLiteral("  Hawks")},               // leading blanks are kept
            {QStringLiteral("JV"), QString()},                               // no opponent: nothing
            {QStringLiteral("Old"), QStringLiteral("Gone"), {}, {}, {}, 1},  // deleted: not offered
            {QStringLiteral("Beach"), QStringLiteral("José Núñez FC")},
        };
        QVERIFY(tvm_test::writeTeamFile(file, rosters));
        tvm_test::Fixture f;
        PlayerListModel model(f.g.opponents);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        f.load(file);
        const QStringList loaded = {QStringLiteral("  Hawks"), QStringLiteral("José Núñez FC"),
                                    QStringLiteral("Owls"), QStringLiteral("owls")};
        QCOMPARE(listed(f.g.opponents), loaded);
        QCOMPARE(model.rowCount(), 4);

        TeamRecord r;
        r.clear();
        r.CUST1.set(QStringLiteral("Eagles"));
        mergeOpponent(f.g, r);
        mergeOpponent(f.g, r);
        QCOMPARE(model.data(model.index(1, 0), Qt::DisplayRole).toString(), QStringLiteral("Eagles"));
        QCOMPARE(f.g.opponents.size(), 5);

        // A load starts again from the file: what was merged only is gone.
        f.load(file);
        QCOMPARE(listed(f.g.opponents), loaded);
        QVERIFY(f.ui.messages.empty());
    }
};

QTEST_GUILESS_MAIN(TestPlayerList)
#include "tst_playerlist.moc"
