// Team files that cannot be opened as they are, through the real start-up: each is explained
// before any dialog, none is changed or replaced, none hangs the program, and the Create
// dialog never proposes the name of a file that is there.
#include "support_app.h"

#include "browser/MatchList.h"
#include "core/Settings.h"
#include "support/KilledSave.h"
#include "support/PageDamage.h"

#include <QDir>
#include <QFile>
#include <QListView>
#include <QProcess>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <optional>

using namespace tvm;
using namespace tvm::test;

namespace {

std::vector<RosterContents> fortyRosters()
{
    std::vector<RosterContents> r;
    for (int i = 1; i <= 40; ++i)
        r.push_back({QStringLiteral("Roster %1").arg(i, 2, 10, QLatin1Char('0')),
                     QStringLiteral("Opp %1").arg(i),
                     storedDate(QStringLiteral("3/%1/24").arg(i % 28 + 1)),
                     QStringLiteral("3-1"),
                     QStringLiteral("Win"),
                     0,
                     {QStringLiteral("P%1").arg(i)}});
    return r;
}

bool sql(const QString &path, const char *statements)
{
    sqlite3 *db = nullptr;
    const bool ok = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK
                    && sqlite3_exec(db, statements, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

bool overwrite(const QString &path, qint64 at, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.seek(at) && f.write(bytes) == bytes.size();
}

// One roster flagged deleted, so the load would purge it, and a trigger of the file's own that
// empties the table on any delete: the purge would have taken every roster with it.
constexpr const char *kWipeAtPurge =
    "UPDATE ORVANDE SET DELETED = 1, RECORD = CAST(x'01' || substr(RECORD, 2) AS BLOB) WHERE POSITION = 5;"
    "CREATE TRIGGER wipe AFTER DELETE ON ORVANDE BEGIN DELETE FROM ORVANDE; END";

QString helperProgram()
{
    const QString fromEnv = qEnvironmentVariable("TVM_TEST_HELPER");
    return fromEnv.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../tvm_filehelper")
                             : fromEnv;
}

// One kind of trouble: how to make it from a sound team file (or none), and what the
// start-up must show.
struct Case
{
    const char *name;
    std::function<bool(const QString &path, QProcess &other, sqlite3 *&holder)> make;
    const char *reason;     // words the reason box holds; null: the file loads
    bool sameBytes = true;  // the file is left byte for byte as it was
};

const std::vector<Case> &cases()
{
    static const std::vector<Case> all = {
        {"missing", [](const QString &p, QProcess &, sqlite3 *&) { return QFile::remove(p); },
         "there is no file of that name"},
        {"truncated",
         [](const QString &p, QProcess &, sqlite3 *&) { return QFile::resize(p, QFileInfo(p).size() / 3); },
         "could not be opened"},
        {"not a database",
         [](const QString &p, QProcess &, sqlite3 *&) { return overwrite(p, 0, QByteArray(100, 'x')); },
         "not a Tavimar team file"},
        // Damage the cheap checks of the open do not see: the load passes over it and tells.
        {"zeroed page",
         [](const QString &p, QProcess &, sqlite3 *&) {
             return tvm_test::zeroPage(p, tvm_test::tableLeafPages(p).value(3));
         },
         nullptr},
        {"flipped bytes",
         [](const QString &p, QProcess &, sqlite3 *&) {
             return overwrite(p, 8192 * 5 + 17, QByteArray(64, '\xA5'));
         },
         nullptr},
        {"wrong application id",
         [](const QString &p, QProcess &, sqlite3 *&) { return sql(p, "PRAGMA application_id = 7"); },
         "not a Tavimar team file"},
        {"newer version",
         [](const QString &p, QProcess &, sqlite3 *&) { return sql(p, "PRAGMA user_version = 2"); },
         "made by a newer version"},
        {"dropped column",
         [](const QString &p, QProcess &, sqlite3 *&) {
             return sql(p, "DROP INDEX MONEYKEY; ALTER TABLE ORVANDE DROP COLUMN MONEY");
         },
         "not a Tavimar team file"},
        {"a trigger of its own, a roster to purge",
         [](const QString &p, QProcess &, sqlite3 *&) { return sql(p, kWipeAtPurge); },
         "could not be opened: it holds database objects that Tavimar does not make (trigger wipe). The file"},
        {"a view and an index of its own",
         [](const QString &p, QProcess &, sqlite3 *&) {
             return sql(p, "CREATE VIEW rosters AS SELECT COURSE FROM ORVANDE;"
                           "CREATE INDEX byname ON ORVANDE (lower(COURSE))");
         },
         "it holds database objects that Tavimar does not make (view rosters, index byname)."},
        {"a trigger on insert",
         [](const QString &p, QProcess &, sqlite3 *&) {
             return sql(p, "CREATE TRIGGER wipe AFTER INSERT ON ORVANDE BEGIN DELETE FROM ORVANDE; END");
         },
         "it holds database objects that Tavimar does not make (trigger wipe)."},
        {"a trigger on update",
         [](const QString &p, QProcess &, sqlite3 *&) {
             return sql(p, "CREATE TRIGGER zero AFTER UPDATE ON ORVANDE BEGIN "
                           "UPDATE ORVANDE SET RECORD = zeroblob(3923); END");
         },
         "it holds database objects that Tavimar does not make (trigger zero)."},
        {"a recursive trigger, a roster to purge",
         [](const QString &p, QProcess &, sqlite3 *&) {
             return sql(p,
                        "UPDATE ORVANDE SET DELETED = 1, RECORD = CAST(x'01' || substr(RECORD, 2) AS BLOB) "
                        "WHERE POSITION = 5;"
                        "CREATE TRIGGER chain AFTER DELETE ON ORVANDE BEGIN "
                        "INSERT INTO ORVANDE SELECT * FROM ORVANDE WHERE POSITION = old.POSITION; END");
         },
         "it holds database objects that Tavimar does not make (trigger chain)."},
        {"a full-text table in place of the roster table",
         [](const QString &p, QProcess &, sqlite3 *&) {
             return sql(
                 p, "ALTER TABLE ORVANDE RENAME TO OLD;"
                    "CREATE VIRTUAL TABLE ORVANDE USING fts5(COURSE, RECORD);"
                    "INSERT INTO ORVANDE (rowid, COURSE, RECORD) SELECT POSITION, COURSE, RECORD FROM OLD;"
                    "DROP TABLE OLD");
         },
         "it holds database objects that Tavimar does not make (virtual table ORVANDE"},
        {"a generated column",
         [](const QString &p, QProcess &, sqlite3 *&) {
             return sql(p, "ALTER TABLE ORVANDE ADD COLUMN TOTAL INTEGER GENERATED ALWAYS AS (PUTTS + MONEY) "
                           "VIRTUAL");
         },
         "it holds database objects that Tavimar does not make (generated column TOTAL)."},
        {"a key's definition changed",
         [](const QString &p, QProcess &, sqlite3 *&) {
             return sql(p, "DROP INDEX DATEKEYKEY; CREATE INDEX DATEKEYKEY ON ORVANDE (DATE)");
         },
         "it holds database objects that Tavimar does not make (index DATEKEYKEY)."},
        {"a later version's table",
         [](const QString &p, QProcess &, sqlite3 *&) {
             return sql(p, "CREATE TABLE TVM_PLAYERS (NAME TEXT)");
         },
         "made by a newer version"},
        {"dropped index",
         [](const QString &p, QProcess &, sqlite3 *&) { return sql(p, "DROP INDEX DATEKEYKEY"); }, nullptr,
         false},
        {"wrong-length record",
         [](const QString &p, QProcess &, sqlite3 *&) {
             return sql(
                 p,
                 "PRAGMA ignore_check_constraints = 1; UPDATE ORVANDE SET RECORD = x'00' WHERE POSITION = 9");
         },
         nullptr},
        {"held by another copy",
         [](const QString &p, QProcess &other, sqlite3 *&) {
             other.start(helperProgram(), {QStringLiteral("hold"), p});
             return other.waitForStarted(5000) && other.waitForReadyRead(10000)
                    && other.readLine().trimmed() == "ready";
         },
         "in use by another copy of Tavimar"},
        {"locked exclusively by another program",
         [](const QString &p, QProcess &, sqlite3 *&holder) {
             return sqlite3_open(p.toUtf8().constData(), &holder) == SQLITE_OK
                    && sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
         },
         "in use by another program"},
        {"write-protected",
         [](const QString &p, QProcess &, sqlite3 *&) { return ::chmod(p.toUtf8().constData(), 0444) == 0; },
         "read-only"},
        {"fifo",
         [](const QString &p, QProcess &, sqlite3 *&) {
             return QFile::remove(p) && ::mkfifo(p.toUtf8().constData(), 0644) == 0;
         },
         "not a Tavimar team file"},
        {"folder",
         [](const QString &p, QProcess &, sqlite3 *&) { return QFile::remove(p) && QDir().mkdir(p); },
         "not a Tavimar team file"},
        // A link to a sound team file is that file; a link to nothing is a file not found.
        {"symbolic link",
         [](const QString &p, QProcess &, sqlite3 *&) {
             const QString real = QFileInfo(p).dir().filePath(QStringLiteral("real.tvm"));
             return QFile::rename(p, real) && QFile::link(real, p);
         },
         nullptr},
        {"dangling symbolic link",
         [](const QString &p, QProcess &, sqlite3 *&) {
             return QFile::remove(p)
                    && QFile::link(QFileInfo(p).dir().filePath(QStringLiteral("gone.tvm")), p);
         },
         "there is no file of that name"},
    };
    return all;
}

}  // namespace

class TestOpenFailures final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void corpus_data();
    void corpus();
    void afterARefusedFileEveryRosterCommandSaysThereIsNone();
    void purgeUnderAnotherProgramsLockTakesOneWait();
    void rescueBringsTheReadableRosters_data();
    void rescueBringsTheReadableRosters();
    void unfinishedSaveNamingAnotherFileIsNotFinished();
    void fileOpenRefusedKeepsTheFileInUse_data();
    void fileOpenRefusedKeepsTheFileInUse();
    void fileOpenRescueIsTheFileInUse();
    void fileOpenRebuildIsAskedOverAnEmptyList();
};

namespace {

QString titleFor(const QString &file)
{
    return QStringLiteral("'Tavimar'").leftJustified(40, QLatin1Char(' ')) + QStringLiteral(" (") + file
           + QStringLiteral(")");
}

// What the main window shows of the file in use.
struct Shown
{
    QString title;
    QStringList tabs;
    int tab = 0;
    QStringList rows;
    int row = 0;
    bool byOpponent = false;
    int players = 0;

