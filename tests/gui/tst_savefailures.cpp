// A roster whose save the team file refuses, through the real main window and roster form: the
// form stays open with what was typed; a damaged file is offered for a rescue, and the roster is
// then saved in the rescued file, which is the one in use from then on.
#include "support_app.h"

#include "browser/MatchList.h"
#include "support/FaultVfs.h"
#include "support/PageDamage.h"

#include <QFile>
#include <QTest>
#include <QTreeView>

#include <algorithm>

using namespace tvm;
using namespace tvm::test;

namespace {

// A key's page zeroed behind the program's back, as a failing disk might leave it: the list
// was read whole, and the next write that reaches the key finds the page malformed. The file's
// change counter moves on, so the program's connection reads the page afresh.
bool damageKeyPage(const QString &path)
{
    const int page = tvm_test::rootPage(path, "DATEKEYKEY");
    if (page <= 0 || !tvm_test::zeroPage(path, page))
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || !f.seek(24))
        return false;
    QByteArray counter = f.read(4);
    if (counter.size() != 4)
        return false;
    counter[3] = static_cast<char>(counter[3] + 1);
    return f.seek(24) && f.write(counter) == 4;
}

QStringList captions(const ScriptedSystemUi &ui)
{
    QStringList out;
    for (const auto &m : ui.messages)
        out << m.caption;
    return out;
}

}  // namespace

class TestSaveFailures final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void damagedFileOffersTheRescue_data();
    void damagedFileOffersTheRescue();
    void fullDiskKeepsTheFormForAnotherTry();
};

void TestSaveFailures::damagedFileOffersTheRescue_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("rescue");  // the coach's answer to the offer
    QTest::addColumn<QStringList>("saved");
    const QString eagles = QStringLiteral("Eagles");
    const QString hawks = QStringLiteral("Hawks");
    const QString lions = QStringLiteral("Lions");
    const QString owls = QStringLiteral("Owls");
    QTest::newRow("edit, rescued") << QStringLiteral("rosterEdit") << true << QStringList{hawks, lions, owls};
    QTest::newRow("new, rescued") << QStringLiteral("rosterNew") << true
                                  << QStringList{eagles, hawks, lions, owls};
    QTest::newRow("copy, rescued") << QStringLiteral("rosterCopy") << true
                                   << QStringList{eagles, hawks, lions, owls};
    QTest::newRow("edit, rescue declined")
        << QStringLiteral("rosterEdit") << false << QStringList{eagles, hawks, owls};
    QTest::newRow("new, rescue declined")
        << QStringLiteral("rosterNew") << false << QStringList{eagles, hawks, owls};
}

