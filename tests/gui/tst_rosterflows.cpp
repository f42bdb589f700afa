// New, Edit, Copy and Delete Match Roster, the list's keys, tabs and orders, through the
// real main window and the real roster form and dialogs.
#include "support_app.h"

#include "browser/MatchList.h"
#include "core/Settings.h"
#include "teamdata/Backups.h"
#include "teamdata/DayNumber.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <sqlite3.h>

using namespace tvm;
using namespace tvm::test;

namespace {

// A roster of only a name, an opponent and a date (typed as the form takes it).
RosterContents rosterOn(const QString &name, const QString &opponent, const QString &date)
{
    // The values go by position: name, opponent, date, score, result, deleted flag, players. The
    // flag of 0 makes the roster a live one, and the empty score, result and player list leave
    // those parts blank.
    return {name, opponent, storedDate(date), QString(), QString(), 0, {}};
}

// Another connection to a team file, as another program would hold it; lock() takes the
// file's write lock until unlock() or the end of the object, so the program's writes fail.
class OtherWriter
{
public:
    // Opens the file without SQLITE_OPEN_CREATE, so a wrong path fails instead of leaving a new
    // empty database there. The connection takes no lock yet; a test chooses the moment with
    // lock().
    explicit OtherWriter(const QString &path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            // SQLite can hand back a handle even when the open fails, and that handle still has to
            // be closed. The null set after it makes lock() return false and unlock() do nothing.
            sqlite3_close(m_db);
            m_db = nullptr;
        }
    }
    // Ends an open transaction before the connection goes, so a test that returns early leaves no
    // lock on the file. sqlite3_close() accepts null, so a failed open needs no case of its own.
    ~OtherWriter()
    {
        unlock();
        sqlite3_close(m_db);
    }
    // The object owns its connection; a copy would close the same handle a second time.
    OtherWriter(const OtherWriter &) = delete;
    OtherWriter &operator=(const OtherWriter &) = delete;

    bool lock()
    {
        // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the
        // first write. Other connections can still read, so the program goes on showing its list
        // while its writes are refused. False means the file did not open or the lock was not to
        // be had.
        return m_db && sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    void unlock()
    {
        // Autocommit is off only inside a transaction, and a ROLLBACK outside one is an error. The
        // test makes unlock() harmless when repeated, which happens whenever a test unlocks and
        // the destructor then does so again.
        if (m_db && !sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }

private:
    // Null when the file could not be opened; the methods above test for that.
    sqlite3 *m_db = nullptr;
};

// Another program reading the team file, as an SQLite shell would: it holds a read lock
// from start() until stop(), so the program's commits cannot finish meanwhile.
class OtherReader
{
public:
    // Runs the reader as a process of its own and returns once it has written "ready", so the
    // caller can count on the lock from then on. A helper that does not start within 5 seconds,
    // stays silent for 10 or writes another first line gives false.
    bool start(const QString &path)
    {
        // The environment variable names the helper program; without it the helper is looked for
        // one folder above the test program.
        QString helper = qEnvironmentVariable("TVM_TEST_HELPER");
        if (helper.isEmpty())
            helper = QCoreApplication::applicationDirPath() + QStringLiteral("/../tvm_filehelper");
        m_process.start(helper, {QStringLiteral("reader"), path});
        return m_process.waitForStarted(5000) && m_process.waitForReadyRead(10000)
               && m_process.readLine().trimmed() == "ready";
    }
    // May be called more than once and before any start(): a process that is not running is left
    // alone. After it returns, start() can be used again on the same object, as the purge test
    // does.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        // Closing the channel gives the helper the end of its input, the sign to stop. The wait
        // that follows keeps the next step of the test from running while the helper may still
        // hold its lock.
        m_process.closeWriteChannel();
        m_process.waitForFinished(10000);
    }
    ~OtherReader() { stop(); }

private:
    QProcess m_process;
};

// Has the shape of a modal handler, so a test that only wants the form dismissed passes it to
// expect() by name.
void cancelForm(QWidget *w) { clickButton(w, QStringLiteral("cancelButton")); }

// Counts the records in the file whose deleted flag is set. These are deleted rosters as well as
// versions replaced by a save; both stay in the file, flagged, until a load purges them.
int deletedCount(const QString &path)
{
    int n = 0;
    for (const Stored &r : readTeamFile(path))
        n += r.record.deleted != 0;
    return n;
}

// Presses a tool button as the mouse does, which takes the button's own path to the command
// instead of the menu action that trigger() uses. A missing button fails the test here, but
// returns from this helper only.
void clickButtonNamed(MainWindow &w, const char *name)
{
    auto *b = w.findChild<QToolButton *>(QLatin1String(name));
    QVERIFY(b != nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
}

// The start on the two rosters of file, with the window active and the focus in the list, as
// the coach finds it for the keyboard.
void startForTheKeyboard(Session &s, const QString &file)
{
    // The file has to exist before the start, which loads it.
    QVERIFY(writeStampedTeamFile(file, twoRosters()));
    s.start();
    QApplication::setActiveWindow(&s.window());
    // Qt delivers keyboard shortcuts in the active window only, and a window system may activate a
    // window some time after being asked, so the helper waits for it before a key is sent.
    QVERIFY(QTest::qWaitForWindowActive(&s.window()));
    s.list()->setFocus();
}

}  // namespace

// The tests share one shape: a Session of their own, a stamped team file written before the start,
// then commands given by mouse, key or action. A modal window blocks its caller, so the handler
// that works it is registered with expect() before the command that opens it; done() then tells
// that it ran. Results are checked twice, in the window and in the file read back from disk. Slots
// ending in _data supply the rows for the test of the same name.
class TestRosterFlows final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newSavedWithANewName();
    void newCancelled();
    void editSavedTwiceThenReloaded();
    void editCancelledAfterChangingTheDate();
    void changedFormAsksBeforeItIsThrownAway();
    void copySavedUnchanged();
    void copyAndEditOnAnEmptyFile();
    void deleteConfirmedThenClosedWithTheKeyboard();
    void deleteRefusedByTheFileKeepsTheRoster();
    void readerDuringThePurgeThenDelete();
    void newTeamFileOntoTheFileInUseAsksOnceMore();
    void theRosterActedOnIsHighlighted_data();
    void theRosterActedOnIsHighlighted();
    void damagedRecordIsToldAndPassedOver();
    void saveRefusedByTheFileKeepsTheFormOpen();
    void placeholderRefusedByTheFileOpensNoForm();
    void deleteTheLastRosterOfTheSelectedTab();
    void renameTheOnlyRosterOfTheSelectedTab_data();
    void renameTheOnlyRosterOfTheSelectedTab();
    void ampersandInARosterName();
    void listKeepsItsSelectedRow();
    void insertAndDeleteKeysInTheList();
    void shortcutsFromTheList_data();
    void shortcutsFromTheList();
    void enterOrDoubleClickEditsTheRow_data();
    void enterOrDoubleClickEditsTheRow();
    void tabKeysGoRoundTheSheet();
    void helpAndExitKeys();
    void selectionTabsAndOrder();
    void helpAboutAndWebSite();
    void printKeepsTheCoachsPlace_data();
    void printKeepsTheCoachsPlace();
};

// Adding a roster takes two writes: a placeholder record when the form opens, then the filled
// record on Save, which marks the placeholder deleted. The test looks at the list between the two,
// and afterwards at the list, the tabs and the file.
void TestRosterFlows::newSavedWithANewName()
{
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    QVERIFY(writeStampedTeamFile(file, twoRosters()));
    s.start();
    // The tabs come in name order behind "ALL", although the file holds Delta ahead of Bravo.
    QCOMPARE(s.tabs(),
             (QStringList{QStringLiteral("ALL"), QStringLiteral("Bravo"), QStringLiteral("Delta")}));

    bool blankRowShown = false;
    s.modals.expect(QStringLiteral("Add Roster"), [&](QWidget *form) {
        // While the form is open the placeholder stands as a blank last row.
        blankRowShown = s.list()->model()->rowCount() == 3 && s.column(0).last().isEmpty();
        // The form for a new roster starts without a name, so nothing of the highlighted roster is
        // carried into it.
        QCOMPARE(readRosterForm(form).name, QString());
        fillRosterForm(form, {QStringLiteral("Charlie"), QStringLiteral("Lions"), QStringLiteral("6/2/24"),
                              QStringLiteral("3-2"), QStringLiteral("Win"), QStringLiteral("Dee")});
        clickButton(form, QStringLiteral("saveButton"));
    });
    clickButtonNamed(s.window(), "newButton");

    QVERIFY(s.modals.done());
    QVERIFY(blankRowShown);
    QCOMPARE(s.tabs(), (QStringList{QStringLiteral("ALL"), QStringLiteral("Bravo"), QStringLiteral("Charlie"),
                                    QStringLiteral("Delta")}));
    QCOMPARE(s.column(0),
             (QStringList{QStringLiteral("Bravo"), QStringLiteral("Charlie"), QStringLiteral("Delta")}));
    QCOMPARE(s.app->list().pendingAdd(), 0);
    QVERIFY(s.ui.messages.empty());

    // The file holds the saved roster and the superseded placeholder, nothing else new.
    const std::vector<Stored> stored = readTeamFile(file);
    // The file began with three records, the two rosters and one that even a team file without
    // rosters holds. The placeholder and the saved roster make five, of which one is flagged
    // deleted and three are live rosters.
    QCOMPARE(stored.size(), std::size_t(5));
    QCOMPARE(deletedCount(file), 1);
    const std::vector<Stored> live = liveRosters(file);
    QCOMPARE(live.size(), std::size_t(3));
    // The saved roster is taken as the last live one, since new records go behind those already in
    // the file.
    const RosterRecord &added = live.back().record;
    QCOMPARE(added.rosterName.get(), QStringLiteral("Charlie"));
    QCOMPARE(added.opponent.get(), QStringLiteral("Lions"));
    // The record keeps the date as the decimal text of a day number, not as typed, so the expected
    // value is built by the same conversion.
    QCOMPARE(added.date.get(), QString::number(*parseDateD1(QStringLiteral("6/2/24"))));
    // The key is the roster name, " - " and the score, so it has to be made anew whenever either
    // changes; editSavedTwiceThenReloaded() checks that for a later score.
    QCOMPARE(added.nameScoreKey.get(), QStringLiteral("Charlie - 3-2"));
    QCOMPARE(added.createdDate.get(), today());
    // The typed player is offered in the player list at once.
    const QAbstractItemModel *players =
        s.window().findChild<QListView *>(QStringLiteral("playerListView"))->model();
    // The two stored rosters bring two names; "Dee", typed as the libero, makes the third.
    QCOMPARE(players->rowCount(), 3);
}