    static Shown of(Session &s)
    {
        auto *byOpponent = s.window().findChild<QRadioButton *>(QStringLiteral("byOpponent"));
        auto *players = s.window().findChild<QListView *>(QStringLiteral("playerListView"));
        return {s.window().windowTitle(),
                s.tabs(),
                s.sheet()->currentIndex(),
                s.column(0),
                s.selectedRow(),
                byOpponent && byOpponent->isChecked(),
                players ? players->model()->rowCount() : -1};
    }
    bool operator==(const Shown &o) const
    {
        return title == o.title && tabs == o.tabs && tab == o.tab && rows == o.rows && row == o.row
               && byOpponent == o.byOpponent && players == o.players;
    }
};

// The start on three rosters, then the coach's own place in them: the tab "Bravo", the order
// by opponent, the second row.
void startInThreeRosters(Session &s, const QString &file)
{
    QVERIFY(writeStampedTeamFile(file, threeRosters()));
    s.remember(file);
    s.start();
    auto *byOpponent = s.window().findChild<QRadioButton *>(QStringLiteral("byOpponent"));
    QVERIFY(byOpponent);
    QTest::mouseClick(byOpponent, Qt::LeftButton);
    QTabBar *bar = s.sheet()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QTRY_COMPARE(s.column(0).size(), 2);
    QTest::mouseClick(s.list()->viewport(), Qt::LeftButton, {},
                      s.list()->visualRect(s.list()->model()->index(1, 0)).center());
    QCOMPARE(s.selectedRow(), 2);
}

// New Match Roster, saved: the file in use takes it.
void addRoster(Session &s, const QString &name)
{
    s.modals.expect(QStringLiteral("Add Roster"), [name](QWidget *form) {
        fillRosterForm(form, {name, QStringLiteral("Lions"), QStringLiteral("6/2/24"), QStringLiteral("3-2"),
                              QStringLiteral("Win"), QStringLiteral("Dee")});
        clickButton(form, QStringLiteral("saveButton"));
    });
    s.trigger("rosterNew");
    QVERIFY(s.modals.done());
}

}  // namespace

void TestOpenFailures::corpus_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("commandLine");  // named on the command line, else remembered
    for (std::size_t i = 0; i < cases().size(); ++i) {
        QTest::addRow("%s", cases()[i].name) << static_cast<int>(i) << false;
        QTest::addRow("%s, on the command line", cases()[i].name) << static_cast<int>(i) << true;
    }
}

