// The player list: merging a roster's names, the equality and order rules, and the one
// item model every list shares.

#include "support_browser.h"

#include "browser/PlayerList.h"
#include "support/ScriptedSystemUi.h"
#include "teamdata/Globals.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace tvm;
using tvm_test::strs;

namespace {

QStringList listed(const PlayerQueue &q)
{
    QStringList out;
    for (qsizetype i = 0; i < q.size(); ++i)
        out.append(q.name(i));
    return out;
}

}  // namespace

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
        g.GLF.cell(2, 3).set(QStringLiteral("Mia"));       // the same player in another game
        g.GLF.cell(13, 2).set(QStringLiteral("Row13"));    // rows and columns the form does not show
        g.GLF.cell(15, 9).set(QStringLiteral("Corner"));
        g.GLF.cell(4, 6).set(QStringLiteral("Col6"));
        g.GLF.cell(5, 1).set(QStringLiteral("mia"));       // small letter: another name
        g.GLF.cell(6, 1).set(QStringLiteral("Zoe"));
        g.GLF.cell(7, 1).set(QStringLiteral("   "));       // blanks only: nothing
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
};

QTEST_GUILESS_MAIN(TestPlayerList)
#include "tst_playerlist.moc"