// Cancel has to take the placeholder out of the file again instead of flagging it, so the file
// ends with as many records as before and none of them deleted.
void TestRosterFlows::newCancelled()
{
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    QVERIFY(writeStampedTeamFile(file, twoRosters()));
    s.start();
    const std::size_t recordsBefore = readTeamFile(file).size();

    bool heldBack = false;
    s.modals.expect(QStringLiteral("Add Roster"), [&](QWidget *form) {
        // The form is filled before it is cancelled, so the test also shows that typed values do
        // not get stored.
        fillRosterForm(
            form, {QStringLiteral("Echo"), QStringLiteral("X"), QString(), QString(), QString(), QString()});
        // A main-window command that reaches the window while the form is open waits for
        // the flow to end; it never runs with the placeholder pending.
        s.trigger("fileNew");
        // Both halves are read while the form is still open: no file dialog has come up yet, and
        // the placeholder is still pending. After the form closes neither could be told any more.
        heldBack = s.ui.fileDialogs.empty() && s.app->list().pendingAdd() != 0;
        cancelForm(form);
    });
    s.trigger("rosterNew");

    QVERIFY(s.modals.done());
    QVERIFY(heldBack);
    // The held-back command runs some time after the form's flow has ended, so its file dialog is
    // waited for rather than expected at once.
    QTRY_COMPARE(s.ui.fileDialogs.size(), std::size_t(1));  // cancelled by the script
    QCOMPARE(readTeamFile(file).size(), recordsBefore);
    QCOMPARE(deletedCount(file), 0);
    QCOMPARE(s.tabs(),
             (QStringList{QStringLiteral("ALL"), QStringLiteral("Bravo"), QStringLiteral("Delta")}));
    QCOMPARE(s.column(0), (QStringList{QStringLiteral("Bravo"), QStringLiteral("Delta")}));
    QCOMPARE(s.app->list().pendingAdd(), 0);
    // The row of the placeholder has gone from the list, yet some row must be highlighted for the
    // next Edit or Delete to work on.
    QVERIFY(s.selectedRow() >= 1);
}

// Follows one roster through two edits and a reload. Each save writes a new version and flags the
// one before it, and the creation date and time must come through both saves while the change date
// moves on.
void TestRosterFlows::editSavedTwiceThenReloaded()
{
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    QVERIFY(writeStampedTeamFile(file, twoRosters()));
    s.start();
    // Model rows count from 0, so index(1, 0) is the second row: Delta, after Bravo in name order.
    QTest::mouseClick(s.list()->viewport(), Qt::LeftButton, {},
                      s.list()->visualRect(s.list()->model()->index(1, 0)).center());
    QCOMPARE(s.app->teamFile().record().rosterName.get(), QStringLiteral("Delta"));
    // Taken before the first edit, to be compared with the version that is left after the second
    // one.
    const std::int32_t created = s.app->teamFile().record().createdDate.get();
    const std::int32_t createdTime = s.app->teamFile().record().createdTime.get();

    s.modals.expect(QStringLiteral("Edit Game Roster"), [](QWidget *form) {
        QCOMPARE(readRosterForm(form).name, QStringLiteral("Delta"));
        // An empty value leaves its field as the form shows it. Only the opponent changes here,
        // and in the second edit only the score, so the final roster must hold both changes.
        fillRosterForm(form,
                       {QString(), QStringLiteral("Owls II"), QString(), QString(), QString(), QString()});
        clickButton(form, QStringLiteral("saveButton"));
    });
    s.trigger("rosterEdit");
    QVERIFY(s.modals.done());
    s.modals.expect(QStringLiteral("Edit Game Roster"), [](QWidget *form) {
        QCOMPARE(readRosterForm(form).opponent, QStringLiteral("Owls II"));
        fillRosterForm(form, {QString(), QString(), QString(), QStringLiteral("3-0"), QString(), QString()});
        clickButton(form, QStringLiteral("saveButton"));
    });
    clickButtonNamed(s.window(), "editButton");
    QVERIFY(s.modals.done());
    QVERIFY(s.ui.messages.empty());
    QCOMPARE(s.list()->model()->rowCount(), 2);

    // Each save superseded exactly the version before it.
    QCOMPARE(deletedCount(file), 2);
    s.ui.fileAnswers.push_back(file);
    s.trigger("fileOpen");
    // Opening the same file again runs the load's purge, which removes both flagged versions for
    // good.
    QCOMPARE(deletedCount(file), 0);
    const std::vector<Stored> live = liveRosters(file);
    QCOMPARE(live.size(), std::size_t(2));
    // Counted rather than searched for, so that an old version still live beside the new one fails
    // the test.
    int deltas = 0;
    for (const Stored &r : live) {
        if (r.record.rosterName.get() != QLatin1String("Delta"))
            continue;
        ++deltas;
        QCOMPARE(r.record.opponent.get(), QStringLiteral("Owls II"));
        QCOMPARE(r.record.matchScore.get(), QStringLiteral("3-0"));
        QCOMPARE(r.record.nameScoreKey.get(), QStringLiteral("Delta - 3-0"));
        QCOMPARE(r.record.createdDate.get(), created);
        QCOMPARE(r.record.createdTime.get(), createdTime);
        QCOMPARE(r.record.changedDate.get(), today());
    }
    QCOMPARE(deltas, 1);
}

// The form works on the current roster, so Cancel has to undo what was typed there as well as
// leave the file alone. The second showing of the form proves that the old values come back.
void TestRosterFlows::editCancelledAfterChangingTheDate()
{
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    QVERIFY(writeStampedTeamFile(file, twoRosters()));
    s.start();
    // This local hides the storedDate() helper up to the end of the test.
    const QString storedDate = s.app->teamFile().record().date.get();  // Bravo, the first row
    QVERIFY(!storedDate.isEmpty());

    s.modals.expect(QStringLiteral("Edit Game Roster"), [](QWidget *form) {
        fillRosterForm(form,
                       {QString(), QString(), QStringLiteral("12/24/25"), QString(), QString(), QString()});
        cancelForm(form);
    });
    s.trigger("rosterEdit");
    QVERIFY(s.modals.done());
    // The current roster is the stored one again, so a printout would use the stored date.
    QCOMPARE(s.app->teamFile().record().date.get(), storedDate);

    FormValues second;
    s.modals.expect(QStringLiteral("Edit Game Roster"), [&second](QWidget *form) {
        second = readRosterForm(form);
        cancelForm(form);
    });
    s.trigger("rosterEdit");
    QVERIFY(s.modals.done());
    // The form shows the date without leading zeros, 4/9/24, where the list shows the same day as
    // 04/09/24.
    QCOMPARE(second.date, QStringLiteral("4/9/24"));
    QCOMPARE(second.opponent, QStringLiteral("Hawks"));
    QCOMPARE(deletedCount(file), 0);
    // Two rosters and the one record that a file without rosters holds as well: the cancelled
    // edits added nothing.
    QCOMPARE(readTeamFile(file).size(), std::size_t(3));
}