void TestOpenFailures::corpus()
{
    QFETCH(int, index);
    QFETCH(bool, commandLine);
    const Case &c = cases()[static_cast<std::size_t>(index)];
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    QVERIFY(writeStampedTeamFile(file, fortyRosters()));
    const std::size_t rosters = liveRosters(file).size();
    QProcess other;
    sqlite3 *holder = nullptr;
    QVERIFY(c.make(file, other, holder));
    const QFileInfo info(file);
    const bool somethingThere = info.exists();  // a link to nothing names a file moved away
    const bool wasFile = info.isFile();
    const QByteArray before = info.isFile() ? fileBytes(file) : QByteArray();
    // Every box is answered with its default button, every proposed name is taken.
    s.ui.acceptProposedSaveNames = true;

    // On the command line the file is named as typed in its folder, in place of a sound
    // file the settings remember.
    const QString remembered = s.path(QStringLiteral("remembered.tvm"));
    if (commandLine) {
        QVERIFY(writeStampedTeamFile(remembered, fortyRosters()));
        s.remember(remembered);
        s.start(QStringLiteral("team1.tvm"));
    } else {
        s.remember(file);
        s.start();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!s.ui.fileDialogs.empty() || !c.reason, 5000);
    QTest::qWait(50);
    if (holder) {
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
    }
    if (other.state() != QProcess::NotRunning) {
        other.closeWriteChannel();
        other.waitForFinished(5000);
    }
    QStringList captions;
    for (const auto &m : s.ui.messages)
        captions << m.caption + QStringLiteral(": ") + m.text;
    qInfo("%s -> %s", c.name,
          qPrintable(captions.isEmpty() ? QStringLiteral("(loaded, no message)")
                                        : captions.join(QStringLiteral(" | "))));

    if (c.reason) {
        // Why, first; then the Create dialog with a name that nothing has.
        QVERIFY2(!s.ui.messages.empty(), "no reason given");
        const auto &box = s.ui.messages.front();
        QCOMPARE(box.caption, QStringLiteral("Team File Not Opened"));
        QVERIFY2(box.text.contains(file) && box.text.contains(QLatin1String(c.reason)), qPrintable(box.text));
        QCOMPARE(s.ui.fileDialogs.size(), std::size_t(1));
        const QString proposed = QFileInfo(s.ui.fileDialogs.front().initial).absoluteFilePath();
        if (somethingThere)
            QCOMPARE(proposed, s.path(QStringLiteral("team2.tvm")));
        else
            QCOMPARE(proposed, file);
        // The new file is in use, empty.
        QCOMPARE(s.list()->model()->rowCount(), 0);
    } else {
        QVERIFY2(s.ui.fileDialogs.empty(), qPrintable(captions.join(QLatin1Char('\n'))));
        QCOMPARE(s.app->teamFile().name(), file);
        // Every roster is listed, or the coach is told some could not be read.
        if (s.list()->model()->rowCount() < static_cast<int>(rosters)) {
            QVERIFY2(!s.ui.messages.empty()
                         && s.ui.messages.back().caption == QLatin1String("Damaged Team File"),
                     qPrintable(captions.join(QLatin1Char('\n'))));
        }
    }
    s.exit();
    // The troubled file is as it was: byte for byte, or, where the program mended its keys,
    // with every roster.
    if (wasFile && QFileInfo(file).isFile()) {
        ::chmod(file.toUtf8().constData(), 0644);
        if (c.sameBytes)
            QVERIFY(fileBytes(file) == before);
        else
            QCOMPARE(liveRosters(file).size(), rosters);
    }
    if (commandLine)
        QCOMPARE(liveRosters(remembered).size(), rosters);
}

