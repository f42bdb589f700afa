// The open of a team file that a save left unfinished (a hot journal beside it), and of files
// that SQLite would write beside or into before the open could look at them: the program's
// own killed save is played back, and a file the open refuses is left byte for byte as it was,
// its journal too, with nothing made or deleted beside it.
#include "core/ErrorState.h"
#include "core/HotJournal.h"
#include "core/SqliteHandles.h"
#include "support/KilledSave.h"
#include "support/TeamFileBuilder.h"
#include "teamdata/Rescue.h"
#include "teamdata/RosterRecord.h"
#include "teamdata/TeamFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>

using namespace tvm;
using tvm::journal::journalOf;
using tvm_test::crashMidSave;
using tvm_test::superJournalRecord;

namespace {

constexpr int kRosters = 40;  // some 160 KiB of records: the file is many pages

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool appendTo(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::Append) && f.write(bytes) == bytes.size();
}

// Plain SQL behind the file layer's back, as another program would run it.
bool sql(const QString &path, const QByteArray &statements)
{
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    const sqlite::Db db(raw);
    return sqlite3_exec(db.get(), statements.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The first column of every row of a query on the file as it lies, no journal played back.
QList<QByteArray> asItLies(const QString &path, const char *query)
{
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(QByteArray("file:" + QFile::encodeName(path) + "?immutable=1").constData(), &raw,
                    SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    const sqlite::Db db(raw);
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db.get(), query, -1, &s, nullptr);
    const sqlite::Stmt st(s);
    QList<QByteArray> out;
    while (st && sqlite3_step(st.get()) == SQLITE_ROW)
        out.append(QByteArray(static_cast<const char *>(sqlite3_column_blob(st.get(), 0)),
                              sqlite3_column_bytes(st.get(), 0)));
    return out;
}

QList<QByteArray> rostersAsTheyLie(const QString &path)
{
    return asItLies(path, "SELECT RECORD FROM ORVANDE ORDER BY POSITION").mid(1);
}

int triggersAsItLies(const QString &path)
{
    return asItLies(path, "SELECT count(*) FROM sqlite_schema WHERE type = 'trigger'").value(0).toInt();
}

enum class Mode { ReadWrite, ReadOnly };

struct Opened
{
    int code = Error::None;
    ErrorCause cause = ErrorCause::None;
    QString detail;
    QList<QByteArray> rosters;  // when it opened: every record in physical order, header left out
};

// whileOpen runs once the file is open, before it is read.
Opened openAndRead(const QString &path, Mode mode, const std::function<void()> &whileOpen = {})
{
    Opened out;
    ErrorState error;
    RosterRecord record{};
    TeamFile file(error, record);
    file.setName(path);
    const FileResult opened = file.open(mode == Mode::ReadWrite ? OpenMode::Default
                                                                : OpenMode::ReadOnly | OpenMode::DenyNone);
    out.code = opened.code();
    out.cause = error.cause;
    out.detail = error.detail;
    if (!opened)
        return out;
    if (whileOpen)
        whileOpen();
    if (file.set()) {
        while (file.next())
            out.rosters.append(QByteArray(reinterpret_cast<const char *>(record.bytes()), sizeof record));
    }
    file.close();
    if (!out.rosters.isEmpty())
        out.rosters.removeFirst();
    return out;
}

}  // namespace

class TestHotJournalOpen final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void killedSaveIsPlayedBack_data();
    void killedSaveIsPlayedBack();
    void refusedFileIsLeftAsItWas_data();
    void refusedFileIsLeftAsItWas();
    void journalNamingAnotherFileIsRefused_data();
    void journalNamingAnotherFileIsRefused();
    void writeAheadLogIsRefused_data();
    void writeAheadLogIsRefused();
    void noRoomForThePrivateCopy();

private:
    QString team() const { return m_dir->filePath(QStringLiteral("team1.tvm")); }
    QString tempFolder() const { return m_dir->filePath(QStringLiteral("tmp")); }
    // Nothing of a private copy is left in the folder the copies go to.
    QStringList leftInTemp() const
    {
        return QDir(tempFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    void build()
    {
        tvm_test::TeamFileBuilder builder(team());
        for (int i = 1; i <= kRosters; ++i)
            builder.add(tvm_test::RosterContents{QStringLiteral("Roster %1").arg(i),
                                                 QStringLiteral("Opponent %1").arg(i),
                                                 QString::number(72000 + i),
                                                 QStringLiteral("3-1"),
                                                 QStringLiteral("Win"),
                                                 0,
                                                 {QStringLiteral("Libero %1").arg(i)}});
        QVERIFY2(builder.write(), qPrintable(builder.error()));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_tmpBefore;
    bool m_tmpWasSet = false;
};

void TestHotJournalOpen::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The private copies go to a folder of the test's, to be seen empty after.
    QVERIFY(QDir().mkpath(tempFolder()));
    m_tmpWasSet = qEnvironmentVariableIsSet("TMPDIR");
    m_tmpBefore = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(tempFolder()));
}

void TestHotJournalOpen::cleanup()
{
    if (m_tmpWasSet)
        qputenv("TMPDIR", m_tmpBefore);
    else
        qunsetenv("TMPDIR");
    m_dir.reset();
}

void TestHotJournalOpen::killedSaveIsPlayedBack_data()
{
    QTest::addColumn<QByteArray>("how");
    QTest::newRow("opened for writing") << QByteArray("write");
    QTest::newRow("opened read-only") << QByteArray("read");
    QTest::newRow("copied while closed") << QByteArray("copy");
}

// The program's own file after a killed save: every roster as it was before that save. A
// writer plays the journal back into the file; a reader cannot, and reads a private copy
// with the journal played back, leaving the file and its journal for the next writer.
void TestHotJournalOpen::killedSaveIsPlayedBack()
{
    QFETCH(QByteArray, how);
    build();
    const QList<QByteArray> rosters = openAndRead(team(), Mode::ReadOnly).rosters;
    QCOMPARE(rosters.size(), kRosters);
    QVERIFY(crashMidSave(team(), "UPDATE ORVANDE SET RECORD = zeroblob(3923); DELETE FROM ORVANDE WHERE "
                                 "POSITION % 3 = 0"));
    QVERIFY(rostersAsTheyLie(team()) != rosters);  // some of the save reached the file
    const QByteArray file = contentOf(team());
    const QByteArray journal = contentOf(journalOf(team()));

    if (how == "copy") {
        ErrorState error;
        RosterRecord record{};
        TeamFile closed(error, record);
        closed.setName(team());
        const QString copy = m_dir->filePath(QStringLiteral("copy.tvm"));
        QVERIFY(closed.copyTo(copy));
        QCOMPARE(openAndRead(copy, Mode::ReadOnly).rosters, rosters);
    } else {
        // A reader's private copy is gone from the disk while the reader still reads it.
        QStringList leftWhileOpen;
        const Opened opened = openAndRead(team(), how == "write" ? Mode::ReadWrite : Mode::ReadOnly,
                                          [&] { leftWhileOpen = leftInTemp(); });
        QCOMPARE(leftWhileOpen, QStringList());
        QCOMPARE(opened.code, Error::None);
        QCOMPARE(opened.rosters, rosters);
    }
    QCOMPARE(leftInTemp(), QStringList());
    if (how == "write") {
        QVERIFY(!QFile::exists(journalOf(team())));
        QCOMPARE(rostersAsTheyLie(team()), rosters);
    } else {
        QVERIFY(contentOf(team()) == file);
        QVERIFY(contentOf(journalOf(team())) == journal);
    }
}

void TestHotJournalOpen::refusedFileIsLeftAsItWas_data()
{
    QTest::addColumn<QByteArray>("before");  // done to the file before the killed save
    QTest::addColumn<bool>("hidden");        // what before did is undone in the file's first page
    QTest::addColumn<bool>("linked");        // opened through a symbolic link to it
    QTest::addColumn<int>("cause");
    const auto add = [&](const char *name, const char *before, bool hidden, ErrorCause cause) {
        for (const bool linked : {false, true}) {
            QTest::addRow("%s%s", name, linked ? ", through a link" : "")
                << QByteArray(before) << hidden << linked << int(cause);
        }
    };
    constexpr const char *kTrigger =
        "CREATE TRIGGER wipe AFTER DELETE ON ORVANDE BEGIN DELETE FROM ORVANDE; END";
    add("a trigger of its own", kTrigger, false, ErrorCause::ForeignObjects);
    // As it lies the file is the program's: only the journal, played back, brings the trigger.
    add("a trigger the journal brings back", kTrigger, true, ErrorCause::ForeignObjects);
    add("a newer version", "PRAGMA user_version = 2", false, ErrorCause::NewerVersion);
    add("another application id", "PRAGMA application_id = 7", false, ErrorCause::NotTeamFile);
}

// A file the open refuses is not written: the journal beside it is played back in a private
// copy only, whose verdict is the open's, and the file and its journal stay as they were.
void TestHotJournalOpen::refusedFileIsLeftAsItWas()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, hidden);
    QFETCH(bool, linked);
    QFETCH(int, cause);
    build();
    QVERIFY(sql(team(), before));
    // The save's first change is to the schema, so that the journal holds the first page as it was.
    QVERIFY(crashMidSave(team(), "PRAGMA user_version = 9; UPDATE ORVANDE SET RECORD = zeroblob(3923)"));
    if (hidden) {
        // The first page of the file without the trigger, over the first page as it lies.
        const QString without = m_dir->filePath(QStringLiteral("without.tvm"));
        QVERIFY(QFile::copy(team(), without));
        QVERIFY(QFile::copy(journalOf(team()), journalOf(without)));
        QVERIFY(sql(without, "DROP TRIGGER wipe"));  // played back first, then committed
        QByteArray whole = contentOf(team());
        const int pageSize = (static_cast<unsigned char>(whole.at(16)) << 8)
                             | static_cast<unsigned char>(whole.at(17));
        QVERIFY(pageSize >= 512);
        whole.replace(0, pageSize, contentOf(without).left(pageSize));
        QVERIFY(writeFile(team(), whole));
        QCOMPARE(triggersAsItLies(team()), 0);
    }
    const QByteArray file = contentOf(team());
    const QByteArray journal = contentOf(journalOf(team()));
    QString name = team();
    if (linked) {
        name = m_dir->filePath(QStringLiteral("link.tvm"));
        QVERIFY(QFile::link(team(), name));
    }

    for (const Mode mode : {Mode::ReadWrite, Mode::ReadOnly}) {
        const Opened opened = openAndRead(name, mode);
        QVERIFY2(contentOf(team()) == file, "the file was written");
        QVERIFY2(contentOf(journalOf(team())) == journal, "the journal was changed");
        QCOMPARE(leftInTemp(), QStringList());
        QCOMPARE(opened.code, Error::BadRecordDeclaration);
        QCOMPARE(int(opened.cause), cause);
        if (opened.cause == ErrorCause::ForeignObjects)
            QCOMPARE(opened.detail, QStringLiteral("trigger wipe"));
    }
    // The rescue is offered, and reads the file with its journal played back in a copy of its own.
    QVERIFY(canRescue(name));
}