// The question depends on whether anything was changed, so both cases are run: an untouched form
// must close without a message, a changed one must ask each time it is about to go, whether by key
// or by close box.
void TestRosterFlows::changedFormAsksBeforeItIsThrownAway()
{
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    QVERIFY(writeStampedTeamFile(file, twoRosters()));
    s.start();
    const std::size_t recordsBefore = readTeamFile(file).size();

    // Unchanged: Escape closes the form at once.
    s.modals.expect(QStringLiteral("Edit Game Roster"),
                    [](QWidget *form) { QTest::keyClick(form->focusWidget(), Qt::Key_Escape); });
    s.trigger("rosterEdit");
    QVERIFY(s.modals.done());
    QVERIFY(s.ui.messages.empty());

    // Changed: Escape asks, No keeps the form with the typed opponent; the close box asks
    // again and Yes leaves it as Cancel would.
    bool keptAfterNo = false;
    QString opponentAfterNo;
    // The answers are used up in this order: No for the Escape key, Yes for the close box.
    // Swapped, the form would go at the first question and the second would not be asked.
    s.ui.answers = {SystemUi::No, SystemUi::Yes};
    s.modals.expect(QStringLiteral("Edit Game Roster"), [&](QWidget *form) {
        auto *opponent = form->findChild<QLineEdit *>(QStringLiteral("opponentEdit"));
        QVERIFY(opponent);
        opponent->setFocus();
        // Puts the cursor behind the text without selecting it, so the typed characters are added:
        // "Hawks" becomes "Hawks II".
        opponent->end(false);
        // Typed key by key because setText() is not an edit by the user to Qt: it clears the
        // field's modified flag and does not emit textEdited().
        QTest::keyClicks(opponent, QStringLiteral(" II"));
        QTest::keyClick(opponent, Qt::Key_Escape);
        // The scripted answer comes while the key is still being handled, so at this point the
        // question is over and the form's state can be read directly.
        keptAfterNo = form->isVisible();
        opponentAfterNo = opponent->text();
        form->close();
    });
    s.trigger("rosterEdit");
    QVERIFY(s.modals.done());
    QVERIFY(keptAfterNo);
    QCOMPARE(opponentAfterNo, QStringLiteral("Hawks II"));
    QCOMPARE(s.ui.messages.size(), std::size_t(2));
    // Both ways out must ask the same question under the form's own title.
    for (const ScriptedSystemUi::Message &m : s.ui.messages) {
        QCOMPARE(m.text, QStringLiteral("Discard the changes to this roster?"));
        QCOMPARE(m.caption, QStringLiteral("Edit Game Roster"));
    }
    QCOMPARE(s.ui.messages.back().answer, int(SystemUi::Yes));
    // Nothing stored: the file holds the roster as it was, and so does the buffer.
    QCOMPARE(readTeamFile(file).size(), recordsBefore);
    // A discarded change leaves no trace of a new version: no record flagged as superseded.
    QCOMPARE(deletedCount(file), 0);
    QCOMPARE(s.app->teamFile().record().opponent.get(), QStringLiteral("Hawks"));
}

// Copy opens the Edit form on a new record that already carries the values of the highlighted
// roster. Saving it untouched must give a second live roster with the same contents and a creation
// stamp of its own.
void TestRosterFlows::copySavedUnchanged()
{
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    // One roster only, so the two live ones found later can be nothing but the original and its
    // copy.
    QVERIFY(writeStampedTeamFile(file, {twoRosters().front()}));
    s.start();

    s.modals.expect(QStringLiteral("Edit Game Roster"), [](QWidget *form) {
        QCOMPARE(readRosterForm(form).name, QStringLiteral("Delta"));
        clickButton(form, QStringLiteral("saveButton"));
    });
    clickButtonNamed(s.window(), "copyButton");
    QVERIFY(s.modals.done());

    const std::vector<Stored> live = liveRosters(file);
    QCOMPARE(live.size(), std::size_t(2));
    const RosterRecord &a = live[0].record;
    const RosterRecord &b = live[1].record;
    for (const RosterRecord *r : {&a, &b}) {
        QCOMPARE(r->rosterName.get(), QStringLiteral("Delta"));
        QCOMPARE(r->opponent.get(), QStringLiteral("Owls"));
        QCOMPARE(r->matchScore.get(), QStringLiteral("3-1"));
        QCOMPARE(r->cell(1, 1).get(), QStringLiteral("Ann"));
    }
    QCOMPARE(a.date.get(), b.date.get());
    // Either half may be the one that differs: two stamps of the same day are told apart by the
    // time.
    QVERIFY(a.createdDate.get() != b.createdDate.get() || a.createdTime.get() != b.createdTime.get());
    // The two rosters share a name, so the list has two rows but the sheet only one tab for them.
    QCOMPARE(s.column(0), (QStringList{QStringLiteral("Delta"), QStringLiteral("Delta")}));
    QCOMPARE(s.tabs(), (QStringList{QStringLiteral("ALL"), QStringLiteral("Delta")}));

    // A copy cancelled leaves nothing behind.
    s.modals.expect(QStringLiteral("Edit Game Roster"), cancelForm);
    s.trigger("rosterCopy");
    QVERIFY(s.modals.done());
    QCOMPARE(liveRosters(file).size(), std::size_t(2));
    QCOMPARE(s.list()->model()->rowCount(), 2);
    // A pending number other than 0 would mean that the cancelled copy still has its placeholder
    // in the file.
    QCOMPARE(s.app->list().pendingAdd(), 0);
}

// With no roster there is no row to work on. The commands differ in how they take that: Copy stays
// silent, while Edit and Delete each open a window that says so. None of them may write to the
// file.
void TestRosterFlows::copyAndEditOnAnEmptyFile()
{
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    QVERIFY(writeStampedTeamFile(file, {}));
    s.start();
    // The start has already put its splash window on the list of windows seen; emptied here, the
    // list shows just what the commands open.
    s.modals.seen.clear();

    // Copy does nothing at all; Edit and Delete say there is nothing to work on.
    s.trigger("rosterCopy");
    // Nothing happening cannot be waited for, so a window that opened late is given 50 ms to show
    // itself.
    QTest::qWait(50);
    QVERIFY(s.modals.seen.isEmpty());
    // A team file without rosters still holds one record, which is why other tests count one more
    // than their rosters.
    QCOMPARE(readTeamFile(file).size(), std::size_t(1));

    for (const char *command : {"rosterEdit", "rosterDelete"}) {
        s.modals.expect(QStringLiteral("No Rosters to Edit Screen"),
                        [](QWidget *w) { clickButton(w, QStringLiteral("okButton")); });
        s.trigger(command);
        // The command is the failure message, since the two rounds of the loop look the same
        // otherwise.
        QVERIFY2(s.modals.done(), command);
    }
    QCOMPARE(s.modals.seen, (QStringList{QStringLiteral("No Rosters to Edit Screen"),
                                         QStringLiteral("No Rosters to Edit Screen")}));
    QCOMPARE(readTeamFile(file).size(), std::size_t(1));
}

// OK in the check flags the record and takes its row away; closing the window must count as
// Cancel. The flagged record itself leaves the file at the next load, which the last step brings
// about.
void TestRosterFlows::deleteConfirmedThenClosedWithTheKeyboard()
{
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    QVERIFY(writeStampedTeamFile(file, twoRosters()));
    s.start();
    QCOMPARE(s.app->teamFile().record().rosterName.get(), QStringLiteral("Bravo"));

    s.modals.expect(QStringLiteral("Delete Check"),
                    [](QWidget *w) { clickButton(w, QStringLiteral("okButton")); });
    clickButtonNamed(s.window(), "deleteButton");
    QVERIFY(s.modals.done());
    QCOMPARE(s.column(0), QStringList{QStringLiteral("Delta")});
    QCOMPARE(liveRosters(file).size(), std::size_t(1));
    QCOMPARE(liveRosters(file).front().record.rosterName.get(), QStringLiteral("Delta"));
    // The highlight has moved to the row that took the deleted one's place, and the next check
    // shows that the current roster went with it.
    QCOMPARE(s.selectedRow(), 1);
    QCOMPARE(s.app->teamFile().record().rosterName.get(), QStringLiteral("Delta"));

    // The next showing closed with the window-close command deletes nothing.
    s.modals.expect(QStringLiteral("Delete Check"), [](QWidget *w) { w->close(); });
    // Delta is now the only roster, so a deletion by mistake would empty the list.
    s.trigger("rosterDelete");
    QVERIFY(s.modals.done());
    QCOMPARE(s.column(0), QStringList{QStringLiteral("Delta")});
    QCOMPARE(liveRosters(file).size(), std::size_t(1));

    // Deleted records leave the file at the next load.
    s.ui.fileAnswers.push_back(file);
    s.trigger("fileOpen");
    // Delta and the one record that every stamped file here has; with Bravo's flagged record still
    // there it would be three.
    QCOMPARE(readTeamFile(file).size(), std::size_t(2));
}

// A delete that the file refuses must leave the three views of the roster in agreement: the row in
// the list, the current record in memory and the record on disk. Trying again after the lock has
// gone shows that the refusal left nothing behind that blocks a delete.
void TestRosterFlows::deleteRefusedByTheFileKeepsTheRoster()
{
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    QVERIFY(writeStampedTeamFile(file, twoRosters()));
    s.start();

    // Another connection holds the write lock, so the rewrite of the record fails.
    OtherWriter other(file);
    QVERIFY(other.lock());
    s.modals.expect(QStringLiteral("Delete Check"),
                    [](QWidget *w) { clickButton(w, QStringLiteral("okButton")); });
    s.trigger("rosterDelete");
    QVERIFY(s.modals.done());
    // The lock covers the delete alone; held any longer, it would refuse the second try too.
    other.unlock();

    QCOMPARE(s.ui.messages.size(), std::size_t(1));
    QVERIFY2(s.ui.messages.front().caption.startsWith(QStringLiteral("Can't Delete Match")),
             qPrintable(s.ui.messages.front().caption));
    QCOMPARE(s.column(0), (QStringList{QStringLiteral("Bravo"), QStringLiteral("Delta")}));
    // The flag in memory has to be back at 0, or the roster would count as deleted here while the
    // file still has it live.
    QCOMPARE(s.app->teamFile().record().deleted, 0);
    QCOMPARE(liveRosters(file).size(), std::size_t(2));

    // Once the file is free again the same roster can be deleted.
    s.modals.expect(QStringLiteral("Delete Check"),
                    [](QWidget *w) { clickButton(w, QStringLiteral("okButton")); });
    s.trigger("rosterDelete");
    QVERIFY(s.modals.done());
    QCOMPARE(s.column(0), QStringList{QStringLiteral("Delta")});
    QCOMPARE(liveRosters(file).size(), std::size_t(1));
}