// A second copy of the program is told the file is in use, cancels the Create dialog and is
// left with an empty list: Edit, Copy, Delete and Print then say there is no roster.
void TestOpenFailures::afterARefusedFileEveryRosterCommandSaysThereIsNone()
{
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    QVERIFY(writeStampedTeamFile(file, fortyRosters()));
    QProcess other;
    other.start(helperProgram(), {QStringLiteral("hold"), file});
    QVERIFY(other.waitForStarted(5000) && other.waitForReadyRead(10000));
    s.remember(file);
    s.ui.fileAnswers.push_back(QString());  // Cancel in the Create dialog
    s.start();
    QTRY_COMPARE(s.ui.fileDialogs.size(), std::size_t(1));
    QTest::qWait(50);
    QCOMPARE(s.list()->model()->rowCount(), 0);
    QCOMPARE(s.tabs(), QStringList{QStringLiteral("ALL")});
    for (const char *command : {"rosterEdit", "rosterCopy", "rosterDelete", "printRosterSheets"}) {
        s.modals.expect(QStringLiteral("No Rosters to Edit Screen"), [](QWidget *w) { w->close(); });
        s.trigger(command);
        QVERIFY2(s.modals.done(), command);
    }
    QCOMPARE(s.ui.fileDialogs.size(), std::size_t(1));  // no loop back to the dialog
    other.closeWriteChannel();
    other.waitForFinished(5000);
    s.exit();
    QCOMPARE(liveRosters(file).size(), std::size_t(40));
}

