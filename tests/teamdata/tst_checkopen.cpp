/*
 * Exercises openOrCreate and reportFailure, mostly on real files in a temporary folder, with a
 * scripted user interface that records boxes and halts and gives queued answers. A typical test
 * puts the disk into some state, names the file through a NamedTeamFile, calls the function, and
 * compares error state, boxes, halts and whether the file is open. Ending the program reaches a
 * test as a thrown HaltRequested, so the checks can go on after it. RawDb and HeldLock play the
 * other party: one alters or locks the database through SQLite, the other holds an flock on the
 * file.
 */
#include "support/TeamState.h"
#include "teamdata/OpenOrCreate.h"
#include "teamdata/ReportFailure.h"
#include "teamdata/TeamFile.h"

#include "core/ErrorState.h"
#include "support/ScriptedSystemUi.h"
#include "support/TeamFileBuilder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <functional>
#include <future>
#include <optional>
#include <thread>

using namespace tvm;
using tvm_test::TeamFileBuilder;

namespace {

using Create = std::optional<std::uint8_t>;

// A plain SQLite connection beside the file layer, as another program would have one.
class RawDb
{
public:
    // The open result is not looked at; a failed open shows up as exec returning false.
    // sqlite3_open creates a missing file, which the foreign database case relies on.
    explicit RawDb(const QString &path) { sqlite3_open(QFile::encodeName(path).constData(), &m_db); }
    // Closing rolls back a transaction that is still open, so destroying the object also ends a
    // lock taken with BEGIN EXCLUSIVE.
    ~RawDb() { sqlite3_close(m_db); }
    // The object owns its connection; a copy would close the same handle a second time.
    RawDb(const RawDb &) = delete;
    RawDb &operator=(const RawDb &) = delete;
    // Runs every statement in the string in order and stops at the first that fails, leaving the
    // earlier ones in effect unless a transaction wraps them.
    bool exec(const char *sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    // Looks the name up in the schema table, matching case exactly. If the statement cannot be
    // prepared, s stays null, the step yields no row and the answer is false.
    bool hasIndex(const char *name)
    {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(m_db, "SELECT 1 FROM sqlite_schema WHERE type = 'index' AND name = ?1", -1, &s,
                           nullptr);
        sqlite3_bind_text(s, 1, name, -1, SQLITE_TRANSIENT);
        const bool found = sqlite3_step(s) == SQLITE_ROW;
        // The statement has to go before the connection does: sqlite3_close refuses to close while
        // one is outstanding.
        sqlite3_finalize(s);
        return found;
    }

private:
    sqlite3 *m_db = nullptr;
};

// An advisory lock on the file through a descriptor of our own, as a second copy of the
// program holds it.
class HeldLock
{
public:
    // An flock belongs to the open file description, not to the process, so a lock taken through
    // this separate open conflicts with the team file's lock even though both live in one process.
    // A read-only descriptor is enough for either lock type.
    HeldLock(const QString &path, int type) : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY))
    {
        // LOCK_NB makes a conflicting lock show up as locked() being false instead of hanging the
        // test.
        m_locked = m_fd >= 0 && ::flock(m_fd, type | LOCK_NB) == 0;
    }
    // Closing the descriptor releases the lock, so the lock lasts exactly as long as the object.
    ~HeldLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor, dropping the lock while the other object still
    // reports it as held.
    HeldLock(const HeldLock &) = delete;
    HeldLock &operator=(const HeldLock &) = delete;
    bool locked() const { return m_locked; }

private:
    int m_fd;
    bool m_locked = false;
};

// The scripted UI with a hook that runs when a box is shown, so a test can change the
// world while the user is being asked.
class HookedUi final : public SystemUi
{
public:
    ScriptedSystemUi scripted;
    std::function<void(const QString &caption)> onMessage;