// A read lock lets the program change its data but not finish a commit, so it meets failures later
// than a write lock causes them. The test puts the reader first in the way of the load's purge,
// then in the way of a delete, and lets a delete through after each.
void TestRosterFlows::readerDuringThePurgeThenDelete()
{
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    std::vector<RosterContents> rosters = twoRosters();
    // The flag of 1 makes this roster a deleted one, so that the load has something to purge.
    rosters.push_back({QStringLiteral("Gone"),
                       QStringLiteral("Foxes"),
                       storedDate(QStringLiteral("5/1/24")),
                       QStringLiteral("0-3"),
                       QStringLiteral("Loss"),
                       1,
                       {}});
    QVERIFY(writeStampedTeamFile(file, rosters));

    // The load's purge cannot commit while another program reads: it is rolled back, which
    // is not reported, and the deleted record waits for the next purge.
    OtherReader reader;
    // The reader has to hold its lock before the start, because the purge is part of the load.
    QVERIFY(reader.start(file));
    s.start();
    reader.stop();
    QVERIFY(s.ui.messages.empty());
    // A purge left open here would take the following delete into its own transaction, and the
    // delete would not be on disk when it returns.
    QVERIFY(!s.app->teamFile().inTransaction());
    QCOMPARE(s.column(0), (QStringList{QStringLiteral("Bravo"), QStringLiteral("Delta")}));
    // The purge was undone, so Gone is still in the file and still flagged.
    QCOMPARE(deletedCount(file), 1);

    // The delete that follows is a transaction of its own, on disk once it returns.
    s.modals.expect(QStringLiteral("Delete Check"),
                    [](QWidget *w) { clickButton(w, QStringLiteral("okButton")); });
    s.trigger("rosterDelete");
    QVERIFY(s.modals.done());
    QVERIFY(s.ui.messages.empty());
    QCOMPARE(s.column(0), QStringList{QStringLiteral("Delta")});
    QCOMPARE(liveRosters(file).size(), std::size_t(1));

    // A delete while the reader is back is refused and reported, and the roster stays.
    QVERIFY(reader.start(file));
    s.modals.expect(QStringLiteral("Delete Check"),
                    [](QWidget *w) { clickButton(w, QStringLiteral("okButton")); });
    s.trigger("rosterDelete");
    QVERIFY(s.modals.done());
    reader.stop();
    QCOMPARE(s.ui.messages.size(), std::size_t(1));
    QCOMPARE(s.ui.messages.front().caption, QStringLiteral("Can't Delete Match"));
    QCOMPARE(s.column(0), QStringList{QStringLiteral("Delta")});

    // Nothing was left half done: the same delete now succeeds, and after leaving the
    // program the file holds no live roster.
    s.modals.expect(QStringLiteral("Delete Check"),
                    [](QWidget *w) { clickButton(w, QStringLiteral("okButton")); });
    s.trigger("rosterDelete");
    QVERIFY(s.modals.done());
    // Still the one message of the refused delete: the successful one adds none.
    QCOMPARE(s.ui.messages.size(), std::size_t(1));
    QVERIFY(s.column(0).isEmpty());
    s.exit();
    QVERIFY(liveRosters(file).empty());
}

// Two questions guard the file in use: whether to replace a file that exists, and then whether to
// replace the team that is open with its rosters. The test first refuses the second, then agrees
// to both.
void TestRosterFlows::newTeamFileOntoTheFileInUseAsksOnceMore()
{
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    QVERIFY(writeStampedTeamFile(file, twoRosters()));
    s.start();
    // The backups go into the session's own folder, so the replaced file can be found there and
    // nothing is put into the folder set up by the program.
    s.app->list().backups() = Backups(s.path(QStringLiteral("backups")));

    // Replace? Yes; and the team in use with its rosters? the default, No: nothing changes.
    s.ui.fileAnswers.push_back(file);
    // One answer for two questions: the second finds the script empty and gets its default button,
    // which is No.
    s.ui.answers.push_back(SystemUi::Yes);
    s.trigger("fileNew");
    QCOMPARE(s.ui.messages.size(), std::size_t(2));
    const auto &again = s.ui.messages.back();
    QCOMPARE(again.text, QStringLiteral("team1.tvm is the team file in use and holds 2 rosters. "
                                        "Replace it with an empty team file?"));
    QCOMPARE(again.defaultButton, SystemUi::No);
    QCOMPARE(again.buttons, SystemUi::Yes | SystemUi::No);
    QCOMPARE(s.column(0), (QStringList{QStringLiteral("Bravo"), QStringLiteral("Delta")}));
    // The first Yes alone must not have touched the file: both rosters are still on disk and, as
    // the next check shows, the file is still open.
    QCOMPARE(liveRosters(file).size(), std::size_t(2));
    QVERIFY(s.app->teamFile().isOpen());

    // Yes twice: an empty team file, and the old one in the backup folder.
    s.ui.fileAnswers.push_back(file);
    s.ui.answers.push_back(SystemUi::Yes);
    s.ui.answers.push_back(SystemUi::Yes);
    s.trigger("fileNew");
    QVERIFY(s.column(0).isEmpty());
    // The one record of a file without rosters.
    QCOMPARE(readTeamFile(file).size(), std::size_t(1));
    const QStringList moved =
        QDir(s.app->list().backups().folder()).entryList({QStringLiteral("team1-*-replaced.tvm")});
    // The middle of the backup's name differs from run to run, so the file is found by its
    // beginning and its end.
    QCOMPARE(moved.size(), 1);
    // Both rosters are in the file found, so it is the old team file itself and not a copy taken
    // after it was emptied.
    QCOMPARE(liveRosters(QDir(s.app->list().backups().folder()).filePath(moved.front())).size(),
             std::size_t(2));
}

// The rows count from 1 in name order: 1 Alumni/Bears, 2 Beach/Sand, 3 Varsity/Owls, 4
// Varsity/Pumas. Two rosters share a name, so the expected row is given by name and opponent
// together.
void TestRosterFlows::theRosterActedOnIsHighlighted_data()
{
    QTest::addColumn<QString>("command");      // what the coach does
    QTest::addColumn<int>("startRow");         // the row highlighted first (order by roster name)
    QTest::addColumn<QString>("name");         // the roster name typed into the form; empty: Cancel
    QTest::addColumn<QString>("highlighted");  // roster name and opponent of the row highlighted after
    // The new roster gets a name and no opponent, hence nothing behind the slash.
    QTest::newRow("new saved") << QStringLiteral("rosterNew") << 1 << QStringLiteral("Middle School")
                               << QStringLiteral("Middle School/");
    // After Cancel the highlight returns to row 3, where the command started, and not to the first
    // row.
    QTest::newRow("new cancelled") << QStringLiteral("rosterNew") << 3 << QString()
                                   << QStringLiteral("Varsity/Owls");
    QTest::newRow("edit renamed") << QStringLiteral("rosterEdit") << 1 << QStringLiteral("Zebra")
                                  << QStringLiteral("Zebra/Bears");
    // Only the name is typed over, so the copy of row 3 keeps the opponent Owls.
    QTest::newRow("copy saved") << QStringLiteral("rosterCopy") << 3 << QStringLiteral("JV")
                                << QStringLiteral("JV/Owls");
    QTest::newRow("copy cancelled") << QStringLiteral("rosterCopy") << 2 << QString()
                                    << QStringLiteral("Beach/Sand");
    // With Beach gone, the row below moves up into its place: the highlight stays at row 2, now
    // Varsity/Owls.
    QTest::newRow("delete") << QStringLiteral("rosterDelete") << 2 << QString()
                            << QStringLiteral("Varsity/Owls");
    // Row 4 is the last and has no row below to move up, so the highlight goes back to row 3.
    QTest::newRow("delete the last") << QStringLiteral("rosterDelete") << 4 << QString()
                                     << QStringLiteral("Varsity/Owls");
}

// Runs one command on a chosen row and compares the row highlighted afterwards with the current
// roster. They are kept apart in the program, and if they differed, the next Edit would open
// another roster than the one the coach sees marked.
void TestRosterFlows::theRosterActedOnIsHighlighted()
{
    QFETCH(QString, command);
    QFETCH(int, startRow);
    QFETCH(QString, name);
    QFETCH(QString, highlighted);
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    QVERIFY(writeStampedTeamFile(file, {{QStringLiteral("Alumni"),
                                         QStringLiteral("Bears"),
                                         storedDate(QStringLiteral("3/1/24")),
                                         QStringLiteral("3-0"),
                                         {},
                                         0,
                                         {}},
                                        {QStringLiteral("Beach"),
                                         QStringLiteral("Sand"),
                                         storedDate(QStringLiteral("3/2/24")),
                                         QStringLiteral("2-1"),
                                         {},
                                         0,
                                         {}},
                                        {QStringLiteral("Varsity"),
                                         QStringLiteral("Owls"),
                                         storedDate(QStringLiteral("3/3/24")),
                                         QStringLiteral("3-1"),
                                         {},
                                         0,
                                         {}},
                                        {QStringLiteral("Varsity"),
                                         QStringLiteral("Pumas"),
                                         storedDate(QStringLiteral("3/4/24")),
                                         QStringLiteral("1-3"),
                                         {},
                                         0,
                                         {}}}));
    s.start();
    s.window().selectRow(startRow);
    // Called after the highlight was set from code, so that the roster of that row is made the
    // current one before the command runs.
    s.app->list().selectionChanged();
    if (command == QLatin1String("rosterDelete")) {
        s.modals.expect(QStringLiteral("Delete Check"),
                        [](QWidget *w) { clickButton(w, QStringLiteral("okButton")); });
    } else {
        // A copy opens under the title of the Edit form; only a new roster has a title of its own.
        const QString title = command == QLatin1String("rosterNew") ? QStringLiteral("Add Roster")
                                                                    : QStringLiteral("Edit Game Roster");
        s.modals.expect(title, [&name](QWidget *form) {
            if (name.isEmpty()) {
                cancelForm(form);
                return;
            }
            fillRosterForm(form, {name, QString(), QString(), QString(), QString(), QString()});
            clickButton(form, QStringLiteral("saveButton"));
        });
    }
    s.trigger(command.toLatin1().constData());
    QVERIFY(s.modals.done());
    // Gives work queued behind the command time to move the highlight before it is read.
    QTest::qWait(20);
    const int row = s.selectedRow();
    QVERIFY(row >= 1);
    // The row highlighted and the current roster are the same, and the one meant.
    QCOMPARE(s.column(0).at(row - 1) + QLatin1Char('/') + s.column(3).at(row - 1), highlighted);
    QCOMPARE(s.app->teamFile().record().rosterName.get() + QLatin1Char('/')
                 + s.app->teamFile().record().opponent.get(),
             highlighted);
}