// Another program holds the write lock while the load wants to purge 25 deleted records:
// the purge is put off after one lock wait, and the load goes on at once.
void TestOpenFailures::purgeUnderAnotherProgramsLockTakesOneWait()
{
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    std::vector<RosterContents> rosters = fortyRosters();
    for (int i = 0; i < 25; ++i)
        rosters.push_back({QStringLiteral("Gone %1").arg(i), {}, {}, {}, {}, 1, {}});
    QVERIFY(writeStampedTeamFile(file, rosters));
    // As an SQLite shell would hold it: the write lock, no sharing lock of the program's.
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open(file.toUtf8().constData(), &other), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    s.remember(file);
    const auto started = std::chrono::steady_clock::now();
    s.start();
    const auto took = std::chrono::steady_clock::now() - started;
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    QCOMPARE(s.list()->model()->rowCount(), 40);
    QVERIFY2(took < std::chrono::milliseconds(3000),
             qPrintable(QStringLiteral("%1 ms").arg(
                 std::chrono::duration_cast<std::chrono::milliseconds>(took).count())));
    s.exit();
    QCOMPARE(readTeamFile(file).size(), rosters.size() + 1);  // purged next time
}

void TestOpenFailures::rescueBringsTheReadableRosters_data()
{
    QTest::addColumn<QByteArray>("damage");
    QTest::addColumn<QString>("reason");  // of the refusal; empty: the file opens
    QTest::newRow("zeroed page, opened and passed over") << QByteArray("zero") << QString();
    QTest::newRow("wrong application id")
        << QByteArray("PRAGMA application_id = 7") << QStringLiteral("it is not a Tavimar team file.");
    QTest::newRow("a trigger of its own, a roster to purge")
        << QByteArray(kWipeAtPurge)
        << QStringLiteral("it holds database objects that Tavimar does not make (trigger wipe).");
}