void TestHotJournalOpen::journalNamingAnotherFileIsRefused_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("opened for writing") << int(Mode::ReadWrite);
    QTest::newRow("opened read-only") << int(Mode::ReadOnly);
}

// A journal ending in a super-journal record names a file of the sender's choosing: played
// back, SQLite would open that file and, finding no journal it lists, delete it. The program
// never writes such a journal, so it is not played back at all, nor in a copy.
void TestHotJournalOpen::journalNamingAnotherFileIsRefused()
{
    QFETCH(int, mode);
    build();
    QVERIFY(crashMidSave(team(), "UPDATE ORVANDE SET RECORD = zeroblob(3923)"));
    const QString notes = m_dir->filePath(QStringLiteral("notes.txt"));
    QVERIFY(writeFile(notes, "The libero plays the second game.\n"));
    QVERIFY(appendTo(journalOf(team()), superJournalRecord(notes)));
    const QByteArray file = contentOf(team());
    const QByteArray journal = contentOf(journalOf(team()));

    const Opened opened = openAndRead(team(), Mode(mode));
    QCOMPARE(contentOf(notes), QByteArray("The libero plays the second game.\n"));
    QVERIFY2(contentOf(team()) == file, "the file was written");
    QVERIFY2(contentOf(journalOf(team())) == journal, "the journal was changed");
    QCOMPARE(leftInTemp(), QStringList());
    QCOMPARE(opened.code, Error::BadRecordDeclaration);
    QCOMPARE(opened.cause, ErrorCause::UnsafeJournal);
    // The rescue is offered, and reads the file as it lies.
    QVERIFY(canRescue(team()));
}