// One record is cut short in the file before the start. The load must leave out that roster, say
// so once and write nothing, since a write could cost what a rescue might still get out of the
// file.
void TestRosterFlows::damagedRecordIsToldAndPassedOver()
{
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    std::vector<RosterContents> rosters;
    // R01 to R12, each with a date and a player of its own, so that a missing roster shows in the
    // names, the dates and the player list alike.
    for (int i = 1; i <= 12; ++i)
        rosters.push_back({QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0')),
                           QStringLiteral("Opp"),
                           storedDate(QStringLiteral("3/%1/24").arg(i)),
                           QStringLiteral("3-1"),
                           QStringLiteral("Win"),
                           0,
                           {QStringLiteral("P%1").arg(i)}});
    // A roster flagged as deleted, which a load would normally purge. That it is still there
    // afterwards proves that the purge was left out.
    rosters.push_back({QStringLiteral("Old"), QStringLiteral("Opp"), QString(), QString(), QString(), 1, {}});
    QVERIFY(writeStampedTeamFile(file, rosters));
    // The 7th record (R06) cut short behind the program's back.
    {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db,
                              "PRAGMA ignore_check_constraints = 1; "
                              "UPDATE ORVANDE SET RECORD = substr(RECORD, 1, 1000) WHERE POSITION = "
                              "(SELECT POSITION FROM ORVANDE ORDER BY POSITION LIMIT 1 OFFSET 6)",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
    }
    // Despite its name this is a function, run anew at each call: it writes out every record with
    // its position in hex, so that a change of a single byte, an added record or a missing one
    // shows in the comparison.
    const auto before = [&] {
        QByteArray all;
        sqlite3 *db = nullptr;
        sqlite3_open(file.toUtf8().constData(), &db);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT POSITION, hex(RECORD) FROM ORVANDE ORDER BY POSITION", -1, &st,
                           nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            all += QByteArray::number(sqlite3_column_int64(st, 0)) + ':'
                   + reinterpret_cast<const char *>(sqlite3_column_text(st, 1)) + '\n';
        sqlite3_finalize(st);
        sqlite3_close(db);
        return all;
    };
    const QByteArray stored = before();

    s.start();
    QStringList expected;
    // Every name but R06, which leaves eleven.
    for (int i = 1; i <= 12; ++i)
        if (i != 6)
            expected << QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0'));
    QCOMPARE(s.column(0), expected);
    QCOMPARE(s.ui.messages.size(), std::size_t(1));
    QCOMPARE(s.ui.messages.front().caption, QStringLiteral("Damaged Team File"));
    QVERIFY2(s.ui.messages.front().text.startsWith(QStringLiteral("1 roster in ")),
             qPrintable(s.ui.messages.front().text));
    QVERIFY(s.ui.messages.front().text.contains(QStringLiteral("The other rosters are shown")));
    // P6 was in the damaged roster alone, so eleven of the twelve players are known.
    QCOMPARE(s.app->playerNames().size(), 11);
    // Nothing is written to a file that could not be read whole: not even the purge.
    QCOMPARE(before(), stored);

    // The order change passes over it too, and says nothing new.
    auto *byDate = s.window().findChild<QRadioButton *>(QStringLiteral("byDate"));
    QVERIFY(byDate);
    QTest::mouseClick(byDate, Qt::LeftButton);
    // The order by date reads the file anew and must leave out the same record: eleven rows again.
    QCOMPARE(s.column(2).size(), 11);
    // The count includes the message from the load, so a second warning for the same damage would
    // make it two.
    QCOMPARE(s.ui.messages.size(), std::size_t(1));

    // Save As copies the damaged record along, for a rescue.
    const QString copy = s.path(QStringLiteral("rescue.tvm"));
    s.ui.fileAnswers.push_back(copy);
    s.trigger("fileSaveAs");
    // The program is left before the files are compared, so that a write at the exit would be seen
    // as well.
    s.exit();
    QCOMPARE(before(), stored);
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(copy.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_stmt *st = nullptr;
    QCOMPARE(
        sqlite3_prepare_v2(db, "SELECT count(*), sum(length(RECORD) = 1000) FROM ORVANDE", -1, &st, nullptr),
        SQLITE_OK);
    QCOMPARE(sqlite3_step(st), SQLITE_ROW);
    // Twelve rosters, the deleted one and the record that is no roster: the copy was not purged
    // either.
    QCOMPARE(sqlite3_column_int(st, 0), 14);
    QCOMPARE(sqlite3_column_int(st, 1), 1);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// A refused Save must not cost the coach what was typed. The handler presses Save twice, with the
// lock held and with the lock gone, and keeps what it sees in between for the checks after the
// form has closed.
void TestRosterFlows::saveRefusedByTheFileKeepsTheFormOpen()
{
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    QVERIFY(writeStampedTeamFile(file, twoRosters()));
    s.start();

    // Connected but not locked yet: the placeholder has to get into the file for the form to open
    // at all.
    OtherWriter other(file);
    bool locked = false;
    bool keptOpen = false;
    FormValues kept;
    std::int64_t pendingWhileKept = 0;
    s.modals.expect(QStringLiteral("Add Roster"), [&](QWidget *form) {
        fillRosterForm(form, {QStringLiteral("Charlie"), QStringLiteral("Lions"), QStringLiteral("6/2/24"),
                              QStringLiteral("3-2"), QStringLiteral("Win"), QStringLiteral("Dee")});
        // Another connection holds the write lock while the first Save is pressed.
        locked = other.lock();
        // The refusal is shown and answered by the script inside this call, so the form can be
        // looked at right after it.
        clickButton(form, QStringLiteral("saveButton"));
        // The refused roster stays on show as typed, its placeholder still pending: a lock is
        // no damage, so nothing else is offered, and Save once the lock has gone saves it.
        keptOpen = form->isVisible();
        kept = readRosterForm(form);
        pendingWhileKept = s.app->list().pendingAdd();
        other.unlock();
        clickButton(form, QStringLiteral("saveButton"));
    });
    clickButtonNamed(s.window(), "newButton");
    QVERIFY(s.modals.done());

    QVERIFY(locked);
    // One message for the refused Save and none for the second.
    QCOMPARE(s.ui.messages.size(), std::size_t(1));
    QCOMPARE(s.ui.messages.front().caption, QStringLiteral("Can't Add Saved Record"));
    QVERIFY(keptOpen);
    QCOMPARE(kept.name, QStringLiteral("Charlie"));
    QCOMPARE(kept.opponent, QStringLiteral("Lions"));
    QCOMPARE(kept.date, QStringLiteral("6/2/24"));
    QCOMPARE(kept.libero1, QStringLiteral("Dee"));
    // The number was taken between the two saves; 0 there would mean that the placeholder had been
    // given up, and the second Save would have had nothing to replace.
    QVERIFY(pendingWhileKept != 0);
    QCOMPARE(s.app->list().pendingAdd(), 0);
    QCOMPARE(s.column(0),
             (QStringList{QStringLiteral("Bravo"), QStringLiteral("Charlie"), QStringLiteral("Delta")}));
    const std::vector<Stored> live = liveRosters(file);
    QCOMPARE(live.size(), std::size_t(3));
    QCOMPARE(deletedCount(file), 1);  // the one superseded placeholder
}

// The lock is held before the command here, so the first of the two writes fails. A form opened
// all the same would let the coach type a roster that has no place in the file.
void TestRosterFlows::placeholderRefusedByTheFileOpensNoForm()
{
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    QVERIFY(writeStampedTeamFile(file, twoRosters()));
    s.start();
    const QStringList before = s.column(0);

    // Another connection holds the write lock, so the placeholder cannot be written.
    OtherWriter other(file);
    QVERIFY(other.lock());
    bool formOpened = false;
    // No form is meant to come. The handler is there so that one which does is recorded and
    // cancelled, instead of blocking the test.
    s.modals.expect(QStringLiteral("Add Roster"), [&](QWidget *form) {
        formOpened = true;
        cancelForm(form);
    });
    clickButtonNamed(s.window(), "newButton");
    QTRY_COMPARE(s.ui.messages.size(), std::size_t(1));
    // The message may be out before a form would open, so the test watches a little longer.
    QTest::qWait(300);
    other.unlock();
    // Drops the expectation that was not met, so the session does not go on waiting for that form.
    s.modals.clear();

    QVERIFY(!formOpened);
    QCOMPARE(s.ui.messages.front().caption, QStringLiteral("Can't Add Saved Record"));
    QCOMPARE(s.app->list().pendingAdd(), 0);
    QCOMPARE(s.column(0), before);
    QCOMPARE(readTeamFile(file).size(), std::size_t(3));
}

// A name tab lives as long as a roster has its name. When the last one goes while its tab is
// selected, the sheet must fall back to "ALL", and the list has to follow, or it would go on
// showing a name that no longer exists.
void TestRosterFlows::deleteTheLastRosterOfTheSelectedTab()
{
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    QVERIFY(writeStampedTeamFile(file, twoRosters()));
    s.start();

    QTabBar *bar = s.sheet()->tabBar();
    // The tabs count from 0: "ALL", Bravo, Delta.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());  // "Delta"
    QCOMPARE(s.sheet()->currentIndex(), 2);
    QCOMPARE(s.column(0), QStringList{QStringLiteral("Delta")});
    QCOMPARE(s.app->teamFile().record().rosterName.get(), QStringLiteral("Delta"));

    s.modals.expect(QStringLiteral("Delete Check"),
                    [](QWidget *w) { clickButton(w, QStringLiteral("okButton")); });
    s.trigger("rosterDelete");
    QVERIFY(s.modals.done());

    // The tabs and the rows may still be changing when the command returns, so these checks wait
    // for the final state.
    QTRY_COMPARE(s.tabs(), (QStringList{QStringLiteral("ALL"), QStringLiteral("Bravo")}));
    QTRY_COMPARE(s.sheet()->currentIndex(), 0);
    QTRY_COMPARE(s.column(0), QStringList{QStringLiteral("Bravo")});
    // The sheet's index and the name the list works with are kept apart, so both are checked.
    QCOMPARE(s.app->list().currentText(), QStringLiteral("ALL"));
    QCOMPARE(liveRosters(file).size(), std::size_t(1));
    QVERIFY(s.ui.messages.empty());
}

// Delta, the second of two rosters, gets a name that sorts behind Bravo, one that sorts ahead of
// it, or Bravo itself. The rows are what "ALL" would show, in name order.
void TestRosterFlows::renameTheOnlyRosterOfTheSelectedTab_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("name after the others")
        << QStringLiteral("Zulu")
        << QStringList{QStringLiteral("ALL"), QStringLiteral("Bravo"), QStringLiteral("Zulu")}
        << QStringList{QStringLiteral("Bravo"), QStringLiteral("Zulu")};
    QTest::newRow("name before the others")
        << QStringLiteral("Alpha")
        << QStringList{QStringLiteral("ALL"), QStringLiteral("Alpha"), QStringLiteral("Bravo")}
        << QStringList{QStringLiteral("Alpha"), QStringLiteral("Bravo")};
    // The renamed roster joins a tab that exists, so one tab fewer is left while the number of
    // rosters stays at two.
    QTest::newRow("name of another tab")
        << QStringLiteral("Bravo") << QStringList{QStringLiteral("ALL"), QStringLiteral("Bravo")}
        << QStringList{QStringLiteral("Bravo"), QStringLiteral("Bravo")};
}

// Renaming the only roster of a tab removes that tab and perhaps makes another, all while it is
// the selected one. The second half saves again on the new tab, where the name stays and the tabs
// must not move.
void TestRosterFlows::renameTheOnlyRosterOfTheSelectedTab()
{
    QFETCH(QString, name);
    QFETCH(QStringList, tabs);
    QFETCH(QStringList, rows);
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    QVERIFY(writeStampedTeamFile(file, twoRosters()));
    s.start();
    QTabBar *bar = s.sheet()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());  // "Delta", one roster
    QCOMPARE(s.column(0), QStringList{QStringLiteral("Delta")});

    s.modals.expect(QStringLiteral("Edit Game Roster"), [&name](QWidget *form) {
        fillRosterForm(form, {name, QString(), QString(), QString(), QString(), QString()});
        clickButton(form, QStringLiteral("saveButton"));
    });
    s.trigger("rosterEdit");
    QVERIFY(s.modals.done());

    // The emptied tab goes, the new name has its tab in order, and the saved roster is
    // highlighted on the tab of its new name.
    QTest::qWait(20);
    QCOMPARE(s.app->list().currentText(), name);
    QCOMPARE(s.tabs(), tabs);
    // Zulu stands at 2, Alpha and Bravo at 1; an index kept from before the rename would be wrong
    // for the last two.
    QCOMPARE(s.sheet()->currentIndex(), static_cast<int>(tabs.indexOf(name)));
    // The tab shows just the rows of its own name: one for Zulu or Alpha, two for Bravo.
    QCOMPARE(s.column(0), QStringList(rows).filter(name));
    QCOMPARE(s.app->teamFile().record().rosterName.get(), name);
    QCOMPARE(s.app->teamFile().record().opponent.get(),
             QStringLiteral("Owls"));  // the renamed roster, not another
    // On the Bravo tab two rows have the same name, so the date tells that the highlighted one is
    // the former Delta.
    QCOMPARE(s.column(2).at(s.selectedRow() - 1), QStringLiteral("03/05/24"));
    QCOMPARE(s.app->teamFile().record().deleted, std::uint8_t(0));
    // The names do not include "ALL", hence one fewer than the tabs.
    QCOMPARE(s.app->list().rosterNames().size(), std::size_t(tabs.size() - 1));
    QVERIFY(s.ui.messages.empty());
    QStringList stored;
    for (const Stored &r : liveRosters(file))
        stored << r.record.rosterName.get();
    // The file gives the rosters in stored order; the expected rows are in name order.
    stored.sort();
    QCOMPARE(stored, rows);

    // Saved again under its own, now only, name on its new tab: the tab stays selected.
    const int renamed = static_cast<int>(tabs.indexOf(name));
    // On the Bravo tab the roster is not the only one of its name, so the second half does not
    // apply to that row of data.
    if (name == QLatin1String("Bravo"))
        return;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(renamed).center());
    QCOMPARE(s.column(0), QStringList{name});
    s.modals.expect(QStringLiteral("Edit Game Roster"), [](QWidget *form) {
        fillRosterForm(form, {QString(), QStringLiteral("Rams"), QString(), QString(), QString(), QString()});
        clickButton(form, QStringLiteral("saveButton"));
    });
    s.trigger("rosterEdit");
    QVERIFY(s.modals.done());
    QTest::qWait(20);
    // The old version is flagged and the new one added under the same name; if the tab were taken
    // away and made anew in between, the selection could end on another tab.
    QCOMPARE(s.sheet()->currentIndex(), renamed);
    QCOMPARE(s.app->list().currentText(), name);
    QCOMPARE(s.tabs(), tabs);
    QCOMPARE(s.app->teamFile().record().opponent.get(), QStringLiteral("Rams"));
    QCOMPARE(s.selectedRow(), 1);
}