void TestOpenFailures::rescueBringsTheReadableRosters()
{
    QFETCH(QByteArray, damage);
    QFETCH(QString, reason);
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    QVERIFY(writeStampedTeamFile(file, fortyRosters()));
    if (damage == "zero")
        QVERIFY(tvm_test::zeroPage(file, tvm_test::tableLeafPages(file).value(5)));
    else
        QVERIFY(sql(file, damage.constData()));
    const QByteArray before = fileBytes(file);
    // What SQLite can read record by record, the way a rescue reads it.
    QStringList readable;
    {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt *st = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db, "SELECT RECORD FROM ORVANDE WHERE POSITION = ?", -1, &st, nullptr),
                 SQLITE_OK);
        for (int p = 2; p <= 41; ++p) {
            sqlite3_bind_int(st, 1, p);
            if (sqlite3_step(st) == SQLITE_ROW
                && sqlite3_column_bytes(st, 0) == static_cast<int>(sizeof(RosterRecord))) {
                RosterRecord r;
                std::memcpy(&r, sqlite3_column_blob(st, 0), sizeof r);
                if (r.deleted == 0)  // a roster flagged deleted is rescued, then purged at the load
                    readable << r.rosterName.get();
            }
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    QVERIFY(!readable.isEmpty());
    if (damage == "zero")
        QVERIFY(readable.size() < 40);  // the page held rosters
    s.remember(file);
    s.ui.answers.push_back(SystemUi::Yes);  // rescue the rosters
    s.start();
    if (damage == "zero") {
        // The open's checks pass: the load itself lists what can be read and tells of the rest.
        QCOMPARE(s.ui.messages.size(), std::size_t(1));
        QCOMPARE(s.ui.messages[0].caption, QStringLiteral("Damaged Team File"));
    } else {
        QVERIFY(s.ui.messages.size() >= 2);
        QCOMPARE(s.ui.messages[0].text, file + QStringLiteral(" could not be opened: ") + reason
                                            + QStringLiteral(" The file is left as it is.\n\n"
                                                             "Rescue the rosters into a new team file?"));
        QCOMPARE(s.ui.messages[0].defaultButton, SystemUi::No);
        QCOMPARE(s.ui.messages[1].caption, QStringLiteral("Rosters Rescued"));
        QCOMPARE(s.app->list().files().currentPath(), s.path(QStringLiteral("team1-rescued.tvm")));
    }
    // Either way exactly the rosters SQLite can read are listed, and the file is as it was.
    QStringList listed = s.column(0);
    listed.sort();
    readable.sort();
    QCOMPARE(listed, readable);
    s.exit();
    QVERIFY(fileBytes(file) == before);
}

// A team file and its journal as a crafted pair might come by e-mail: a save of the program's
// own, killed mid-way, whose journal has been made to end by naming a file of the coach's as
// its super-journal. Finished, the save would have SQLite open that file and delete it. The
// start-up says why the file is not opened and offers the rescue; declined, the team file, its
// journal and the coach's file are as they were.
void TestOpenFailures::unfinishedSaveNamingAnotherFileIsNotFinished()
{
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    const QString journal = file + QStringLiteral("-journal");
    QVERIFY(writeStampedTeamFile(file, fortyRosters()));
    QProcess writer;
    writer.start(helperProgram(), {QStringLiteral("pending"), file});
    QVERIFY(writer.waitForStarted(5000));
    QByteArray line;
    while (line != "pending" && !line.startsWith("error") && writer.waitForReadyRead(20000)) {
        while (writer.canReadLine())
            line = writer.readLine().trimmed();
    }
    QCOMPARE(line, QByteArray("pending"));
    writer.kill();
    QVERIFY(writer.waitForFinished(5000));
    QVERIFY(QFileInfo(journal).size() > 0);

    const QString notes = s.path(QStringLiteral("notes.txt"));
    {
        QFile f(notes);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write("Ann serves first."), qint64(17));
    }
    const QByteArray record = tvm_test::superJournalRecord(notes);
    {
        QFile f(journal);
        QVERIFY(f.open(QIODevice::Append));
        QCOMPARE(f.write(record), qint64(record.size()));
    }
    const QByteArray before = fileBytes(file);
    const QByteArray journalBefore = fileBytes(journal);

    s.remember(file);
    s.start();  // every box answered with its default button: no rescue, and the Create dialog cancelled
    QTRY_COMPARE_WITH_TIMEOUT(s.ui.fileDialogs.size(), std::size_t(1), 5000);
    QVERIFY(!s.ui.messages.empty());
    const auto &box = s.ui.messages.front();
    QCOMPARE(box.caption, QStringLiteral("Team File Not Opened"));
    QCOMPARE(box.text,
             file
                 + QStringLiteral(" could not be opened: it has an unfinished save that cannot be "
                                  "finished safely: the journal of that save names another file. The "
                                  "file is left as it is.\n\nRescue the rosters into a new team file?"));
    QCOMPARE(box.defaultButton, SystemUi::No);
    QCOMPARE(s.list()->model()->rowCount(), 0);
    s.exit();
    QCOMPARE(fileBytes(notes), QByteArray("Ann serves first."));
    QVERIFY(fileBytes(file) == before);
    QVERIFY(fileBytes(journal) == journalBefore);
}