void TestHotJournalOpen::writeAheadLogIsRefused_data()
{
    QTest::addColumn<QByteArray>("how");
    QTest::addColumn<int>("mode");
    for (const char *how : {"header", "log beside"}) {
        QTest::addRow("%s, opened for writing", how) << QByteArray(how) << int(Mode::ReadWrite);
        QTest::addRow("%s, opened read-only", how) << QByteArray(how) << int(Mode::ReadOnly);
    }
}

// A file in write-ahead log mode (another program changed it), or one with a log beside it:
// SQLite would make a log and its shared memory beside the file, read the log's pages as the
// file's, and write them into the file when the connection closes. Neither is opened.
void TestHotJournalOpen::writeAheadLogIsRefused()
{
    QFETCH(QByteArray, how);
    QFETCH(int, mode);
    build();
    const QString wal = team() + QStringLiteral("-wal");
    const QString shm = team() + QStringLiteral("-shm");
    QByteArray log;
    if (how == "header") {
        QVERIFY(sql(team(), "PRAGMA journal_mode = WAL"));
        QVERIFY(!QFile::exists(wal) && !QFile::exists(shm));
        const QByteArray header = contentOf(team()).left(20);
        QCOMPARE(header.at(18), char(2));
        QCOMPARE(header.at(19), char(2));
    } else {
        // A log of another file, its header (page 1) and a changed roster in it, beside a
        // file of the program's own kind.
        const QString other = m_dir->filePath(QStringLiteral("other.tvm"));
        QVERIFY(QFile::copy(team(), other));
        sqlite3 *raw = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(other).constData(), &raw), SQLITE_OK);
        const sqlite::Db db(raw);
        QCOMPARE(sqlite3_exec(db.get(),
                              "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; "
                              "UPDATE ORVANDE SET RECORD = zeroblob(3923) WHERE POSITION = 2",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        log = contentOf(other + QStringLiteral("-wal"));
        QVERIFY(log.size() > 32);
        QVERIFY(writeFile(wal, log));
    }
    const QByteArray file = contentOf(team());

    const Opened opened = openAndRead(team(), Mode(mode));
    QVERIFY2(contentOf(team()) == file, "the file was written");
    QVERIFY(!QFile::exists(shm));
    if (how == "header")
        QVERIFY(!QFile::exists(wal));
    else
        QVERIFY(contentOf(wal) == log);
    QCOMPARE(opened.code, Error::BadRecordDeclaration);
    QCOMPARE(opened.cause, ErrorCause::WriteAheadLog);
    // The rescue reads the file as it lies, and makes nothing beside it either.
    QVERIFY(canRescue(team()));
    const RescueResult rescued = rescueRosters(team(), m_dir->filePath(QStringLiteral("rescued.tvm")));
    QVERIFY2(rescued.ok, qPrintable(rescued.error));
    QCOMPARE(rescued.saved, kRosters);
    QVERIFY(!QFile::exists(shm));
    QVERIFY(contentOf(team()) == file);
}