    int message(const QString &text, const QString &caption, Icon icon, int buttons,
                int defaultButton) override
    {
        // The hook runs before the answer is given, so whatever it changes is already in place
        // when the caller acts on that answer. It runs for every box, not just the first.
        if (onMessage)
            onMessage(caption);
        return scripted.message(text, caption, icon, buttons, defaultButton);
    }
    void halt(const QString &text) override { scripted.halt(text); }
    QString saveFileName(const QString &t, const QString &i, const QString &f) override
    {
        return scripted.saveFileName(t, i, f);
    }
    QString openFileName(const QString &t, const QString &i, const QString &f) override
    {
        return scripted.openFileName(t, i, f);
    }
    bool choosePrinter(QPrinter &p) override { return scripted.choosePrinter(p); }
    void showHelp(const QString &topic) override { scripted.showHelp(topic); }
    bool openUrl(const QUrl &url) override { return scripted.openUrl(url); }
    void beep() override { scripted.beep(); }
};

// Keeps the order of showing, so one comparison with a list checks number, order and kind of the
// boxes.
QStringList captions(const ScriptedSystemUi &ui)
{
    QStringList list;
    for (const auto &m : ui.messages)
        list.append(m.caption);
    return list;
}

// The state of the disk when openOrCreate is called. A data row can carry just this tag, because
// QTest fills the table before init has made the folder for the row; failures() builds the state
// itself.
enum class Setup {
    Missing,          // no file under the name
    InMissingFolder,  // the name's folder does not exist, so nothing can be created
    JournalInTheWay,  // a folder where the new file's journal goes: creating works, opening not
    TextFile,         // not a database
    ForeignDatabase,  // an SQLite database of some other program
    ForeignObjects,   // a team file with a trigger of its own
    KeyMissing,       // a team file with one key dropped
    HeldElsewhere,    // another opener holds the file
    StillLocked,      // another connection keeps the database locked past every wait
};

}  // namespace

// QTest stores column values by metatype, so types of our own must be declared. The macro has to
// stand outside any namespace, hence after the anonymous one is closed.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Create)

// A team file by name as the program holds one: its error state and its record buffer.
struct NamedTeamFile
{
    // The order of the members matters: file is built from error and record, so both must be
    // constructed before it and outlive it.
    ErrorState error;
    RosterRecord record{};
    TeamFile file{error, record};

    // Gives the file its name without opening it, since who opens it first is part of what the
    // tests vary.
    explicit NamedTeamFile(const QString &name)
    {
        record.clear();
        file.setName(name);
    }
};

class TestCheckOpen final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest calls this by name before every test function and before every row of a data-driven
    // one.
    void init();

    void failures_data();
    void failures();
    void alreadyOpenReturnsAtOnce();
    void missingFileIsCreatedEmptyAndOpen();
    void lockedFileOpensOnceFreed();
    void damagedKeyIsRebuilt();
    void accessErrorClosedWithoutButtonReturns();
    void openModeIsPassedOn_data();
    void openModeIsPassedOn();

    void checkErrorSilentAfterSuccess();
    void checkErrorReportsFailure_data();
    void checkErrorReportsFailure();
    void checkErrorOfTheTeamFile();

private:
    std::optional<QTemporaryDir> m_dir;
    // Needs the folder that init makes, so the _data functions cannot use it; they write %1 where
    // the file's name belongs.
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void TestCheckOpen::init()
{
    // Replacing the folder deletes the previous one with its contents. The tests reuse the name
    // team1.tvm, and without this a file left by one row would be found by the next.
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
}

