// The start-up and the File menu, through the real main window.
#include "support_app.h"

#include "browser/MatchList.h"
#include "teamdata/Backups.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "browser/MatchList.h"
#include "forms/LoadProgress.h"
#include "support/PageDamage.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <sqlite3.h>

using namespace tvm;
using namespace tvm::test;

namespace {

QString titleFor(const QString &file)
{
    return QStringLiteral("'Tavimar'").leftJustified(40, QLatin1Char(' ')) + QStringLiteral(" (") + file
           + QStringLiteral(")");
}

const QString kFilter = QStringLiteral("Tavimar|*.tvm|ALL|*.*");

bool sql(const QString &path, const char *statements)
{
    sqlite3 *db = nullptr;
    const bool ok = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK
                    && sqlite3_exec(db, statements, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

}  // namespace

class TestStartup final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstStartCreatesTheDefaultFile();
    void startWithExistingDefaultFile();
    void rememberedFileThatIsGone();
    void rememberedBareName_data();
    void rememberedBareName();
    void fileOnTheCommandLine();
    void loadPurgesDeletedRecords();
    void onlyALongLoadShowsItsProgress();
    void newTeamFile();
    void newTeamFileCancelled();
    void openExistingTeamFile();
    void saveTeamFileAs();
    void exitAndCloseEndTheLoop();
    void keyRebuildRefusedGoesOnToTheCreateDialog();
    void tableOutOfOrderLoadsWithTheDamagedFileBox();
};

void TestStartup::firstStartCreatesTheDefaultFile()
{
    Session s;
    QVERIFY(!QFile::exists(s.settingsFile()));
    s.modals.expect(QStringLiteral("New File Opened"),
                    [](QWidget *w) { clickButton(w, QStringLiteral("OK")); });
    s.start();

    QVERIFY(s.modals.done());
    // The notice follows the splash window.
    QCOMPARE(s.modals.seen, (QStringList{QStringLiteral("splash"), QStringLiteral("New File Opened")}));
    QVERIFY(QFile::exists(s.path(QStringLiteral("team1.tvm"))));
    QVERIFY(hasHeaderRecord(s.path(QStringLiteral("team1.tvm"))));
    QCOMPARE(readTeamFile(s.path(QStringLiteral("team1.tvm"))).size(), std::size_t(1));
    QCOMPARE(s.window().windowTitle(), titleFor(QStringLiteral("team1.tvm")));
    QCOMPARE(s.remembered(), s.path(QStringLiteral("team1.tvm")));  // by its absolute path
    QCOMPARE(s.list()->model()->rowCount(), 0);
    QCOMPARE(s.tabs(), QStringList{QStringLiteral("ALL")});
    QVERIFY(!s.app->list().files().madeDefaultFile());
    QVERIFY(s.ui.messages.empty());
    QVERIFY(s.app->teamFile().isOpen());
}

void TestStartup::startWithExistingDefaultFile()
{
    Session s;
    std::vector<RosterContents> rosters = threeRosters();
    // A roster without a date is listed but gets no tab of its own.
    rosters.push_back(
        {QStringLiteral("Kilo"), QStringLiteral("Bats"), QString(), QString(), QString(), 0, {}});
    QVERIFY(writeStampedTeamFile(s.path(QStringLiteral("team1.tvm")), rosters));
    s.start();

    QCOMPARE(s.modals.seen, QStringList{QStringLiteral("splash")});
    QCOMPARE(s.window().windowTitle(), titleFor(QStringLiteral("team1.tvm")));
    QCOMPARE(s.remembered(), s.path(QStringLiteral("team1.tvm")));  // by its absolute path
    QCOMPARE(s.column(0), (QStringList{QStringLiteral("Bravo"), QStringLiteral("Bravo"),
                                       QStringLiteral("Delta"), QStringLiteral("Kilo")}));
    QCOMPARE(s.tabs(),
             (QStringList{QStringLiteral("ALL"), QStringLiteral("Bravo"), QStringLiteral("Delta")}));
    QCOMPARE(s.sheet()->currentIndex(), 0);
    QCOMPARE(s.selectedRow(), 1);
    // The first row is the current roster; the player list holds every name once.
    QCOMPARE(s.app->teamFile().record().rosterName.get(), QStringLiteral("Bravo"));
    const QAbstractItemModel *players =
        s.window().findChild<QListView *>(QStringLiteral("playerListView"))->model();
    QCOMPARE(players->rowCount(), 2);
    QCOMPARE(players->data(players->index(0, 0)).toString().trimmed(), QStringLiteral("Ann"));
    QVERIFY(s.ui.fileDialogs.empty());
}

void TestStartup::rememberedFileThatIsGone()
{
    Session s;
    s.remember(s.path(QStringLiteral("gone.tvm")));
    s.start();

    // The New Team File command was posted by the load: it runs once the start-up is done,
    // after the splash window, not inside it.
    QVERIFY(s.ui.fileDialogs.empty());
    QTRY_COMPARE(s.ui.fileDialogs.size(), std::size_t(1));
    const auto &dialog = s.ui.fileDialogs.front();
    QVERIFY(dialog.save);
    QCOMPARE(dialog.title, QStringLiteral("Create a New Tavimar File"));
    QCOMPARE(dialog.filter, kFilter);
    QCOMPARE(dialog.initial, s.path(QStringLiteral("gone.tvm")));
    QCOMPARE(s.window().windowTitle(), titleFor(s.path(QStringLiteral("gone.tvm"))));
    QVERIFY(!QFile::exists(s.path(QStringLiteral("gone.tvm"))));
    QVERIFY(!QFile::exists(s.path(QStringLiteral("team1.tvm"))));
    QCOMPARE(s.remembered(), s.path(QStringLiteral("gone.tvm")));
    QCOMPARE(s.modals.seen, QStringList{QStringLiteral("splash")});
}

void TestStartup::rememberedBareName_data()
{
    QTest::addColumn<QString>("where");  // the folder the remembered file is in
    QTest::newRow("in the current folder") << QStringLiteral("here");
    QTest::newRow("only in the home folder") << QStringLiteral("home");
    QTest::newRow("in neither") << QString();
}

// Earlier versions remembered the default file by its bare name; it is found and remembered
// again by its absolute path, and the title shows the name as it was remembered.
void TestStartup::rememberedBareName()
{
    QFETCH(QString, where);
    Session s;
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    const auto restore = qScopeGuard([&] { qputenv("HOME", oldHome); });
    const QString here = s.path(QStringLiteral("team1.tvm"));
    const QString inHome = QDir(home.path()).filePath(QStringLiteral("team1.tvm"));
    if (!where.isEmpty())
        QVERIFY(writeStampedTeamFile(where == QLatin1String("here") ? here : inHome, threeRosters()));
    s.remember(QStringLiteral("team1.tvm"));
    s.start();

    QCOMPARE(s.window().windowTitle(), titleFor(QStringLiteral("team1.tvm")));
    if (where.isEmpty()) {
        // Nothing is guessed: the coach hears why, the Create dialog follows, and the name
        // stays as it was until a file has opened.
        QTRY_COMPARE(s.ui.fileDialogs.size(), std::size_t(1));
        QCOMPARE(s.ui.messages.front().caption, QStringLiteral("Team File Not Opened"));
        QVERIFY(s.ui.messages.front().text.contains(here));
        QCOMPARE(s.remembered(), QStringLiteral("team1.tvm"));
        QVERIFY(!QFile::exists(here) && !QFile::exists(inHome));
        return;
    }
    const QString opened = where == QLatin1String("here") ? here : inHome;
    QCOMPARE(s.column(0),
             (QStringList{QStringLiteral("Bravo"), QStringLiteral("Bravo"), QStringLiteral("Delta")}));
    QCOMPARE(s.app->teamFile().name(), opened);
    QCOMPARE(s.remembered(), opened);
    QVERIFY(s.ui.messages.empty());
    QVERIFY(s.ui.fileDialogs.empty());
}

// A team file named on the command line opens in place of the remembered one; a relative
// name is taken from the current folder, and the file is remembered for the next start.
// (The command line's files that do not open are in tst_openfailures.)
void TestStartup::fileOnTheCommandLine()
{
    Session s;
    const QString remembered = s.path(QStringLiteral("team1.tvm"));
    QVERIFY(writeStampedTeamFile(remembered, threeRosters()));
    s.remember(remembered);
    QVERIFY(QDir().mkdir(QStringLiteral("season 2")));  // in the session's current folder
    const QString given = s.path(QStringLiteral("season 2/club.tvm"));
    QVERIFY(writeStampedTeamFile(given, {{QStringLiteral("Zeta"),
                                          QStringLiteral("Lions"),
                                          storedDate(QStringLiteral("6/1/24")),
                                          QString(),
                                          QString(),
                                          0,
                                          {}}}));
    s.start(QStringLiteral("season 2/club.tvm"));

    QCOMPARE(s.window().windowTitle(), titleFor(given));
    QCOMPARE(s.column(0), QStringList{QStringLiteral("Zeta")});
    QCOMPARE(s.tabs(), (QStringList{QStringLiteral("ALL"), QStringLiteral("Zeta")}));
    QCOMPARE(s.remembered(), given);
    QVERIFY(s.ui.messages.empty());
    QVERIFY(s.ui.fileDialogs.empty());
    QCOMPARE(s.modals.seen, QStringList{QStringLiteral("splash")});
    QCOMPARE(readTeamFile(remembered).size(), std::size_t(4));
}

void TestStartup::loadPurgesDeletedRecords()
{
    Session s;
    std::vector<RosterContents> rosters = threeRosters();
    for (const char *name : {"Old1", "Old2", "Old3"})
        rosters.push_back({QLatin1String(name),
                           QStringLiteral("X"),
                           storedDate(QStringLiteral("1/1/24")),
                           QString(),
                           QString(),
                           1,
                           {QStringLiteral("Gone")}});
    QVERIFY(writeStampedTeamFile(s.path(QStringLiteral("team1.tvm")), rosters));
    QCOMPARE(readTeamFile(s.path(QStringLiteral("team1.tvm"))).size(), std::size_t(7));
    s.start();

    const std::vector<Stored> stored = readTeamFile(s.path(QStringLiteral("team1.tvm")));
    QCOMPARE(stored.size(), std::size_t(4));
    for (const Stored &r : stored)
        QCOMPARE(r.record.deleted, 0);
    QCOMPARE(s.list()->model()->rowCount(), 3);
    QVERIFY(!s.tabs().contains(QStringLiteral("Old1")));
    // Names of deleted rosters are not offered.
    const QAbstractItemModel *players =
        s.window().findChild<QListView *>(QStringLiteral("playerListView"))->model();
    QCOMPARE(players->rowCount(), 2);
}

void TestStartup::onlyALongLoadShowsItsProgress()
{
    for (const int showAfterMs : {500, 0}) {
        Session s;
        s.progressAfterMs = showAfterMs;
        QVERIFY(writeStampedTeamFile(s.path(QStringLiteral("team1.tvm")), twoRosters()));
        s.start();
        QCOMPARE(s.app->loadProgress().windowsShown(), showAfterMs == 0 ? 1 : 0);
        // The window is gone with the load, and the list is there.
        QCOMPARE(s.app->loadProgress().window(), nullptr);
        QCOMPARE(s.list()->model()->rowCount(), 2);
        // The progress window, modal, comes and goes before the splash window.
        QStringList modals{QStringLiteral("splash")};
        if (showAfterMs == 0)
            modals.prepend(QStringLiteral("Opening Team File"));
        QCOMPARE(s.modals.seen, modals);
    }
}

void TestStartup::newTeamFile()
{
    Session s;
    QVERIFY(writeStampedTeamFile(s.path(QStringLiteral("team1.tvm")), threeRosters()));
    s.start();
    QCOMPARE(s.list()->model()->rowCount(), 3);

    const QString target = s.path(QStringLiteral("new.tvm"));
    s.ui.fileAnswers.push_back(target);
    s.trigger("fileNew");

    QCOMPARE(s.ui.fileDialogs.size(), std::size_t(1));
    QCOMPARE(s.ui.fileDialogs.front().title, QStringLiteral("Create a New Tavimar File"));
    QCOMPARE(s.ui.fileDialogs.front().initial, QStringLiteral("team1.tvm"));
    QCOMPARE(s.ui.fileDialogs.front().filter, kFilter);
    QVERIFY(hasHeaderRecord(target));
    QCOMPARE(readTeamFile(target).size(), std::size_t(1));
    QCOMPARE(s.list()->model()->rowCount(), 0);
    QCOMPARE(s.tabs(), QStringList{QStringLiteral("ALL")});
    QCOMPARE(s.window().windowTitle(), titleFor(target));
    QCOMPARE(s.remembered(), target);
    // The file that was open before is left as it was.
    QCOMPARE(liveRosters(s.path(QStringLiteral("team1.tvm"))).size(), std::size_t(3));
    QVERIFY(s.ui.messages.empty());

    // New Team File over an existing file asks first; No leaves it alone.
    s.app->list().backups() = Backups(s.path(QStringLiteral("backups")));
    const QString old = s.path(QStringLiteral("team1.tvm"));
    s.ui.fileAnswers.push_back(old);
    s.ui.answers.push_back(SystemUi::No);
    s.trigger("fileNew");
    QCOMPARE(s.ui.messages.size(), std::size_t(1));
    QCOMPARE(s.ui.messages.back().defaultButton, SystemUi::No);
    QVERIFY2(s.ui.messages.back().text.contains(QStringLiteral("moved to the backup folder")),
             qPrintable(s.ui.messages.back().text));
    QCOMPARE(liveRosters(old).size(), std::size_t(3));
    QCOMPARE(s.window().windowTitle(), titleFor(target));

    // Yes replaces it with an empty one, and the old one is in the backup folder, whole.
    s.ui.fileAnswers.push_back(old);
    s.ui.answers.push_back(SystemUi::Yes);
    s.trigger("fileNew");
    QCOMPARE(readTeamFile(old).size(), std::size_t(1));
    QCOMPARE(s.remembered(), old);
    const QStringList moved =
        QDir(s.app->list().backups().folder()).entryList({QStringLiteral("team1-*-replaced.tvm")});
    QCOMPARE(moved.size(), 1);
    QCOMPARE(liveRosters(QDir(s.app->list().backups().folder()).filePath(moved.front())).size(),
             std::size_t(3));
}

void TestStartup::newTeamFileCancelled()
{
    Session s;
    QVERIFY(writeStampedTeamFile(s.path(QStringLiteral("team1.tvm")), threeRosters()));
    s.start();
    QApplication::setActiveWindow(&s.window());
    QVERIFY(QTest::qWaitForWindowActive(&s.window()));
    s.list()->setFocus();
    s.window().selectRow(2);
    s.ui.fileAnswers.push_back(QString());
    QTest::keyClick(&s.window(), Qt::Key_F, Qt::ControlModifier);  // the shortcut of the item

    QCOMPARE(s.ui.fileDialogs.size(), std::size_t(1));
    QCOMPARE(s.list()->model()->rowCount(), 3);
    QCOMPARE(s.selectedRow(), 2);
    QCOMPARE(s.window().windowTitle(), titleFor(QStringLiteral("team1.tvm")));
    QVERIFY(s.app->teamFile().isOpen());
}

void TestStartup::openExistingTeamFile()
{
    Session s;
    QVERIFY(writeStampedTeamFile(s.path(QStringLiteral("team1.tvm")), threeRosters()));
    const QString other = s.path(QStringLiteral("other.tvm"));
    QVERIFY(writeStampedTeamFile(other, {{QStringLiteral("Zeta"),
                                          QStringLiteral("Lions"),
                                          storedDate(QStringLiteral("6/1/24")),
                                          QString(),
                                          QString(),
                                          0,
                                          {QStringLiteral("Cid")}}}));
    s.start();
    // Leave the "ALL" tab, so the load's return to it shows.
    s.sheet()->setCurrentIndex(1);
    QCOMPARE(s.column(0), (QStringList{QStringLiteral("Bravo"), QStringLiteral("Bravo")}));

    s.ui.fileAnswers.push_back(other);
    s.trigger("fileOpen");

    QCOMPARE(s.ui.fileDialogs.size(), std::size_t(1));
    QVERIFY(!s.ui.fileDialogs.front().save);
    QCOMPARE(s.ui.fileDialogs.front().title, QStringLiteral("Open a Different Tavimar File"));
    QCOMPARE(s.ui.fileDialogs.front().filter, kFilter);
    QCOMPARE(s.column(0), QStringList{QStringLiteral("Zeta")});
    QCOMPARE(s.tabs(), (QStringList{QStringLiteral("ALL"), QStringLiteral("Zeta")}));
    QCOMPARE(s.sheet()->currentIndex(), 0);
    QCOMPARE(s.window().windowTitle(), titleFor(other));
    QCOMPARE(s.remembered(), other);
    const QAbstractItemModel *players =
        s.window().findChild<QListView *>(QStringLiteral("playerListView"))->model();
    QCOMPARE(players->rowCount(), 1);
    QCOMPARE(s.app->teamFile().record().rosterName.get(), QStringLiteral("Zeta"));

    // A file that is not a team file: the coach is told why, and the file in use stays
    // open and listed; nothing else is offered.
    const QString junk = s.path(QStringLiteral("junk.tvm"));
    {
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is not a team file");
    }
    s.ui.fileAnswers.push_back(junk);
    s.trigger("fileOpen");
    QTest::qWait(50);
    QCOMPARE(s.ui.messages.size(), std::size_t(1));
    QCOMPARE(s.ui.messages.front().caption, QStringLiteral("Team File Not Opened"));
    QCOMPARE(s.window().windowTitle(), titleFor(other));
    QCOMPARE(s.column(0), QStringList{QStringLiteral("Zeta")});
    QCOMPARE(s.remembered(), other);
    QCOMPARE(s.ui.fileDialogs.size(), std::size_t(2));
}

void TestStartup::saveTeamFileAs()
{
    Session s;
    const QString original = s.path(QStringLiteral("team1.tvm"));
    QVERIFY(writeStampedTeamFile(original, threeRosters()));
    s.start();
    QFile before(original);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray bytesBefore = before.readAll();
    before.close();

    const QString copy = s.path(QStringLiteral("copy.tvm"));
    s.ui.fileAnswers.push_back(copy);
    s.trigger("fileSaveAs");

    QCOMPARE(s.ui.fileDialogs.size(), std::size_t(1));
    QVERIFY(s.ui.fileDialogs.front().save);
    QCOMPARE(s.ui.fileDialogs.front().title, QStringLiteral("Save Tavimar File As ..."));
    QCOMPARE(s.ui.fileDialogs.front().initial, QString());  // no Save As target at start
    QCOMPARE(s.ui.fileDialogs.front().filter, kFilter);
    QVERIFY(s.ui.messages.empty());
    QCOMPARE(s.window().windowTitle(), titleFor(copy));
    QCOMPARE(s.remembered(), copy);
    QCOMPARE(s.column(0),
             (QStringList{QStringLiteral("Bravo"), QStringLiteral("Bravo"), QStringLiteral("Delta")}));
    QCOMPARE(liveRosters(copy).size(), std::size_t(3));
    QVERIFY(before.open(QIODevice::ReadOnly));
    QCOMPARE(before.readAll(), bytesBefore);

    // The program now works on the copy: the next Save As offers its name.
    s.ui.fileAnswers.push_back(QString());
    s.trigger("fileSaveAs");
    QCOMPARE(s.ui.fileDialogs.back().initial, copy);
}

void TestStartup::exitAndCloseEndTheLoop()
{
    {
        Session s;
        QVERIFY(writeStampedTeamFile(s.path(QStringLiteral("team1.tvm")), threeRosters()));
        s.start();
        QVERIFY(!s.app->loopEnded());
        s.exit();
        QVERIFY(s.app->loopEnded());
        QCOMPARE(s.app->exec(), 0);  // returns at once: the loop has been left
        QVERIFY(!s.app->teamFile().isOpen());
        QVERIFY(!s.window().isVisible());
    }
    {
        Session s;
        QVERIFY(writeStampedTeamFile(s.path(QStringLiteral("team1.tvm")), threeRosters()));
        s.start();
        // Closing the window runs the loop to its end like Exit.
        QTimer::singleShot(0, &s.window(), [&s] { s.window().close(); });
        QCOMPARE(s.app->exec(), 0);
        QVERIFY(s.app->loopEnded());
        QVERIFY(!s.app->teamFile().isOpen());
        QVERIFY(!s.window().isVisible());
    }
}

// A key missing at the start and No to its rebuild: the file is left as it is and the start
// goes on as after a file that does not open (the reason, then the Create dialog with a free
// name), where it used to end the program, only to ask again at the next start.
void TestStartup::keyRebuildRefusedGoesOnToTheCreateDialog()
{
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    QVERIFY(writeStampedTeamFile(file, twoRosters()));
    QVERIFY(sql(file, "DROP INDEX DATEKEYKEY"));
    const QByteArray before = fileBytes(file);
    s.remember(file);
    s.ui.answers.push_back(SystemUi::No);
    s.start();
    QTRY_COMPARE(s.ui.fileDialogs.size(), std::size_t(1));

    QVERIFY(s.ui.halts.isEmpty());
    QCOMPARE(s.ui.messages.size(), std::size_t(2));
    QCOMPARE(s.ui.messages[0].caption, QStringLiteral("Invalid Key"));
    QCOMPARE(s.ui.messages[0].text,
             file + QStringLiteral(" key file is invalid.  Do you want to rebuild the key?"));
    QCOMPARE(s.ui.messages[0].answer, int(SystemUi::No));
    QCOMPARE(s.ui.messages[1].caption, QStringLiteral("Team File Not Opened"));
    QVERIFY2(s.ui.messages[1].text.startsWith(file + QStringLiteral(" could not be opened")),
             qPrintable(s.ui.messages[1].text));
    const auto &dialog = s.ui.fileDialogs.front();
    QCOMPARE(dialog.title, QStringLiteral("Create a New Tavimar File"));
    QCOMPARE(QFileInfo(dialog.initial).absoluteFilePath(), s.path(QStringLiteral("team2.tvm")));
    // Cancelled: the program runs on with an empty list, the file as it was.
    QVERIFY(s.window().isVisible());
    QCOMPARE(s.list()->model()->rowCount(), 0);
    QCOMPARE(s.remembered(), file);
    s.exit();
    QVERIFY(s.app->loopEnded());
    QVERIFY(fileBytes(file) == before);
}

// A file whose table gives a position lower than one before it (one flipped byte) used to
// hold the start in a load that never ended, and since the settings already named it, every
// start after it too. It loads at once with the damaged-file box, and is remembered only now
// that its load has ended.
void TestStartup::tableOutOfOrderLoadsWithTheDamagedFileBox()
{
    Session s;
    const QString file = s.path(QStringLiteral("season.tvm"));
    std::vector<RosterContents> rosters;
    for (int i = 1; i <= 160; ++i)
        rosters.push_back({QStringLiteral("Roster %1").arg(i),
                           QStringLiteral("Owls"),
                           storedDate(QStringLiteral("3/%1/24").arg(i % 28 + 1)),
                           QStringLiteral("3-1"),
                           {}});
    QVERIFY(writeStampedTeamFile(file, rosters));
    // Roster 150's record of the wrong length, and its position 151 made 100: the scan passed
    // over the record and went on after position 100, which brought it back to roster 150.
    QVERIFY(sql(
        file, "PRAGMA ignore_check_constraints = 1; UPDATE ORVANDE SET RECORD = x'00' WHERE POSITION = 151"));
    const std::vector<tvm_test::TableCell> cells = tvm_test::tableCells(file, "ORVANDE");
    QCOMPARE(cells.size(), std::size_t(161));
    QCOMPARE(cells[150].rowid, std::int64_t(151));
    QVERIFY(tvm_test::setCellRowid(file, cells[150], 100));
    const QString before = s.path(QStringLiteral("team1.tvm"));
    QVERIFY(writeStampedTeamFile(before, twoRosters()));
    s.remember(before);

    {
        const tvm_test::Deadline deadline(20);
        s.start(file);
    }
    QCOMPARE(s.list()->model()->rowCount(), 159);
    QCOMPARE(s.ui.messages.size(), std::size_t(1));
    QCOMPARE(s.ui.messages[0].caption, QStringLiteral("Damaged Team File"));
    QVERIFY2(s.ui.messages[0].text.startsWith(QStringLiteral("1 roster in ") + file),
             qPrintable(s.ui.messages[0].text));
    QCOMPARE(s.remembered(), file);
    s.exit();
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