void TestOpenFailures::fileOpenRefusedKeepsTheFileInUse_data()
{
    QTest::addColumn<int>("index");  // the kind of trouble, from the corpus
    QTest::addColumn<QString>("firstBox");
    for (const char *name : {"not a database", "newer version", "a trigger of its own, a roster to purge",
                             "held by another copy", "write-protected"}) {
        for (std::size_t i = 0; i < cases().size(); ++i) {
            if (std::strcmp(cases()[i].name, name) == 0)
                QTest::addRow("%s", name) << static_cast<int>(i) << QStringLiteral("Team File Not Opened");
        }
    }
    // A key missing, and its rebuild declined: the question comes first.
    for (std::size_t i = 0; i < cases().size(); ++i) {
        if (std::strcmp(cases()[i].name, "dropped index") == 0)
            QTest::addRow("a key missing, rebuild declined")
                << static_cast<int>(i) << QStringLiteral("Invalid Key");
    }
}

// File > Open of a file that does not open lets nothing of the file in use go: the coach is told
// why as at the start (every box answered with its default: no rebuild, no rescue), and goes on
// where the coach was, in the file in use, which still takes rosters.
void TestOpenFailures::fileOpenRefusedKeepsTheFileInUse()
{
    QFETCH(int, index);
    QFETCH(QString, firstBox);
    const Case &c = cases()[static_cast<std::size_t>(index)];
    Session s;
    const QString inUse = s.path(QStringLiteral("team1.tvm"));
    startInThreeRosters(s, inUse);
    const Shown before = Shown::of(s);
    QCOMPARE(before.title, titleFor(inUse));
    QCOMPARE(before.players, 2);

    const QString chosen = s.path(QStringLiteral("other.tvm"));
    QVERIFY(writeStampedTeamFile(chosen, fortyRosters()));
    QProcess other;
    sqlite3 *holder = nullptr;
    QVERIFY(c.make(chosen, other, holder));
    const QByteArray chosenBefore = fileBytes(chosen);
    s.ui.fileAnswers.push_back(chosen);
    if (firstBox == QLatin1String("Invalid Key"))
        s.ui.answers.push_back(SystemUi::No);  // its default is Yes
    s.trigger("fileOpen");
    QTest::qWait(50);
    if (other.state() != QProcess::NotRunning) {
        other.closeWriteChannel();
        other.waitForFinished(5000);
    }
    ::chmod(chosen.toUtf8().constData(), 0644);

    QStringList captions;
    for (const auto &m : s.ui.messages)
        captions << m.caption;
    QVERIFY2(!s.ui.messages.empty() && captions.front() == firstBox, qPrintable(captions.join(u',')));
    const auto &reason = s.ui.messages.back();
    QCOMPARE(reason.caption, QStringLiteral("Team File Not Opened"));
    QVERIFY2(reason.text.startsWith(chosen + QStringLiteral(" could not be opened: ")),
             qPrintable(reason.text));
    if (c.reason)
        QVERIFY2(reason.text.contains(QLatin1String(c.reason)), qPrintable(reason.text));
    QCOMPARE(s.ui.fileDialogs.size(), std::size_t(1));  // no Create dialog follows
    QVERIFY(Shown::of(s) == before);
    QCOMPARE(s.app->teamFile().name(), inUse);
    QVERIFY(s.app->teamFile().isOpen());
    QCOMPARE(s.remembered(), inUse);
    QCOMPARE(s.app->teamFile().record().rosterName.get(), QStringLiteral("Bravo"));

    // The file in use takes a new roster, and the refused file is as it was.
    const std::size_t boxes = s.ui.messages.size();
    addRoster(s, QStringLiteral("Charlie"));
    QCOMPARE(s.ui.messages.size(), boxes);
    QCOMPARE(s.window().windowTitle(), titleFor(inUse));
    s.exit();
    QCOMPARE(liveRosters(inUse).size(), std::size_t(4));
    QVERIFY(fileBytes(chosen) == chosenBefore);  // a rebuild declined too: nothing was written
}

