// The player list: merging a roster's names, the equality and order rules, and the one
// item model every list shares.

#include "support_browser.h"

#include "app/ListNoticesBoxes.h"
#include "browser/PlayerList.h"
#include "browser/PlayerNameCache.h"
#include "support/ScriptedSystemUi.h"
#include "support/TeamState.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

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
        tvm_test::TeamState g(ui);
        ListNoticesBoxes notices(ui);
        g.record.clear();
        g.record.cell(1, 1).set(QStringLiteral("Mia"));
        g.record.cell(2, 3).set(QStringLiteral("Mia"));     // the same player in another game
        g.record.cell(13, 2).set(QStringLiteral("Row13"));  // rows and columns the form does not show
        g.record.cell(15, 9).set(QStringLiteral("Corner"));
        g.record.cell(4, 6).set(QStringLiteral("Col6"));
        g.record.cell(5, 1).set(QStringLiteral("mia"));  // small letter: another name
        g.record.cell(6, 1).set(QStringLiteral("Zoe"));
        g.record.cell(7, 1).set(QStringLiteral("   "));  // blanks only: nothing
        mergePlayerNames(notices, g.error, g.playerNames, g.record);
        QCOMPARE(listed(g.playerNames), (strs({"Col6", "Corner", "Mia", "Row13", "Zoe", "mia"})));
        QVERIFY(ui.messages.empty());

        // Merging again, or a name with trailing blanks, adds nothing.
        mergePlayerNames(notices, g.error, g.playerNames, g.record);
        g.playerNames.buffer.set(QStringLiteral("Zoe   "));
        addQueuedPlayer(notices, g.error, g.playerNames);
        g.playerNames.buffer.set(QString());
        addQueuedPlayer(notices, g.error, g.playerNames);
        QCOMPARE(g.playerNames.size(), 6);
        QVERIFY(!g.error.failed());

        g.playerNames.buffer.set(QStringLiteral("Ann"));
        addQueuedPlayer(notices, g.error, g.playerNames);
        QCOMPARE(listed(g.playerNames).front(), QStringLiteral("Ann"));
        QVERIFY(ui.messages.empty());
    }

    void modelFollowsTheQueue()
    {
        ScriptedSystemUi ui;
        tvm_test::TeamState g(ui);
        ListNoticesBoxes notices(ui);
        PlayerListModel model(g.playerNames);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

        RosterRecord r;
        r.clear();
        r.cell(1, 1).set(QStringLiteral("Mia"));
        r.cell(2, 1).set(QStringLiteral("Ann"));
        r.cell(3, 2).set(QStringLiteral("Mia"));
        mergePlayerNames(notices, g.error, g.playerNames, r);
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("Ann"));
        QCOMPARE(model.data(model.index(1, 0), Qt::EditRole).toString(), QStringLiteral("Mia"));

        g.playerNames.buffer.set(QStringLiteral("Bo"));
        addQueuedPlayer(notices, g.error, g.playerNames);
        QCOMPARE(inserted.count(), 3);
        QCOMPARE(inserted.last().at(1).toInt(), 1);
        QCOMPARE(model.data(model.index(1, 0), Qt::DisplayRole).toString(), QStringLiteral("Bo"));

        // Each row's search key stays its own name's as rows come and go around it.
        const auto keysFollow = [&model] {
            for (int i = 0; i < model.rowCount(); ++i) {
                const QModelIndex row = model.index(i, 0);
                if (!row.data(PlayerListModel::SearchKeyRole)
                         .toString()
                         .startsWith(completionQuery(row.data().toString())))
                    return false;
            }
            return true;
        };
        QVERIFY(keysFollow());
        QVERIFY(g.playerNames.remove(QByteArrayLiteral("Ann")));
        QCOMPARE(model.rowCount(), 2);
        QVERIFY(keysFollow());
        // A model made over a table that holds names already has their keys from the start.
        r.opponent.set(QStringLiteral("Owls"));
        NameTable opponents(g.error);
        mergeOpponent(notices, g.error, opponents, r);
        PlayerListModel later(opponents);
        QCOMPARE(later.data(later.index(0, 0), PlayerListModel::SearchKeyRole).toString(),
                 completionQuery(QStringLiteral("Owls")));

        g.playerNames.clear();
        QCOMPARE(model.rowCount(), 0);
    }

    // The load's merge, which answers known names from its cache and checks a whole grid at
    // once, gives what the plain merge gives: the same table, the same insertions in the same
    // order, the same buffer, roster after roster. The rosters repeat names, so most of them
    // take the quick path; the fields are the ones a cache keyed on raw bytes could get wrong.
    void loadMergeMatchesThePlainMerge()
    {
        const auto field = [](const QByteArray &bytes) {
            Text<20> t;
            t.clear();
            std::memcpy(t.c, bytes.constData(),
                        std::min<std::size_t>(20, static_cast<std::size_t>(bytes.size())));
            return t;
        };
        struct Cell
        {
            int row, column;
            QByteArray bytes;
        };
        const std::vector<std::vector<Cell>> rosters = {
            {{1, 1, "Mia"}, {2, 1, "Ann"}, {3, 5, "Zoe"}},
            {{1, 1, "Mia"}, {2, 1, "Ann"}, {3, 5, "Zoe"}},                 // all known: nothing to do
            {{1, 1, "Mia"}, {2, 2, "Ann"}, {14, 5, "Bea"}},                // one new among known ones
            {{4, 6, "Col6"}},                                              // past the five games
            {{15, 9, "Corner"}, {1, 1, "Mia"}},                            // the buffer's own field
            {{1, 1, "Mia"}, {2, 1, "Mia  "}, {3, 1, "Mia\t"}},             // padding, a control
            {{1, 1, QByteArray(20, '\0')}, {2, 1, QByteArray(20, '\0')}},  // the empty slot's bytes
            {{1, 1, QByteArray(19, 'x') + '\x80'}, {2, 1, QByteArray(19, 'x') + 'y'}},
            {{1, 1, QByteArray(19, 'x') + '\x80'}, {1, 2, "  Lead"}},
            {{4, 6, "Col6"}, {1, 1, "Ann"}},  // known, yet past the games
        };
        ScriptedSystemUi ui;
        tvm_test::TeamState cached(ui);
        tvm_test::TeamState plain(ui);
        ListNoticesBoxes notices(ui);
        PlayerListModel cachedModel(cached.playerNames);
        PlayerListModel plainModel(plain.playerNames);
        QSignalSpy cachedInserts(&cachedModel, &QAbstractItemModel::rowsInserted);
        QSignalSpy plainInserts(&plainModel, &QAbstractItemModel::rowsInserted);
        PlayerNameCache seen;
        for (std::size_t i = 0; i < rosters.size(); ++i) {
            RosterRecord r;
            r.clear();
            for (const Cell &c : rosters[i])
                r.cell(c.row, c.column) = field(c.bytes);
            mergePlayerNames(notices, cached.error, cached.playerNames, r, seen);
            mergePlayerNames(notices, plain.error, plain.playerNames, r);
            QVERIFY2(listed(cached.playerNames) == listed(plain.playerNames), qPrintable(QString::number(i)));
            QCOMPARE(cachedInserts.count(), plainInserts.count());
            for (qsizetype k = 0; k < plainInserts.count(); ++k)
                QCOMPARE(cachedInserts.at(k).at(1), plainInserts.at(k).at(1));
            QCOMPARE(cached.playerNames.buffer.raw(), plain.playerNames.buffer.raw());
        }
        QCOMPARE(plain.playerNames.size(), 11);
        QVERIFY(ui.messages.empty());
    }

    // The cache doubles as names come and keeps the names it took, bar the odd one whose
    // bucket is full once the table is sparse; it never claims a name it was not given. Names
    // made to share one hash fill their bucket, the rest are left out rather than the table
    // doubled without end, and the merge still lists them.
    void cacheKeepsItsNamesAsItGrows()
    {
        PlayerNameCache seen;
        const auto name = [](int i) {
            return QByteArray("Player " + QByteArray::number(i).rightJustified(12, '0'))
                .leftJustified(20, ' ');
        };
        for (int i = 0; i < 3000; ++i)
            seen.insert(name(i).constData());
        int kept = 0;
        for (int i = 0; i < 3000; ++i)
            kept += seen.contains(name(i).constData()) ? 1 : 0;
        QVERIFY2(kept >= 2970, qPrintable(QString::number(kept)));
        for (int i = 3000; i < 4000; ++i)
            QVERIFY(!seen.contains(name(i).constData()));

        // Bytes 0-7 chosen so that the hash's first term makes up for the second: one hash for all.
        ScriptedSystemUi ui;
        tvm_test::TeamState g(ui);
        ListNoticesBoxes notices(ui);
        PlayerNameCache same;
        RosterRecord r;
        r.clear();
        for (int i = 1; i <= 6; ++i) {
            char cell[20];
            std::memset(cell, 'q', sizeof cell);
            std::uint64_t b = 0x4242424242424200ull + static_cast<std::uint64_t>(i);
            std::uint64_t a = 0x5151515151515151ull - ((b << 7) | (b >> 57));
            std::memcpy(cell, &a, 8);
            std::memcpy(cell + 8, &b, 8);
            std::memcpy(r.cell(i, 1).c, cell, 20);
        }
        mergePlayerNames(notices, g.error, g.playerNames, r, same);
        QCOMPARE(g.playerNames.size(), 6);
        int sharing = 0;
        for (int i = 1; i <= 6; ++i)
            sharing += same.contains(r.cell(i, 1).c) ? 1 : 0;
        QCOMPARE(sharing, 2);  // the two slots of the one bucket
        mergePlayerNames(notices, g.error, g.playerNames, r,
                         same);  // the ones left out go the slow way, to the same list
        QCOMPARE(g.playerNames.size(), 6);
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
        PlayerListModel model(f.list.opponents());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        f.load(file);
        const QStringList loaded = {QStringLiteral("  Hawks"), QStringLiteral("José Núñez FC"),
                                    QStringLiteral("Owls"), QStringLiteral("owls")};
        QCOMPARE(listed(f.list.opponents()), loaded);
        QCOMPARE(model.rowCount(), 4);

        RosterRecord r;
        r.clear();
        r.opponent.set(QStringLiteral("Eagles"));
        mergeOpponent(f.notices, f.g.error, f.list.opponents(), r);
        mergeOpponent(f.notices, f.g.error, f.list.opponents(), r);
        QCOMPARE(model.data(model.index(1, 0), Qt::DisplayRole).toString(), QStringLiteral("Eagles"));
        QCOMPARE(f.list.opponents().size(), 5);

        // A load starts again from the file: what was merged only is gone.
        f.load(file);
        QCOMPARE(listed(f.list.opponents()), loaded);
        QVERIFY(f.ui.messages.empty());
    }

    // A roster form's names go again once the form is left: all it added when nothing was
    // saved, those the saved roster no longer holds after a save. Names listed before the
    // form (a saved roster's) stay either way, and every list sees its rows go one by one.
    void namesAddedByAFormGoWithIt_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QStringList>("players");
        QTest::addColumn<QStringList>("opponents");
        QTest::newRow("left without saving") << false << strs({"Ana"}) << strs({"Owls"});
        QTest::newRow("saved after mending a slip")
            << true << strs({"Ana", "Olivia", "Zed"}) << strs({"Hawks", "Owls"});
    }

    void namesAddedByAFormGoWithIt()
    {
        QFETCH(bool, saved);
        QFETCH(QStringList, players);
        QFETCH(QStringList, opponents);

        ScriptedSystemUi ui;
        tvm_test::TeamState g(ui);
        ListNoticesBoxes notices(ui);
        PlayerListModel playerModel(g.playerNames);
        NameTable opponentNames(g.error);
        PlayerListModel opponentModel(opponentNames);
        QAbstractItemModelTester playerTester(&playerModel,
                                              QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester opponentTester(&opponentModel,
                                                QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&playerModel, &QAbstractItemModel::modelReset);
        RosterRecord r;
        r.clear();
        r.cell(1, 1).set(QStringLiteral("Ana"));
        r.opponent.set(QStringLiteral("Owls"));
        mergePlayerNames(notices, g.error, g.playerNames, r);
        mergeOpponent(notices, g.error, opponentNames, r);

        // The form's record as the coach types: a slip merged as the focus moves, then mended.
        AddedNames added;
        r.cell(2, 1).set(QStringLiteral("Olvia"));
        r.cell(13, 7).set(QStringLiteral("Zed"));  // a field the form shows no cell for
        r.opponent.set(QStringLiteral("Hawks"));
        added.merge(notices, g.error, g.playerNames, opponentNames, r);
        r.cell(2, 1).set(QStringLiteral("Olivia"));
        added.merge(notices, g.error, g.playerNames, opponentNames, r);
        QCOMPARE(listed(g.playerNames), strs({"Ana", "Olivia", "Olvia", "Zed"}));
        QCOMPARE(listed(opponentNames), strs({"Hawks", "Owls"}));

        added.withdraw(g.playerNames, opponentNames, saved ? &r : nullptr);
        QCOMPARE(listed(g.playerNames), players);
        QCOMPARE(listed(opponentNames), opponents);
        QCOMPARE(playerModel.rowCount(), players.size());
        QCOMPARE(resets.count(), 0);
        // Withdrawn once: a second call has nothing left to take.
        g.playerNames.buffer.set(QStringLiteral("Olvia"));
        addQueuedPlayer(notices, g.error, g.playerNames);
        added.withdraw(g.playerNames, opponentNames, nullptr);
        QVERIFY(g.playerNames.find(QByteArrayLiteral("Olvia")) >= 0);
        QVERIFY(ui.messages.empty());
    }
};

QTEST_GUILESS_MAIN(TestPlayerList)
#include "tst_playerlist.moc"