void TestSaveFailures::damagedFileOffersTheRescue()
{
    QFETCH(QString, command);
    QFETCH(bool, rescue);
    QFETCH(QStringList, saved);
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    const QString rescued = s.path(QStringLiteral("team1-rescued.tvm"));
    QVERIFY(writeStampedTeamFile(file, threeRosters()));
    s.start();
    QCOMPARE(s.column(3).value(0), QStringLiteral("Eagles"));  // the first row, current

    QByteArray damaged;
    bool damageMade = false;
    bool keptOpen = false;
    bool closedBySave = false;
    FormValues kept;
    const QString title = command == QLatin1String("rosterNew") ? QStringLiteral("Add Roster")
                                                                : QStringLiteral("Edit Game Roster");
    if (rescue)
        s.ui.answers = {SystemUi::Ok, SystemUi::Yes};  // the failure told, the rescue accepted
    s.modals.expect(title, [&](QWidget *form) {
        fillRosterForm(form, {QStringLiteral("Charlie"), QStringLiteral("Lions"), QStringLiteral("6/2/24"),
                              QStringLiteral("3-2"), QStringLiteral("Win"), QStringLiteral("Dee")});
        damageMade = damageKeyPage(file);
        damaged = fileBytes(file);
        clickButton(form, QStringLiteral("saveButton"));
        closedBySave = !form->isVisible();
        if (closedBySave)
            return;
        // Declined: the form is there with what was typed, and gives up with Cancel.
        keptOpen = true;
        kept = readRosterForm(form);
        clickButton(form, QStringLiteral("cancelButton"));
    });
    s.trigger(command.toLatin1().constData());
    QVERIFY(s.modals.done());
    QVERIFY(damageMade);

    // The failure in the file layer's words, then the offer.
    QStringList expected{QStringLiteral("Can't Add Saved Record"), QStringLiteral("Damaged Team File")};
    if (rescue)
        expected << QStringLiteral("Rosters Rescued");
    QCOMPARE(captions(s.ui), expected);
    QVERIFY2(s.ui.messages[0].text.contains(QStringLiteral("malformed")), qPrintable(s.ui.messages[0].text));
    const auto &offer = s.ui.messages[1];
    QVERIFY2(offer.text.startsWith(file + QStringLiteral(" is damaged")), qPrintable(offer.text));
    QCOMPARE(offer.defaultButton, SystemUi::No);
    // The damaged file is left as it is, whatever the answer.
    QVERIFY(fileBytes(file) == damaged);

    if (rescue) {
        QVERIFY(closedBySave);
        QCOMPARE(s.app->teamFile().name(), rescued);
        QCOMPARE(s.remembered(), rescued);
        QVERIFY(s.window().windowTitle().endsWith(QStringLiteral(" (") + rescued + QLatin1Char(')')));
        QCOMPARE(opponents(liveRosters(rescued)), saved);
        QVERIFY(s.column(0).contains(QStringLiteral("Charlie")));
        QCOMPARE(s.app->teamFile().record().opponent.get(),
                 QStringLiteral("Lions"));               // the saved roster is current
        QVERIFY(s.app->playerNames().find("Dee") >= 0);  // its player is listed
        QCOMPARE(s.app->list().pendingAdd(), 0);
    } else {
        QVERIFY(keptOpen);
        QCOMPARE(kept.name, QStringLiteral("Charlie"));
        QCOMPARE(kept.opponent, QStringLiteral("Lions"));
        QCOMPARE(kept.libero1, QStringLiteral("Dee"));
        QCOMPARE(s.app->teamFile().name(), file);
        QVERIFY(!QFileInfo::exists(rescued));
        QCOMPARE(s.column(0).size(), 3);
        QCOMPARE(s.app->list().pendingAdd(), 0);
    }
    s.exit();
    if (!rescue)
        QCOMPARE(opponents(liveRosters(file)), saved);
}

// A full disk is no damage: the form stays open with what was typed, nothing is offered, and
// Save once there is room again saves the roster in the same file.
void TestSaveFailures::fullDiskKeepsTheFormForAnotherTry()
{
    tvm_test::FaultVfs vfs;
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    QVERIFY(writeStampedTeamFile(file, threeRosters()));
    s.start();
    vfs.watch(QFileInfo(file).absolutePath());

    bool keptOpen = false;
    bool fired = false;
    FormValues kept;
    s.modals.expect(QStringLiteral("Edit Game Roster"), [&](QWidget *form) {
        fillRosterForm(form, {QString(), QStringLiteral("Lions"), QString(), QString(), QString(),
                              QStringLiteral("Dee")});
        vfs.reset();
        vfs.failAt(1, tvm_test::FaultVfs::Fault::DiskFull, true);
        clickButton(form, QStringLiteral("saveButton"));
        fired = vfs.faultFired();
        vfs.reset();
        keptOpen = form->isVisible();
        kept = readRosterForm(form);
        if (keptOpen)
            clickButton(form, QStringLiteral("saveButton"));
    });
    s.trigger("rosterEdit");
    QVERIFY(s.modals.done());

    QVERIFY(fired);
    QVERIFY(keptOpen);
    QCOMPARE(kept.opponent, QStringLiteral("Lions"));
    QCOMPARE(kept.libero1, QStringLiteral("Dee"));
    // The disk that is full may hold the backup folder too: that is told of once, on its own.
    QStringList told = captions(s.ui);
    told.removeAll(QStringLiteral("Backup Not Made"));
    QCOMPARE(told, QStringList{QStringLiteral("Can't Add Saved Record")});
    QVERIFY2(s.ui.messages.back().text.contains(QStringLiteral("full")),
             qPrintable(s.ui.messages.back().text));
    QCOMPARE(s.app->teamFile().name(), file);
    s.exit();
    QCOMPARE(opponents(liveRosters(file)),
             (QStringList{QStringLiteral("Hawks"), QStringLiteral("Lions"), QStringLiteral("Owls")}));
}

TVM_GUI_TEST_MAIN(TestSaveFailures, 1280, 800)
#include "tst_savefailures.moc"