// Every failure openOrCreate meets: the messages it shows (the last one's text in full) and the
// halt that ends the program.
void TestCheckOpen::failures_data()
{
    QTest::addColumn<Setup>("setup");
    // Empty means the caller did not state it, which is different from a stated refusal.
    QTest::addColumn<Create>("create");
    QTest::addColumn<int>("answer");  // to the first box; -1 = its default
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("lastText");  // %1 = the file's name
    QTest::addColumn<QString>("halt");

    // The ending shared by the creation, invalid file and rebuild messages; the access error and
    // the rebuild question do not carry it.
    const QString endApp = QStringLiteral(".  Press OK to end this application.");
    const QStringList creationError{QStringLiteral("File Creation Error")};
    const QStringList accessError{QStringLiteral("File Access Error")};

    QTest::newRow("missing, create refused with 0")
        << Setup::Missing << Create(0) << -1 << creationError
        << QStringLiteral("Error: (File Not Found (2)) creating %1") + endApp
        << QStringLiteral("File Creation Error!");
    QTest::newRow("missing, create refused with 7")
        << Setup::Missing << Create(7) << -1 << creationError
        << QStringLiteral("Error: (File Not Found (2)) creating %1") + endApp
        << QStringLiteral("File Creation Error!");
    // The same missing file as in the two rows above, but with nothing stated it is reported as an
    // access error and not as a creation error.
    QTest::newRow("missing, create not stated")
        << Setup::Missing << Create() << -1 << accessError
        << QStringLiteral("File (%1) could not be opened.  Error: File Not Found (2).")
        << QStringLiteral("Disk Error");
    QTest::newRow("creating fails") << Setup::InMissingFolder << Create(1) << -1 << creationError
                                    << QStringLiteral("Error: (Path Not Found (3)) creating %1") + endApp
                                    << QStringLiteral("File Creation Error!");
    QTest::newRow("opening the new file fails")
        << Setup::JournalInTheWay << Create(1) << -1 << creationError
        << QStringLiteral("Error: (Is a directory (21)) opening created file:%1") + endApp
        << QStringLiteral("File Creation Error!");
    QTest::newRow("text file") << Setup::TextFile << Create(1) << -1
                               << QStringList{QStringLiteral("Invalid File")}
                               << QStringLiteral("Error: (Invalid Record Declaration (47)) accessing %1")
                                      + endApp
                               << QStringLiteral("Invalid File!");
    QTest::newRow("another program's database")
        << Setup::ForeignDatabase << Create(1) << -1 << QStringList{QStringLiteral("Invalid File")}
        << QStringLiteral("Error: (Invalid Record Declaration (47)) accessing %1") + endApp
        << QStringLiteral("Invalid File!");
    QTest::newRow("a team file with a trigger of its own")
        << Setup::ForeignObjects << Create(1) << -1 << QStringList{QStringLiteral("Invalid File")}
        << QStringLiteral("Error: (Invalid Record Declaration (47)) accessing %1") + endApp
        << QStringLiteral("Invalid File!");
    // The question is the single box here, so it is also the last text; answering No leads
    // straight to the halt.
    QTest::newRow("damaged key, rebuild declined")
        << Setup::KeyMissing << Create(1) << int(SystemUi::No) << QStringList{QStringLiteral("Invalid Key")}
        << QStringLiteral("%1 key file is invalid.  Do you want to rebuild the key?")
        << QStringLiteral("Invalid Key!");
    // The queued Yes answers the first box alone; the second, which reports the failed rebuild,
    // falls back to its default button.
    QTest::newRow("rebuild fails") << Setup::KeyMissing << Create(1) << int(SystemUi::Yes)
                                   << QStringList{QStringLiteral("Invalid Key"),
                                                  QStringLiteral("Key Rebuild Error")}
                                   << QStringLiteral("Error: (Access Denied (5)) repairing key for %1")
                                          + endApp
                                   << QStringLiteral("Error Rebuilding Key!");
    QTest::newRow("held by another opener")
        << Setup::HeldElsewhere << Create(1) << -1 << accessError
        << QStringLiteral("File (%1) could not be opened.  Error: Access Denied (5).")
        << QStringLiteral("Disk Error");
    QTest::newRow("still locked after the recover command")
        << Setup::StillLocked << Create(1) << -1 << accessError
        << QStringLiteral("File (%1) could not be opened.  Error: File Is Already Locked (32).")
        << QStringLiteral("Disk Error");
}