// In a tab's label a single "&" marks the next character as the shortcut key and is not shown, so
// the sheet doubles it. The doubled form must stay in the label: the list looks up rosters by the
// name as stored.
void TestRosterFlows::ampersandInARosterName()
{
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    std::vector<RosterContents> rosters = twoRosters();
    rosters.push_back(
        rosterOn(QStringLiteral("Boys & Girls"), QStringLiteral("Elks"), QStringLiteral("5/1/24")));
    QVERIFY(writeStampedTeamFile(file, rosters));
    s.start();

    // The tab shows the name as typed: a doubled ampersand is the label for one "&".
    QCOMPARE(s.tabs(), (QStringList{QStringLiteral("ALL"), QStringLiteral("Boys && Girls"),
                                    QStringLiteral("Bravo"), QStringLiteral("Delta")}));
    // tabText() counts the tabs from 1 and QTabBar from 0, so 2 here and tabRect(1) below mean the
    // same tab.
    QCOMPARE(s.window().tabText(2), QStringLiteral("Boys & Girls"));
    QTabBar *bar = s.sheet()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    // The lookup works on the single "&"; with the doubled name the tab would find no roster.
    QCOMPARE(s.app->list().currentText(), QStringLiteral("Boys & Girls"));
    QCOMPARE(s.column(0), QStringList{QStringLiteral("Boys & Girls")});
    QCOMPARE(s.app->teamFile().record().opponent.get(), QStringLiteral("Elks"));
}