// The rescue offered for a file File > Open refuses, accepted: the rescued file is the one in use.
void TestOpenFailures::fileOpenRescueIsTheFileInUse()
{
    Session s;
    const QString inUse = s.path(QStringLiteral("team1.tvm"));
    startInThreeRosters(s, inUse);
    const QString chosen = s.path(QStringLiteral("other.tvm"));
    QVERIFY(writeStampedTeamFile(chosen, fortyRosters()));
    QVERIFY(sql(chosen, "PRAGMA application_id = 7"));
    const QByteArray chosenBefore = fileBytes(chosen);
    s.ui.fileAnswers.push_back(chosen);
    s.ui.answers.push_back(SystemUi::Yes);  // rescue the rosters
    s.trigger("fileOpen");
    QTest::qWait(50);

    QCOMPARE(s.ui.messages.size(), std::size_t(2));
    QCOMPARE(s.ui.messages[1].caption, QStringLiteral("Rosters Rescued"));
    const QString rescued = s.path(QStringLiteral("other-rescued.tvm"));
    QCOMPARE(s.app->teamFile().name(), rescued);
    QCOMPARE(s.window().windowTitle(), titleFor(rescued));
    QCOMPARE(s.column(0).size(), 40);
    QCOMPARE(s.sheet()->currentIndex(), 0);
    QCOMPARE(s.remembered(), rescued);
    addRoster(s, QStringLiteral("Charlie"));
    s.exit();
    QCOMPARE(liveRosters(rescued).size(), std::size_t(41));
    QCOMPARE(liveRosters(inUse).size(), std::size_t(3));
    QVERIFY(fileBytes(chosen) == chosenBefore);
}

// A file with a key missing: the rebuild question is about that file, so nothing of the file in
// use is on show behind it; agreed to, the file is mended and loaded.
void TestOpenFailures::fileOpenRebuildIsAskedOverAnEmptyList()
{
    Session s;
    const QString inUse = s.path(QStringLiteral("team1.tvm"));
    startInThreeRosters(s, inUse);
    const QString chosen = s.path(QStringLiteral("other.tvm"));
    QVERIFY(writeStampedTeamFile(chosen, fortyRosters()));
    QVERIFY(sql(chosen, "DROP INDEX DATEKEYKEY"));
    std::optional<Shown> behind;
    s.ui.whileShown = [&](const ScriptedSystemUi::Message &m) {
        if (m.caption == QLatin1String("Invalid Key"))
            behind = Shown::of(s);
    };
    s.ui.fileAnswers.push_back(chosen);
    s.ui.answers.push_back(SystemUi::Yes);  // rebuild the key
    s.trigger("fileOpen");
    QTest::qWait(50);
    s.ui.whileShown = nullptr;

    QVERIFY(behind.has_value());
    QCOMPARE(behind->rows, QStringList());
    QCOMPARE(behind->tabs, QStringList{QStringLiteral("ALL")});
    QCOMPARE(behind->players, 0);
    QCOMPARE(behind->title, titleFor(chosen));
    QCOMPARE(s.ui.messages.size(), std::size_t(1));
    QCOMPARE(s.app->teamFile().name(), chosen);
    QCOMPARE(s.window().windowTitle(), titleFor(chosen));
    QCOMPARE(s.column(0).size(), 40);
    s.exit();
    QCOMPARE(liveRosters(inUse).size(), std::size_t(3));
    QVERIFY(tvm_test::rootPage(chosen, "DATEKEYKEY") > 0);
}

TVM_GUI_TEST_MAIN(TestOpenFailures, 1280, 800)
#include "tst_openfailures.moc"