void TestCheckOpen::failures()
{
    QFETCH(Setup, setup);
    QFETCH(Create, create);
    QFETCH(int, answer);
    QFETCH(QStringList, shown);
    QFETCH(QString, lastText);
    QFETCH(QString, halt);

    QString name = path(QStringLiteral("team1.tvm"));
    // Both are declared outside the switch so that the locks taken in it last through the call to
    // openOrCreate and end when the function returns.
    std::optional<HeldLock> held;
    std::optional<RawDb> other;
    HookedUi ui;
    switch (setup) {
    case Setup::Missing:
        break;
    case Setup::InMissingFolder:
        name = path(QStringLiteral("no such folder/team1.tvm"));
        break;
    case Setup::JournalInTheWay:
        // SQLite puts its rollback journal beside the database under the same name with -journal
        // added. A folder there leaves the database's own name free to be created.
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("team1.tvm-journal")));
        break;
    // The braces matter: leaving them destroys f, which flushes and closes the file before
    // openOrCreate reads it.
    case Setup::TextFile: {
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Roster,Opponent,Date\nSpring,Eagles,4/12/24\n");
        break;
    }
    case Setup::ForeignDatabase:
        // The temporary connection is closed at the end of this statement, so what openOrCreate
        // meets is the content and not a lock.
        QVERIFY(RawDb(name).exec("CREATE TABLE roster(name TEXT); INSERT INTO roster VALUES ('x')"));
        break;
    case Setup::ForeignObjects:
        QVERIFY(TeamFileBuilder(name).addBlank(1).write());
        // The file is sound apart from this one object, so the refusal can come from nothing but
        // the trigger.
        QVERIFY(
            RawDb(name).exec("CREATE TRIGGER wipe AFTER DELETE ON ORVANDE BEGIN DELETE FROM ORVANDE; END"));
        break;
    case Setup::KeyMissing:
        QVERIFY(TeamFileBuilder(name).withoutHeader().addBlank(1).write());
        QVERIFY(RawDb(name).exec("DROP INDEX DATEKEYKEY"));
        // Another opener comes in while the user is asked, so the rebuild cannot lock the file.
        if (answer == SystemUi::Yes) {
            // Taken from the start, the lock would make the open itself fail, as in the
            // HeldElsewhere case, and the rebuild question would not come up. The second box runs
            // the hook again, which merely replaces the lock after the rebuild has already failed.
            ui.onMessage = [&](const QString &) { held.emplace(name, LOCK_SH); };
        }
        break;
    case Setup::HeldElsewhere:
        QVERIFY(TeamFileBuilder(name).withoutHeader().write());
        held.emplace(name, LOCK_SH);
        QVERIFY(held->locked());
        break;
    case Setup::StillLocked:
        QVERIFY(TeamFileBuilder(name).withoutHeader().write());
        other.emplace(name);
        // This lock is SQLite's own, not an flock, and is reported as already locked (32) where
        // HeldLock gives access denied (5). It is not given up until other is destroyed at the end
        // of the function.
        QVERIFY(other->exec("BEGIN EXCLUSIVE"));
        break;
    }
    if (answer != -1)
        ui.scripted.answers.push_back(answer);

    NamedTeamFile t(name);
    // Taken after the setup and before the call, so a file found later under a name that was free
    // must come from openOrCreate.
    const bool existed = QFileInfo::exists(name);

    QElapsedTimer clock;
    clock.start();
    QString haltSeen;
    try {
        // Every row expects the call to leave by HaltRequested; a normal return is a failure.
        openOrCreate(ui, t.error, t.file, create);
        QFAIL("CHECKOPEN returned instead of ending the program");
    } catch (const HaltRequested &h) {
        haltSeen = h.text;
    }

    QCOMPARE(haltSeen, halt);
    QCOMPARE(ui.scripted.halts, QStringList{halt});
    // Comes before the text comparison on purpose: a mismatch, such as no box at all, ends the
    // test here, and back() is not called on an empty list.
    QCOMPARE(captions(ui.scripted), shown);
    QCOMPARE(ui.scripted.messages.back().text, lastText.arg(name));
    QVERIFY(!t.file.isOpen());
    // With the journal blocked, creating succeeds and opening is what fails, so a file may be left
    // behind and is not checked for.
    if (!existed && setup != Setup::JournalInTheWay)
        QVERIFY2(!QFileInfo::exists(name), "a file was created although creating was not allowed or failed");
    // The lock is held throughout, so the call must use up the whole recover time; this row
    // therefore takes at least ten seconds.
    if (setup == Setup::StillLocked)
        QVERIFY2(clock.elapsed() >= 10000, "the second open did not wait for the recover time");
}