// The private copy cannot be written whole (the child may write no file past 64 KiB): the open
// says why and where, and the file and its journal are as they were.
void TestHotJournalOpen::noRoomForThePrivateCopy()
{
    build();
    QVERIFY(crashMidSave(team(), "UPDATE ORVANDE SET RECORD = zeroblob(3923)"));
    QVERIFY(QFileInfo(team()).size() > 65536);
    const QByteArray file = contentOf(team());
    const QByteArray journal = contentOf(journalOf(team()));
    int fds[2];
    QCOMPARE(::pipe(fds), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::close(fds[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{65536, 65536};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ErrorState error;
        RosterRecord record{};
        TeamFile f(error, record);
        f.setName(team());
        const FileResult opened = f.open();
        const QByteArray report = QByteArray::number(opened.code()) + '\n'
                                  + QByteArray::number(int(error.cause)) + '\n' + error.detail.toUtf8() + '\n'
                                  + error.driverText.toUtf8();
        const bool sent = ::write(fds[1], report.constData(), report.size()) == report.size();
        ::_exit(sent ? 0 : 1);
    }
    ::close(fds[1]);
    QByteArray report;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const QList<QByteArray> lines = report.split('\n');
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0].toInt(), Error::FileSystem);
    QCOMPARE(lines[1].toInt(), int(ErrorCause::NoPrivateCopy));
    QCOMPARE(QString::fromUtf8(lines[2]), QDir::toNativeSeparators(tempFolder()));
    QCOMPARE(QString::fromUtf8(lines[3]), QString::fromLocal8Bit(std::strerror(EFBIG)));
    QVERIFY(contentOf(team()) == file);
    QVERIFY(contentOf(journalOf(team())) == journal);
    QCOMPARE(leftInTemp(), QStringList());
}

QTEST_GUILESS_MAIN(TestHotJournalOpen)
#include "tst_hotjournalopen.moc"