// In Qt's lists a Ctrl+click or Ctrl+Space on a selected row may take the selection away. The test
// tries both on the highlighted row, then checks that Ctrl+click can still move the highlight to
// another one.
void TestRosterFlows::listKeepsItsSelectedRow()
{
    Session s;
    QVERIFY(writeStampedTeamFile(s.path(QStringLiteral("team1.tvm")), twoRosters()));
    s.start();
    QTreeView *list = s.list();
    const QPoint second = list->visualRect(list->model()->index(1, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    // Model row 1 is reported as 2, since selectedRow() counts from 1.
    QCOMPARE(s.selectedRow(), 2);
    QCOMPARE(s.app->teamFile().record().rosterName.get(), QStringLiteral("Delta"));

    // Neither a Ctrl+click on the highlighted row nor Ctrl+Space leaves the list without
    // one: Edit and Delete always work on a highlighted roster.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, second);
    QCOMPARE(s.selectedRow(), 2);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(s.selectedRow(), 2);
    QCOMPARE(s.app->teamFile().record().rosterName.get(), QStringLiteral("Delta"));

    // Selecting another row still makes it current.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualRect(list->model()->index(0, 0)).center());
    QCOMPARE(s.selectedRow(), 1);
    QCOMPARE(s.app->teamFile().record().rosterName.get(), QStringLiteral("Bravo"));
}

// Insert and Delete work as keys of the list itself, so it needs the focus first. Both windows are
// cancelled, and the file must come out of it as it was.
void TestRosterFlows::insertAndDeleteKeysInTheList()
{
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    QVERIFY(writeStampedTeamFile(file, twoRosters()));
    s.start();
    s.list()->setFocus();

    s.modals.expect(QStringLiteral("Add Roster"), cancelForm);
    QTest::keyClick(s.list(), Qt::Key_Insert);
    // The window may open after the key has been handled, so the test waits for the handler to
    // have run.
    QTRY_VERIFY(s.modals.done());

    s.modals.expect(QStringLiteral("Delete Check"),
                    [](QWidget *w) { clickButton(w, QStringLiteral("cancelButton")); });
    QTest::keyClick(s.list(), Qt::Key_Delete);
    QTRY_VERIFY(s.modals.done());

    // The splash window comes from the start. The exact sequence also shows that neither key
    // opened a second window.
    QCOMPARE(s.modals.seen, (QStringList{QStringLiteral("splash"), QStringLiteral("Add Roster"),
                                         QStringLiteral("Delete Check")}));
    QCOMPARE(liveRosters(file).size(), std::size_t(2));
    // No placeholder from the cancelled Add Roster is left in the file.
    QCOMPARE(readTeamFile(file).size(), std::size_t(3));
}

// Each row pairs a key with the title of the window its command opens; Ctrl is added when the key
// is sent.
void TestRosterFlows::shortcutsFromTheList_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("window");
    QTest::newRow("Ctrl+N") << int(Qt::Key_N) << QStringLiteral("Add Roster");
    QTest::newRow("Ctrl+E") << int(Qt::Key_E) << QStringLiteral("Edit Game Roster");
    // Copy shows its new roster in the Edit form, so this title is the same as for Ctrl+E.
    QTest::newRow("Ctrl+C") << int(Qt::Key_C) << QStringLiteral("Edit Game Roster");
    QTest::newRow("Ctrl+D") << int(Qt::Key_D) << QStringLiteral("Delete Check");
}

// Each window is closed without a change, so whichever command ran, the file and the list must
// still have two rosters. For a new roster and a copy that includes the removal of the
// placeholder.
void TestRosterFlows::shortcutsFromTheList()
{
    QFETCH(int, key);
    QFETCH(QString, window);
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    startForTheKeyboard(s, file);
    // The helper's own checks return from the helper only, so the focus is checked here before a
    // key is sent to the list.
    QVERIFY(s.list()->hasFocus());

    // The menu shortcuts reach their commands while the list has the focus (the list's own
    // copy-to-clipboard does not take Ctrl+C).
    s.modals.expect(window, [](QWidget *w) { w->close(); });
    QTest::keyClick(s.list(), Qt::Key(key), Qt::ControlModifier);
    QTRY_VERIFY(s.modals.done());
    QCOMPARE(liveRosters(file).size(), std::size_t(2));
    QCOMPARE(s.list()->model()->rowCount(), 2);
}

void TestRosterFlows::enterOrDoubleClickEditsTheRow_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Enter") << QStringLiteral("Return");
    QTest::newRow("keypad Enter") << QStringLiteral("Enter");
    QTest::newRow("double click") << QStringLiteral("double click");
}

// Enter or a double click on a row opens that roster in the form, as Edit Match Roster does.
void TestRosterFlows::enterOrDoubleClickEditsTheRow()
{
    QFETCH(QString, how);
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    startForTheKeyboard(s, file);
    QTreeView *list = s.list();
    QCOMPARE(s.selectedRow(), 1);  // Bravo; the second row is Delta

    QString shown;
    s.modals.expect(QStringLiteral("Edit Game Roster"), [&shown](QWidget *form) {
        // Only the name is kept here and compared after the form has closed, so that a wrong
        // roster does not end the handler before Cancel is pressed.
        shown = readRosterForm(form).name;
        cancelForm(form);
    });
    const QPoint second = list->visualRect(list->model()->index(1, 0)).center();
    if (how == QLatin1String("double click")) {
        // As a mouse gives it: the first click selects the row, the second edits it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second);
    } else {
        list->setFocus();
        // Down moves from Bravo to Delta, so a form showing Bravo would mean that the key opened
        // the roster of the start and not the highlighted one.
        QTest::keyClick(list, Qt::Key_Down);
        // Qt has two keys for this: Key_Return on the main block and Key_Enter on the keypad,
        // which also carries the keypad modifier. A handler that knows just one would miss the
        // other.
        QTest::keyClick(list, how == QLatin1String("Enter") ? Qt::Key_Enter : Qt::Key_Return,
                        how == QLatin1String("Enter") ? Qt::KeypadModifier : Qt::NoModifier);
    }
    QTRY_VERIFY(s.modals.done());
    QCOMPARE(shown, QStringLiteral("Delta"));
    QCOMPARE(s.modals.seen, (QStringList{QStringLiteral("splash"), QStringLiteral("Edit Game Roster")}));
    QCOMPARE(liveRosters(file).size(), std::size_t(2));

    // A double click below the last row is on no roster and opens nothing.
    if (how == QLatin1String("double click")) {
        // 40 pixels under the lower edge of the last row, in the empty part of the list.
        const QPoint below(second.x(), list->visualRect(list->model()->index(1, 0)).bottom() + 40);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, below);
        QTest::qWait(100);
        // Still the splash window and the one form from above.
        QCOMPARE(s.modals.seen.size(), 2);
    }
}

// Ctrl+Tab / Ctrl+PgDn and Ctrl+Shift+Tab / Ctrl+PgUp move between the name tabs, round the
// sheet, wherever the focus is, and the list follows each tab.
void TestRosterFlows::tabKeysGoRoundTheSheet()
{
    Session s;
    startForTheKeyboard(s, s.path(QStringLiteral("team1.tvm")));
    // One key press, and the tab and rows expected after it.
    struct Step
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int tab;
        QStringList rows;
    };
    const QStringList all{QStringLiteral("Bravo"), QStringLiteral("Delta")};
    // The steps build on each other, each starting on the tab the last one left: 0, 1, 2, 0, 2, 1,
    // 0. The third goes round the end and the fourth round the beginning, so their order cannot be
    // changed without new tab numbers.
    const Step steps[] = {
        {Qt::Key_Tab, Qt::ControlModifier, 1, {QStringLiteral("Bravo")}},
        {Qt::Key_PageDown, Qt::ControlModifier, 2, {QStringLiteral("Delta")}},
        {Qt::Key_Tab, Qt::ControlModifier, 0, all},
        {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, 2, {QStringLiteral("Delta")}},
        {Qt::Key_PageUp, Qt::ControlModifier, 1, {QStringLiteral("Bravo")}},
        {Qt::Key_PageUp, Qt::ControlModifier, 0, all},
    };
    for (const Step &step : steps) {
        QTest::keyClick(s.list(), step.key, step.modifiers);
        QCOMPARE(s.sheet()->currentIndex(), step.tab);
        QCOMPARE(s.column(0), step.rows);
        // The list keeps its own mark for "ALL", which must change along with the tab.
        QCOMPARE(s.app->list().activeIsAll(), step.tab == 0);
    }
    // From the order buttons as well.
    s.window().findChild<QRadioButton *>(QStringLiteral("byRosterName"))->setFocus();
    // The sheet stands at "ALL" again after the steps, so one Ctrl+Tab must lead to tab 1. The key
    // goes to the radio button, which shows that the list's focus is not needed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(s.sheet()->currentIndex(), 1);
    QVERIFY(s.ui.messages.empty());
}

// F1 and Ctrl+Q are sent while the list has the focus, as for the other shortcuts.
void TestRosterFlows::helpAndExitKeys()
{
    Session s;
    startForTheKeyboard(s, s.path(QStringLiteral("team1.tvm")));
    QTest::keyClick(s.list(), Qt::Key_F1);
    QCOMPARE(s.ui.helpTopics, QStringList{QString()});  // the contents, as the menu item opens them
    // Checked before Ctrl+Q is sent, so that the end of the loop can be put down to that key
    // alone.
    QVERIFY(!s.app->loopEnded());
    QTest::keyClick(s.list(), Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(s.app->loopEnded());
}

// Takes one session through rows, orders and name tabs in turn. Order and tab are independent
// settings: changing one must keep the other, and each change makes a row of the new view current.
void TestRosterFlows::selectionTabsAndOrder()
{
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    std::vector<RosterContents> rosters = twoRosters();
    // A second Bravo gives its tab two rows, so that an order can be seen inside a name tab.
    rosters.push_back(rosterOn(QStringLiteral("Bravo"), QStringLiteral("Ants"), QStringLiteral("1/2/24")));
    QVERIFY(writeStampedTeamFile(file, rosters));
    s.start();

    // A row picked by the user becomes the current roster.
    QTreeView *list = s.list();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(2, 0)).center());
    // By name the rows are Bravo/Ants, Bravo/Hawks, Delta/Owls, so Delta is the third and the Up
    // key below leads to Hawks.
    QCOMPARE(s.selectedRow(), 3);
    QCOMPARE(s.app->teamFile().record().rosterName.get(), QStringLiteral("Delta"));
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(s.app->teamFile().record().opponent.get(), QStringLiteral("Hawks"));

    // Order by date: the columns of that order's format, the rows in date order.
    auto *byDate = s.window().findChild<QRadioButton *>(QStringLiteral("byDate"));
    QTest::mouseClick(byDate, Qt::LeftButton);
    QCOMPARE(s.app->list().order(), ListOrder::Date);
    // Each order puts its own field into the first column, so what column 0 and column 2 mean
    // depends on the order: here the date and the roster name.
    QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Date"));
    QCOMPARE(s.column(0), (QStringList{QStringLiteral("01/02/24"), QStringLiteral("03/05/24"),
                                       QStringLiteral("04/09/24")}));

    // A name tab shows that name's rosters, in the current order.
    QTabBar *bar = s.sheet()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());  // "Bravo"
    QCOMPARE(s.column(2), (QStringList{QStringLiteral("Bravo"), QStringLiteral("Bravo")}));
    // A new tab starts on its first row; by date that is Ants of 1/2, ahead of Hawks of 4/9.
    QCOMPARE(s.selectedRow(), 1);
    QCOMPARE(s.app->teamFile().record().opponent.get(), QStringLiteral("Ants"));

    // Order by opponent while the name tab stays selected.
    QTest::mouseClick(s.window().findChild<QRadioButton *>(QStringLiteral("byOpponent")), Qt::LeftButton);
    QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Opponent"));
    QCOMPARE(s.column(0), (QStringList{QStringLiteral("Ants"), QStringLiteral("Hawks")}));
    QCOMPARE(s.sheet()->currentIndex(), 1);

    // Back to "ALL".
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    QCOMPARE(s.list()->model()->rowCount(), 3);
    QVERIFY(s.ui.messages.empty());
}