void TestCheckOpen::alreadyOpenReturnsAtOnce()
{
    const QString name = path(QStringLiteral("team1.tvm"));
    QVERIFY(TeamFileBuilder(name).withoutHeader().addBlank(2).write());
    ScriptedSystemUi ui;
    NamedTeamFile t(name);
    QVERIFY(t.file.open());
    QVERIFY(!t.error.failed());

    // Creating is allowed here, so if the call did make the file anew, the count below would be 0
    // instead of 2.
    openOrCreate(ui, t.error, t.file, Create(1));

    // The code stays set after a normal return: a caller cannot take a non-zero error as a sign
    // that the file is not open.
    QCOMPARE(t.error.code, Error::AlreadyOpen);
    QVERIFY(ui.messages.empty());
    QVERIFY(ui.halts.isEmpty());
    QVERIFY(t.file.isOpen());
    QCOMPARE(t.file.records(), 2);  // not created again
}

void TestCheckOpen::missingFileIsCreatedEmptyAndOpen()
{
    const QString name = path(QStringLiteral("team1.tvm"));
    ScriptedSystemUi ui;
    NamedTeamFile t(name);

    openOrCreate(ui, t.error, t.file, Create(1));

    QVERIFY(ui.messages.empty());
    QVERIFY(ui.halts.isEmpty());
    QCOMPARE(t.error.code, Error::None);
    QVERIFY(t.file.isOpen());
    QCOMPARE(t.file.records(), 0);
    QVERIFY(t.file.set());
    QCOMPARE(t.file.next().code(), Error::NoRecord);
    // Closed first so that the next open examines the file afresh. An open reports a missing key,
    // so its success shows that the keys were created with the table.
    t.file.close();
    // What was created is a team file with all its keys.
    QVERIFY(t.file.open());
}

void TestCheckOpen::lockedFileOpensOnceFreed()
{
    const QString name = path(QStringLiteral("team1.tvm"));
    QVERIFY(TeamFileBuilder(name).withoutHeader().addBlank(1).write());

    // Another program holds the database locked for two and a half seconds: longer than two
    // ordinary opens wait, well inside the recover time.
    std::promise<void> lockTaken;
    // The thread uses name and lockTaken by reference. Both are declared before it, so they
    // outlive it even if the test returns early and the destructor does the joining.
    std::jthread other([&] {
        RawDb db(name);
        db.exec("BEGIN EXCLUSIVE");
        lockTaken.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        db.exec("COMMIT");
    });
    // Without this wait openOrCreate could get in before the lock is taken, and the test would
    // prove nothing.
    lockTaken.get_future().wait();

    ScriptedSystemUi ui;
    NamedTeamFile t(name);
    QElapsedTimer clock;
    clock.start();
    try {
        openOrCreate(ui, t.error, t.file, Create(1));
    } catch (const HaltRequested &h) {
        other.join();
        QFAIL(qPrintable(QStringLiteral("ended with \"%1\" after: %2").arg(h.text, captions(ui).join(u','))));
    }
    // Read before the join, or the rest of the other thread's sleep would be counted as time spent
    // in openOrCreate.
    const qint64 waited = clock.elapsed();
    other.join();

    QVERIFY(ui.messages.empty());
    QVERIFY(ui.halts.isEmpty());
    QVERIFY(t.file.isOpen());
    QCOMPARE(t.file.records(), 1);
    // The lock lasts 2500 ms but the clock starts a little after it is taken; the limit of 2000
    // leaves 500 ms for that delay.
    QVERIFY2(waited >= 2000, "the file opened while it was locked");
}