void TestRosterFlows::helpAboutAndWebSite()
{
    Session s;
    QVERIFY(writeStampedTeamFile(s.path(QStringLiteral("team1.tvm")), twoRosters()));
    s.start();

    const QList<QAction *> actions = s.window().findChildren<QAction *>();
    // Finds a menu item by its whole text, including the "&" of its shortcut letter and the dots;
    // a changed text gives null, which the check below reports.
    const auto byText = [&actions](const QString &text) -> QAction * {
        for (QAction *a : actions)
            if (a->text() == text)
                return a;
        return nullptr;
    };
    QAction *contents = byText(QStringLiteral("&How to Use Tavimar..."));
    QAction *search = byText(QStringLiteral("&Search Tavimar Help..."));
    QVERIFY(contents && search);
    contents->trigger();
    search->trigger();
    // Both items open the help; the topic passed along is what tells the contents from the search.
    QCOMPARE(s.ui.helpTopics, (QStringList{QString(), QStringLiteral("?")}));

    QCOMPARE(s.action("helpWebSite")->text(),
             QStringLiteral("&Go to ") + settings::webSiteName() + QStringLiteral("..."));
    s.trigger("helpWebSite");
    s.ui.urlOpens = false;  // a browser that does not start is not reported
    s.trigger("helpWebSite");
    // The address is recorded at the failed attempt too, which shows that the command did try.
    QCOMPARE(s.ui.urls.size(), std::size_t(2));
    QCOMPARE(s.ui.urls.front(), settings::webSiteAddress());
    QVERIFY(s.ui.messages.empty());

    s.modals.expect(QStringLiteral("About Tavimar"),
                    [](QWidget *w) { clickButton(w, QStringLiteral("OK")); });
    s.trigger("helpAbout");
    QVERIFY(s.modals.done());
}

void TestRosterFlows::printKeepsTheCoachsPlace_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("order");  // the "List By:" button
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("gone");      // the opponent of a roster removed while the preview is open
    QTest::addColumn<QString>("tabAfter");  // the tab shown after the print
    QTest::addColumn<int>("rowAfter");      // ... its highlighted row
    QTest::addColumn<QString>("opponent");  // ... and the roster that is current

    // The rosters by date: Owls (Delta, 3/5), Hawks (Bravo, 4/9), Eagles (Bravo, 5/1).
    QTest::newRow("a name tab's second row, by date")
        << QStringLiteral("Bravo") << QStringLiteral("byDate") << 2 << QString() << QStringLiteral("Bravo")
        << 2 << QStringLiteral("Eagles");
    // By opponent the rows are Eagles, Hawks, Owls, so the third is Owls.
    QTest::newRow("ALL's last row, by opponent")
        << QStringLiteral("ALL") << QStringLiteral("byOpponent") << 3 << QString() << QStringLiteral("ALL")
        << 3 << QStringLiteral("Owls");
    // By name the two Bravos come ahead of Delta, and Eagles ahead of Hawks.
    QTest::newRow("ALL's first row, by name")
        << QStringLiteral("ALL") << QStringLiteral("byRosterName") << 1 << QString() << QStringLiteral("ALL")
        << 1 << QStringLiteral("Eagles");
    // Gone meanwhile (another program changed the file): the same tab, the nearest row.
    QTest::newRow("the highlighted roster gone")
        << QStringLiteral("Bravo") << QStringLiteral("byDate") << 2 << QStringLiteral("Eagles")
        << QStringLiteral("Bravo") << 1 << QStringLiteral("Hawks");
    // Hawks was the first row of the tab; without it Eagles moves from row 2 to row 1 and must
    // stay the highlighted roster, though its row number changes.
    QTest::newRow("another roster of the tab gone")
        << QStringLiteral("Bravo") << QStringLiteral("byDate") << 2 << QStringLiteral("Hawks")
        << QStringLiteral("Bravo") << 1 << QStringLiteral("Eagles");
    // Without Owls no roster is named Delta and the tab goes. "ALL" takes its place, where Hawks
    // of 4/9 is the first by date.
    QTest::newRow("the tab's only roster gone")
        << QStringLiteral("Delta") << QStringLiteral("byDate") << 1 << QStringLiteral("Owls")
        << QStringLiteral("ALL") << 1 << QStringLiteral("Hawks");
}

// Printing reloads the team file, which shows "ALL" and its first row; then the coach is put
// back where the print started, as after a save: the tab, the order and the highlighted
// roster, so that the next Edit opens that roster.
void TestRosterFlows::printKeepsTheCoachsPlace()
{
    QFETCH(QString, tab);
    QFETCH(QString, order);
    QFETCH(int, row);
    QFETCH(QString, gone);
    QFETCH(QString, tabAfter);
    QFETCH(int, rowAfter);
    QFETCH(QString, opponent);

    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    QVERIFY(writeStampedTeamFile(file, threeRosters()));
    s.start();
    QTest::mouseClick(s.window().findChild<QRadioButton *>(order), Qt::LeftButton);
    // Kept to compare after the print, since the reload could set the order back.
    const ListOrder listOrder = s.app->list().order();
    QTabBar *bar = s.sheet()->tabBar();
    const int tabIndex = int(s.tabs().indexOf(tab));
    // indexOf() gives -1 for a tab that is not there, which would make the click below miss the
    // bar.
    QVERIFY(tabIndex >= 0);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tabIndex).center());
    QTest::mouseClick(s.list()->viewport(), Qt::LeftButton, {},
                      s.list()->visualRect(s.list()->model()->index(row - 1, 0)).center());
    QCOMPARE(s.selectedRow(), row);
    const QString printed = s.app->teamFile().record().opponent.get();

    // True from the beginning when the row of data removes nothing; otherwise it becomes true only
    // once the DELETE has succeeded.
    bool removed = gone.isEmpty();
    s.modals.expect(QStringLiteral("Report Preview"), [&](QWidget *preview) {
        // The roster is removed while the preview is open, after the place was noted and before
        // the coach is put back there, which is the moment at which the noted roster can turn out
        // to be missing.
        if (!gone.isEmpty()) {
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
            for (const Stored &r : liveRosters(file)) {
                if (r.record.opponent.get() != gone)
                    continue;
                // Takes the record out of the table altogether, unlike the program's own delete,
                // which flags it first.
                const QByteArray sql = "DELETE FROM ORVANDE WHERE POSITION = "
                                       + QByteArray::number(r.position);
                removed = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
            }
            sqlite3_close(db);
        }
        preview->close();
    });
    s.trigger("printRosterSheets");
    QVERIFY(s.modals.done());
    QVERIFY(removed);
    QCOMPARE(s.ui.messages.size(), std::size_t(0));

    // The sheet, the list and the order button each keep a state of their own, so each is compared
    // with the place expected.
    QCOMPARE(s.tabs().at(s.sheet()->currentIndex()), tabAfter);
    QCOMPARE(s.app->list().currentText(), tabAfter);
    QCOMPARE(s.app->list().order(), listOrder);
    QVERIFY(s.window().findChild<QRadioButton *>(order)->isChecked());
    QCOMPARE(s.selectedRow(), rowAfter);
    QCOMPARE(s.app->teamFile().record().opponent.get(), opponent);
    QVERIFY(s.app->teamFile().isOpen());
    // With nothing removed, the current roster must be the very one that was current before the
    // print.
    if (gone.isEmpty())
        QCOMPARE(opponent, printed);

    // The next Edit opens the roster highlighted.
    s.modals.expect(QStringLiteral("Edit Game Roster"), [&opponent](QWidget *form) {
        // The form shows the roster the program really works on, so a highlight put back without
        // its record would be found out here.
        QCOMPARE(readRosterForm(form).opponent, opponent);
        cancelForm(form);
    });
    s.trigger("rosterEdit");
    QVERIFY(s.modals.done());
}

// The generated main() makes one QApplication for all the tests, which is why each of them brings
// a Session and a team file of its own.
QTEST_MAIN(TestRosterFlows)
#include "tst_rosterflows.moc"