void TestCheckOpen::damagedKeyIsRebuilt()
{
    const QString name = path(QStringLiteral("team1.tvm"));
    QVERIFY(TeamFileBuilder(name).withoutHeader().addBlank(3).write());
    // Drops the index and leaves the table alone, so all three records must still be there after
    // the rebuild.
    QVERIFY(RawDb(name).exec("DROP INDEX DATEKEYKEY"));

    ScriptedSystemUi ui;
    ui.answers.push_back(SystemUi::Yes);
    NamedTeamFile t(name);
    openOrCreate(ui, t.error, t.file, Create(1));

    QCOMPARE(captions(ui), QStringList{QStringLiteral("Invalid Key")});
    QCOMPARE(ui.messages[0].icon, SystemUi::Icon::Question);
    QVERIFY(ui.halts.isEmpty());
    QCOMPARE(t.error.code, Error::None);
    QVERIFY(t.file.isOpen());
    QCOMPARE(t.file.records(), 3);
    // Asked through a separate connection, so the answer comes from the file's schema and not from
    // what the team file object believes.
    QVERIFY(RawDb(name).hasIndex("DATEKEYKEY"));
}

// The one case here where openOrCreate returns with the file closed: no halt, and the error left
// in place. Callers therefore have to check for it after the call.
void TestCheckOpen::accessErrorClosedWithoutButtonReturns()
{
    const QString name = path(QStringLiteral("team1.tvm"));
    ScriptedSystemUi ui;
    // Zero matches no button. The default button on the same box ends in the Disk Error halt, as
    // the failures rows show.
    ui.answers.push_back(0);  // box closed without a button
    NamedTeamFile t(name);

    openOrCreate(ui, t.error, t.file);

    QCOMPARE(captions(ui), QStringList{QStringLiteral("File Access Error")});
    QVERIFY(ui.halts.isEmpty());
    QVERIFY(!t.file.isOpen());
    QCOMPARE(t.error.code, Error::FileNotFound);
    QVERIFY(!QFileInfo::exists(name));
}

// The open mode openOrCreate uses decides whether a second opener that shares writing gets in:
// the default, deny write, keeps others from writing; deny none shares it.
void TestCheckOpen::openModeIsPassedOn_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<Create>("mode");
    // The error code the second open must end with; None means both openers share the file.
    QTest::addColumn<int>("secondOpener");
    QTest::newRow("existing file, default mode") << true << Create() << Error::AccessDenied;
    QTest::newRow("existing file, mode 42h") << true << Create(0x42) << Error::None;
    QTest::newRow("created file, default mode") << false << Create() << Error::AccessDenied;
    QTest::newRow("created file, mode 42h") << false << Create(0x42) << Error::None;
}

void TestCheckOpen::openModeIsPassedOn()
{
    QFETCH(bool, exists);
    QFETCH(Create, mode);
    const QString name = path(QStringLiteral("team1.tvm"));
    if (exists)
        QVERIFY(TeamFileBuilder(name).withoutHeader().write());

    ScriptedSystemUi ui;
    NamedTeamFile t(name);
    // Creating is allowed in every row, so the rows without a file reach the open that follows
    // creation, which has to use the same mode as the open of an existing file.
    openOrCreate(ui, t.error, t.file, Create(1), mode);
    QVERIFY(ui.messages.empty());
    QVERIFY(t.file.isOpen());

    // The second opener has its own error state and record, so its failure cannot overwrite those
    // of the first, which stays open meanwhile.
    ErrorState secondError;
    RosterRecord secondRecord{};
    secondRecord.clear();
    TeamFile second(secondError, secondRecord);
    second.setName(name);
    // Tried while the first is still open. The returned code and the error state are both
    // compared, as callers may read either.
    QTEST(second.open(OpenMode::ReadWrite | OpenMode::DenyNone).code(), "secondOpener");
    QTEST(secondError.code, "secondOpener");
}

void TestCheckOpen::checkErrorSilentAfterSuccess()
{
    const QString name = path(QStringLiteral("team1.tvm"));
    QVERIFY(TeamFileBuilder(name).withoutHeader().write());
    ScriptedSystemUi ui;
    NamedTeamFile t(name);
    // Without this earlier failure the test would also pass if a successful open left the error
    // state untouched.
    t.error.set(Error::FileNotFound);  // an earlier failure, cleared by the open that follows
    QVERIFY(t.file.open());
    reportFailure(ui, t.error, QStringLiteral("Can't Open New File"));
    QVERIFY(ui.messages.empty());
}

void TestCheckOpen::checkErrorReportsFailure_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("driverText");
    QTest::addColumn<QString>("driverCode");
    QTest::addColumn<QString>("shown");
    QTest::newRow("access denied") << 5 << QStringLiteral("Access Denied") << QString() << QString()
                                   << QStringLiteral("          Access Denied");
    // Driver details are added after the text: "File System Error", then ": disk I/O error", then
    // " (10)". The row above has both driver fields empty and gets no such ending.
    QTest::newRow("driver error") << 90 << QStringLiteral("File System Error")
                                  << QStringLiteral("disk I/O error") << QStringLiteral("10")
                                  << QStringLiteral("          File System Error: disk I/O error (10)");
}

void TestCheckOpen::checkErrorReportsFailure()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(QString, driverText);
    QFETCH(QString, driverCode);

    ScriptedSystemUi ui;
    // Filled by hand, so the wording can be tested without provoking a real disk error.
    ErrorState error;
    error.code = code;
    error.text = text;
    error.driverText = driverText;
    error.driverCode = driverCode;
    reportFailure(ui, error, QStringLiteral("Can't Copy Tavimar"));

    // QCOMPARE wants both sides of one type, hence the size_t here and the int casts on the
    // buttons below.
    QCOMPARE(ui.messages.size(), size_t(1));
    QCOMPARE(ui.messages[0].caption, QStringLiteral("Can't Copy Tavimar"));
    QTEST(ui.messages[0].text, "shown");
    QCOMPARE(ui.messages[0].icon, SystemUi::Icon::Exclamation);
    QCOMPARE(ui.messages[0].buttons, int(SystemUi::Ok));
    QCOMPARE(ui.messages[0].defaultButton, int(SystemUi::Ok));
    QCOMPARE(error.code, code);  // the report leaves the error for the caller
}

// The program's own flows report the error state the team file writes into: a real failed
// open of a missing file.
void TestCheckOpen::checkErrorOfTheTeamFile()
{
    ScriptedSystemUi ui;
    tvm_test::TeamState g(ui);
    g.teamFile.setName(path(QStringLiteral("gone.tvm")));
    QCOMPARE(g.teamFile.open().code(), Error::FileNotFound);
    reportFailure(g.ui, g.teamFile.error(), QStringLiteral("Can't Open New File"));
    // Clears the state through g and not through the file. The report that follows must stay
    // silent, which shows that teamFile.error() is this same object and not a copy.
    g.error.clear();
    reportFailure(g.ui, g.teamFile.error(), QStringLiteral("Can't Add First Record"));

    QCOMPARE(captions(ui), QStringList{QStringLiteral("Can't Open New File")});
    QCOMPARE(ui.messages[0].text, QStringLiteral("          File Not Found"));
}

// Runs the tests without a GUI application, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestCheckOpen)
#include "tst_checkopen.moc"
