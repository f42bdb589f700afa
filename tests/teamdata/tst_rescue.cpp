// The rescue of damaged and foreign team files, against files made by the real file layer and
// then damaged or altered here with plain SQL or by overwriting their pages.
#include "core/ErrorState.h"
#include "core/HotJournal.h"
#include "core/SqliteHandles.h"
#include "support/FaultVfs.h"
#include "support/KilledSave.h"
#include "support/TeamFileBuilder.h"
#include "teamdata/Rescue.h"
#include "teamdata/RosterRecord.h"
#include "teamdata/TeamFile.h"
#include "teamdata/TeamRoster.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>

using namespace tvm;
using tvm::journal::journalOf;
using tvm_test::crashMidSave;

namespace {

constexpr int pageSize = 8192;

// A plain connection for building and inspecting files behind the file layer's back.
struct Sql
{
    sqlite::Db db;
    explicit Sql(const QString &path, int flags = SQLITE_OPEN_READWRITE)
    {
        sqlite3 *raw = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags, nullptr);
        db.reset(raw);
    }
    int exec(const char *sql) { return sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr); }
    // The first column of every row, as bytes; stops at the first error.
    QList<QByteArray> column(const char *sql)
    {
        sqlite3_stmt *raw = nullptr;
        sqlite3_prepare_v2(db.get(), sql, -1, &raw, nullptr);
        sqlite::Stmt s(raw);
        QList<QByteArray> out;
        while (s && sqlite3_step(s.get()) == SQLITE_ROW)
            out.append(QByteArray(static_cast<const char *>(sqlite3_column_blob(s.get(), 0)),
                                  sqlite3_column_bytes(s.get(), 0)));
        return out;
    }
    QByteArray value(const char *sql) { return column(sql).value(0); }
};

QByteArray bytesOf(const RosterRecord &r)
{
    return QByteArray(reinterpret_cast<const char *>(r.bytes()), sizeof r);
}

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Roster i: distinct in its keys and beyond them, every seventh one deleted.
RosterRecord roster(int i)
{
    tvm_test::RosterContents contents;
    contents.name = QStringLiteral("Roster %1").arg(i);
    contents.opponent = QStringLiteral("Opponent %1").arg(i);
    contents.date = QString::number(72000 + i);
    contents.score = QStringLiteral("%1-1").arg(i % 4);
    contents.deleted = i % 7 == 0 ? 1 : 0;
    contents.players = {QStringLiteral("Libero %1").arg(i)};
    contents.createdDate = 80000 + i;
    contents.createdTime = 100 + i;
    RosterRecord r = tvm_test::rosterRecord(contents);
    // Fields no window shows, so that the rescue is seen to keep every byte.
    r.unusedMoney.set(static_cast<std::int16_t>(i));
    for (int h = 0; h < 18; ++h)
        r.unusedGreen[h] = static_cast<std::uint8_t>(i * 3 + h);
    return r;
}

// The rescue run in a child process that is ended after limitMs, so that a rescue that ran
// what a file holds cannot hang the test; fileSizeLimit, when given, is the most a file the
// child writes may grow to. False when it did not end in time.
bool rescueInChild(const QString &source, const QString &target, int limitMs, RescueResult &out,
                   std::optional<rlim_t> fileSizeLimit = std::nullopt)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        ::close(fds[0]);
        if (fileSizeLimit) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{*fileSizeLimit, *fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        const RescueResult r = rescueRosters(source, target);
        const QByteArray report = QByteArray::number(r.ok) + ' ' + QByteArray::number(r.saved) + ' '
                                  + QByteArray::number(r.unreadable) + ' ' + r.error.toUtf8();
        const bool sent = ::write(fds[1], report.constData(), report.size()) == report.size();
        ::_exit(sent ? 0 : 1);
    }
    ::close(fds[1]);
    QByteArray report;
    QElapsedTimer clock;
    clock.start();
    bool ended = false;
    while (clock.elapsed() < limitMs) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0) {
            ended = true;
            break;
        }
        report.append(buffer, n);
    }
    ::close(fds[0]);
    if (!ended)
        ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!ended)
        return false;
    const QList<QByteArray> fields = report.split(' ');
    out = RescueResult{};
    out.target = target;
    out.ok = fields.value(0) == "1";
    out.saved = fields.value(1).toInt();
    out.unreadable = fields.value(2).toInt();
    out.error = QString::fromUtf8(
        report.mid(fields.value(0).size() + fields.value(1).size() + fields.value(2).size() + 3));
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The private folder of a rescue's copy goes to a folder of the test's, to be seen empty after.
struct TempFolder
{
    explicit TempFolder(const QString &folder)
        : path(folder)
        , wasSet(qEnvironmentVariableIsSet("TMPDIR"))
        , before(qgetenv("TMPDIR"))
    {
        QDir().mkpath(path);
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    ~TempFolder()
    {
        if (wasSet)
            qputenv("TMPDIR", before);
        else
            qunsetenv("TMPDIR");
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    QStringList left() const
    {
        return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    QString path;
    bool wasSet;
    QByteArray before;
};

// Every report of the progress hook, answering true until cancelAt says otherwise.
struct Reports
{
    std::vector<std::pair<std::int64_t, std::int64_t>> seen;
    std::function<bool(std::int64_t done, std::int64_t total)> cancelAt = [](std::int64_t, std::int64_t) {
        return false;
    };
    RescueProgress hook()
    {
        return [this](std::int64_t done, std::int64_t total) {
            seen.emplace_back(done, total);
            return !cancelAt(done, total);
        };
    }
    // 0 first, then steps that never go back and stay short of the total, and done == total last.
    bool wellFormed() const
    {
        if (seen.size() < 2 || seen.front().first != 0 || seen.back().first != seen.back().second)
            return false;
        for (std::size_t i = 1; i < seen.size(); ++i) {
            if (seen[i].second != seen.front().second || seen[i].first < seen[i - 1].first
                || (i + 1 < seen.size() && seen[i].first >= seen[i].second))
                return false;
        }
        return true;
    }
};

struct Fixture
{
    QTemporaryDir dir;
    ErrorState error;
    RosterRecord record{};
    std::vector<std::int64_t> positions;  // of the rosters, header left out

    QString source() const { return dir.filePath(QStringLiteral("team1.tvm")); }
    QString target() const { return dir.filePath(QStringLiteral("rescued.tvm")); }

    // The source through the real file layer: the header, then rosters 1..count.
    void build(int count)
    {
        tvm_test::TeamFileBuilder builder(source());
        for (int i = 1; i <= count; ++i)
            builder.addRecord(roster(i));
        QVERIFY(builder.write());
        positions = builder.positions();
    }

    // Record by record, as SQLite gives them: each roster's position fetched on its own,
    // those that come whole (3923 bytes) in position order.
    QList<QByteArray> readableRosters()
    {
        Sql sql(source(), SQLITE_OPEN_READONLY);
        QList<QByteArray> out;
        sqlite3_stmt *raw = nullptr;
        sqlite3_prepare_v2(sql.db.get(), "SELECT RECORD FROM ORVANDE WHERE POSITION = ?", -1, &raw, nullptr);
        sqlite::Stmt s(raw);
        for (const std::int64_t p : positions) {
            sqlite3_reset(s.get());
            sqlite3_bind_int64(s.get(), 1, p);
            if (sqlite3_step(s.get()) == SQLITE_ROW && sqlite3_column_bytes(s.get(), 0) == 3923)
                out.append(QByteArray(static_cast<const char *>(sqlite3_column_blob(s.get(), 0)), 3923));
        }
        return out;
    }

    // The rosters of a file as the program reads them: opened and scanned by the file layer,
    // the header left out. Fails the test when the file does not open or read to its end.
    QList<QByteArray> rostersOf(const QString &path)
    {
        TeamFile file(error, record);
        file.setName(path);
        QList<QByteArray> out;
        const FileResult opened = file.open();
        if (!QTest::qVerify(opened.ok(), "open", qPrintable(path), __FILE__, __LINE__))
            return out;
        const FileResult started = file.set();
        if (!QTest::qVerify(started.ok(), "set", "", __FILE__, __LINE__))
            return out;
        FileResult step;
        while ((step = file.next()).ok())
            out.append(bytesOf(record));
        QTest::qVerify(step.endOfFile(), "scan to the end", qPrintable(QString::number(step.code())),
                       __FILE__, __LINE__);
        file.close();
        if (!out.isEmpty())
            out.removeFirst();
        return out;
    }

    // The rosters as SQLite itself reads the file (what its shell shows): a copy of the file
    // and its journal, opened for writing so that a hot journal is played back there, every
    // record in position order, the header left out.
    QList<QByteArray> rostersAsSqliteReads(const QString &path)
    {
        const QString copy = dir.filePath(QStringLiteral("as-sqlite-reads.tvm"));
        QFile::remove(copy);
        QFile::remove(journalOf(copy));
        QList<QByteArray> out;
        if (!QTest::qVerify(QFile::copy(path, copy), "copy", "", __FILE__, __LINE__))
            return out;
        if (QFile::exists(journalOf(path))
            && !QTest::qVerify(QFile::copy(journalOf(path), journalOf(copy)), "copy journal", "", __FILE__,
                               __LINE__))
            return out;
        out = Sql(copy).column("SELECT RECORD FROM ORVANDE ORDER BY POSITION");
        QTest::qVerify(!QFile::exists(journalOf(copy)), "journal played back", "", __FILE__, __LINE__);
        if (!out.isEmpty())
            out.removeFirst();
        return out;
    }

    // A new file as sound as one the program made: SQLite's check and the program's own open.
    void verifySound(const QString &path)
    {
        QCOMPARE(Sql(path, SQLITE_OPEN_READONLY).value("PRAGMA integrity_check"), QByteArray("ok"));
        TeamFile file(error, record);
        file.setName(path);
        QVERIFY(file.open());
        file.close();
    }
};

}  // namespace

class TestRescue final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void zeroedPageCostsOnlyItsRecords_data();
    void zeroedPageCostsOnlyItsRecords();
    void craftedKeyDefinitionRunsNothing_data();
    void craftedKeyDefinitionRunsNothing();
    void keyNamingBogusPositionsIsBounded();
    void hotJournalIsPlayedBackInAPrivateCopy_data();
    void hotJournalIsPlayedBackInAPrivateCopy();
    void journalNamingAnotherFileIsNotPlayedBack();
    void noRoomForThePrivateCopy();
    void cancelLeavesNoFile_data();
    void cancelLeavesNoFile();
    void foreignLayoutGivesEveryRoster_data();
    void foreignLayoutGivesEveryRoster();
    void teamRosterComesAlong();
    void wrongLengthIsUnreadable_data();
    void wrongLengthIsUnreadable();
    void nothingToRescue_data();
    void nothingToRescue();
    void rescueName_data();
    void rescueName();
    void existingTargetIsRefused();
    void failedWriteLeavesNoTarget();
};

void TestRescue::zeroedPageCostsOnlyItsRecords_data()
{
    QTest::addColumn<bool>("keysDropped");
    QTest::newRow("keys intact") << false;
    // Only the table's own scans are left, from its start and from its end.
    QTest::newRow("keys dropped") << true;
}

void TestRescue::zeroedPageCostsOnlyItsRecords()
{
    QFETCH(bool, keysDropped);
    Fixture f;
    f.build(40);
    const QList<QByteArray> before = f.readableRosters();
    QCOMPARE(before.size(), 40);
    if (keysDropped) {
        Sql sql(f.source());
        for (const QByteArray &name : sql.column("SELECT name FROM sqlite_schema WHERE type = 'index'"))
            QCOMPARE(sql.exec(QByteArray("DROP INDEX " + name).constData()), SQLITE_OK);
        QCOMPARE(sql.value("SELECT CAST(count(*) AS TEXT) FROM sqlite_schema WHERE type = 'index'"),
                 QByteArray("0"));
    }

    // A leaf page of the table in the middle of it, zeroed: its records are lost to SQLite.
    QList<QByteArray> leaves = Sql(f.source(), SQLITE_OPEN_READONLY)
                                   .column("SELECT CAST(pageno AS TEXT) FROM dbstat WHERE name = 'ORVANDE' "
                                           "AND pagetype = 'leaf' ORDER BY pageno");
    QVERIFY2(leaves.size() > 4, "the table should span several leaf pages");
    const int page = leaves.at(leaves.size() / 2).toInt();
    {
        QFile file(f.source());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(qint64(page - 1) * pageSize));
        QCOMPARE(file.write(QByteArray(pageSize, '\0')), qint64(pageSize));
    }
    const QList<QByteArray> readable = f.readableRosters();
    QVERIFY(readable.size() < 40 && readable.size() > 30);
    // The damage must be one the program refuses to read whole, or the rescue has no reason.
    QVERIFY(Sql(f.source(), SQLITE_OPEN_READONLY).value("PRAGMA integrity_check") != "ok");
    const QByteArray original = contentOf(f.source());

    QVERIFY(canRescue(f.source()));
    const RescueResult r = rescueRosters(f.source(), f.target());
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.target, f.target());
    f.verifySound(f.target());
    const QList<QByteArray> rescued = f.rostersOf(f.target());
    QCOMPARE(rescued.size(), r.saved);
    if (!keysDropped) {
        // The keys name every record: what the table cannot give is counted.
        QCOMPARE(rescued, readable);
        QCOMPARE(r.unreadable, 40 - int(readable.size()));
    } else {
        // Nothing names the records on the lost page. Each scan stops at it, so the rosters
        // come in order from both sides of it, the last one included.
        QCOMPARE(r.unreadable, 0);
        QVERIFY(r.saved > 30 && r.saved <= readable.size());
        QVERIFY(std::includes(readable.begin(), readable.end(), rescued.begin(), rescued.end(),
                              [&](const QByteArray &a, const QByteArray &b) {
                                  return readable.indexOf(a) < readable.indexOf(b);
                              }));
        QCOMPARE(rescued.first(), readable.first());
        QCOMPARE(rescued.last(), readable.last());
    }

    QCOMPARE(contentOf(f.source()), original);
    QVERIFY(!QFile::exists(f.source() + QStringLiteral("-journal")));
}

void TestRescue::craftedKeyDefinitionRunsNothing_data()
{
    // The definitions hide a statement in a comment that SQLite reads past: to SQLite each is
    // a plain key, but text taken from after its first parenthesis would run what is hidden.
    QTest::addColumn<QByteArray>("change");
    QTest::newRow("hidden positions")
        << QByteArray("CREATE INDEX x ON ORVANDE(POSITION/*) WHERE 0 UNION ALL SELECT 424242 "
                      "UNION ALL SELECT 434343 --*/)");
    QTest::newRow("hidden endless recursion")
        << QByteArray("CREATE INDEX x ON ORVANDE(POSITION/*) WHERE 0 UNION ALL SELECT n FROM (WITH RECURSIVE "
                      "c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c) SELECT n FROM c) --*/)");
    QTest::newRow("under a key's own name")
        << QByteArray("DROP INDEX DATEKEYKEY; CREATE INDEX DATEKEYKEY ON ORVANDE(DATE/*) WHERE 0 "
                      "UNION ALL SELECT 424242 --*/)");
}

void TestRescue::craftedKeyDefinitionRunsNothing()
{
    QFETCH(QByteArray, change);
    Fixture f;
    f.build(12);
    const QList<QByteArray> rosters = f.readableRosters();
    QCOMPARE(Sql(f.source()).exec(change.constData()), SQLITE_OK);

    QVERIFY(canRescue(f.source()));
    RescueResult r;
    QVERIFY2(rescueInChild(f.source(), f.target(), 30000, r), "the rescue did not end");
    QVERIFY2(r.ok, qPrintable(r.error));
    // A hidden position would be one known to exist that could not be read.
    QCOMPARE(r.saved, 12);
    QCOMPARE(r.unreadable, 0);
    QCOMPARE(f.rostersOf(f.target()), rosters);
}

void TestRescue::keyNamingBogusPositionsIsBounded()
{
    // CREATEDKEY's pages swapped for those of a key over another table: it names 200,000
    // positions the roster table does not have, in a file that could hold some 1,500 records.
    Fixture f;
    f.build(10);
    const QList<QByteArray> rosters = f.readableRosters();
    {
        Sql sql(f.source());
        QCOMPARE(
            sql.exec(
                "CREATE TABLE BOGUS(CREATEDDATE INTEGER, CREATEDTIME INTEGER, DELETED INTEGER);"
                "WITH RECURSIVE n(i) AS (SELECT 1000000 UNION ALL SELECT i + 1 FROM n WHERE i < 1199999) "
                "INSERT INTO BOGUS(rowid, CREATEDDATE, CREATEDTIME, DELETED) SELECT i, i, i, 0 FROM n;"
                "CREATE INDEX BOGUSKEY ON BOGUS(CREATEDDATE, CREATEDTIME, DELETED);"
                "CREATE TEMP TABLE roots AS SELECT name, rootpage FROM sqlite_schema "
                "WHERE name IN ('CREATEDKEY', 'BOGUSKEY');"
                "PRAGMA writable_schema = ON;"
                "UPDATE sqlite_schema AS s SET rootpage = (SELECT r.rootpage FROM roots r "
                "WHERE r.name <> s.name) WHERE s.name IN ('CREATEDKEY', 'BOGUSKEY');"),
            SQLITE_OK);
    }
    QCOMPARE(Sql(f.source(), SQLITE_OPEN_READONLY)
                 .value("SELECT CAST(count(*) AS TEXT) FROM ORVANDE INDEXED BY CREATEDKEY "
                        "WHERE CREATEDDATE IS NOT NULL"),
             QByteArray("200000"));
    const qint64 couldHold = QFileInfo(f.source()).size() / 3923;
    QVERIFY(couldHold < 5000);

    RescueResult r;
    QVERIFY2(rescueInChild(f.source(), f.target(), 30000, r), "the rescue did not end");
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.saved, 10);
    // Every roster of the table is there; of the bogus positions only as many as the file
    // could hold records were looked for.
    QCOMPARE(f.rostersOf(f.target()), rosters);
    QVERIFY2(1 + r.saved + r.unreadable <= couldHold,
             qPrintable(QStringLiteral("%1 positions looked for").arg(1 + r.saved + r.unreadable)));
}

void TestRescue::hotJournalIsPlayedBackInAPrivateCopy_data()
{
    QTest::addColumn<QByteArray>("save");  // the save cut off mid-way
    QTest::newRow("every roster rewritten")
        << QByteArray("UPDATE ORVANDE SET RECORD = zeroblob(3923), MONEY = 0");
    QTest::newRow("rosters deleted") << QByteArray("DELETE FROM ORVANDE WHERE POSITION % 2 = 0");
    QTest::newRow("rosters added") << QByteArray(
        "INSERT INTO ORVANDE SELECT POSITION + 1000, RECORD, DELETED, CREATEDDATE, CREATEDTIME, COURSEKEY, "
        "SCOREKEY, DATE, SLOPE, COURSE, SCORE, COURSERATING, PUTTS, MONEY FROM ORVANDE");
}

void TestRescue::hotJournalIsPlayedBackInAPrivateCopy()
{
    QFETCH(QByteArray, save);
    Fixture f;
    f.build(50);
    const QList<QByteArray> rosters = f.readableRosters();
    QVERIFY(crashMidSave(f.source(), save));
    const QByteArray file = contentOf(f.source());
    const QByteArray journal = contentOf(journalOf(f.source()));
    // SQLite plays the journal back: the file as it was before the save. As it lies on disk,
    // the file holds some of the save's pages.
    QCOMPARE(f.rostersAsSqliteReads(f.source()), rosters);
    QVERIFY(Sql(QStringLiteral("file:%1?immutable=1").arg(f.source()), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI)
                .column("SELECT RECORD FROM ORVANDE ORDER BY POSITION")
                .mid(1)
            != rosters);

    const TempFolder temp(f.dir.filePath(QStringLiteral("tmp")));
    QVERIFY(canRescue(f.source()));
    const RescueResult r = rescueRosters(f.source(), f.target());
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.saved, 50);
    QCOMPARE(r.unreadable, 0);
    f.verifySound(f.target());
    QCOMPARE(f.rostersOf(f.target()), rosters);

    // The source and its journal are as the crash left them, and the private copy is gone.
    QCOMPARE(contentOf(f.source()), file);
    QCOMPARE(contentOf(journalOf(f.source())), journal);
    QCOMPARE(temp.left(), QStringList());
}

void TestRescue::journalNamingAnotherFileIsNotPlayedBack()
{
    // A journal may end by naming a super-journal of a save over several files. Played back,
    // SQLite would look at that file and delete it when nothing else names it: the journal's
    // name is the file's to choose, so it is not followed.
    Fixture f;
    f.build(20);
    QVERIFY(crashMidSave(f.source(), "UPDATE ORVANDE SET MONEY = 7"));
    const QString precious = f.dir.filePath(QStringLiteral("season-notes.txt"));
    {
        QFile notes(precious);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        QCOMPARE(notes.write("keep me"), qint64(7));
    }
    const QByteArray record = tvm_test::superJournalRecord(precious, pageSize);
    {
        QFile journal(journalOf(f.source()));
        QVERIFY(journal.open(QIODevice::Append));
        QCOMPARE(journal.write(record), qint64(record.size()));
    }
    const QByteArray file = contentOf(f.source());
    const QByteArray journal = contentOf(journalOf(f.source()));

    const TempFolder temp(f.dir.filePath(QStringLiteral("tmp")));
    QVERIFY(canRescue(f.source()));
    const RescueResult r = rescueRosters(f.source(), f.target());
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.saved + r.unreadable, 20);
    QCOMPARE(contentOf(precious), QByteArray("keep me"));
    QCOMPARE(contentOf(f.source()), file);
    QCOMPARE(contentOf(journalOf(f.source())), journal);
    QCOMPARE(temp.left(), QStringList());
}

void TestRescue::noRoomForThePrivateCopy()
{
    // The private copy of a file with a hot journal cannot be written whole (the child may
    // write no file past 64 KiB): the rescue says so and makes nothing.
    Fixture f;
    f.build(40);
    QVERIFY(crashMidSave(f.source(), "UPDATE ORVANDE SET MONEY = 7"));
    QVERIFY(QFileInfo(f.source()).size() > 65536);
    const QByteArray file = contentOf(f.source());
    const TempFolder temp(f.dir.filePath(QStringLiteral("tmp")));
    RescueResult r;
    QVERIFY2(rescueInChild(f.source(), f.target(), 30000, r, rlim_t(65536)), "the rescue did not end");
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains(QStringLiteral("has no room")) && r.error.contains(temp.path)
                 && r.error.contains(QDir::toNativeSeparators(f.source())),
             qPrintable(r.error));
    QVERIFY(!QFile::exists(f.target()));
    QCOMPARE(temp.left(), QStringList());
    QCOMPARE(contentOf(f.source()), file);
}

void TestRescue::cancelLeavesNoFile_data()
{
    QTest::addColumn<bool>("hotJournal");
    QTest::addColumn<int>("cancelAt");  // per mille of the rescue's steps; -1: never
    QTest::newRow("not cancelled") << false << -1;
    QTest::newRow("not cancelled, with a hot journal") << true << -1;
    QTest::newRow("at the start") << false << 0;
    // Past the half-way mark the rosters are being written into the new file.
    QTest::newRow("while the rosters are copied") << false << 600;
    QTest::newRow("while the private copy is made") << true << 0;
}

void TestRescue::cancelLeavesNoFile()
{
    QFETCH(bool, hotJournal);
    QFETCH(int, cancelAt);
    Fixture f;
    f.build(300);
    const QList<QByteArray> rosters = f.readableRosters();
    if (hotJournal)
        QVERIFY(crashMidSave(f.source(), "UPDATE ORVANDE SET RECORD = zeroblob(3923)"));
    const QByteArray file = contentOf(f.source());
    const TempFolder temp(f.dir.filePath(QStringLiteral("tmp")));
    Reports reports;
    std::optional<bool> copying;  // whether the private copy was there when the rescue was cancelled
    reports.cancelAt = [&](std::int64_t done, std::int64_t total) {
        if (cancelAt < 0 || done == 0 || done * 1000 < total * cancelAt)
            return false;
        if (!copying)
            copying = !temp.left().isEmpty();
        return true;
    };

    const RescueResult r = rescueRosters(f.source(), f.target(), reports.hook());
    QVERIFY2(reports.wellFormed(), qPrintable(QString::number(reports.seen.size())));
    if (cancelAt < 0) {
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(f.rostersOf(f.target()), rosters);
    } else {
        QVERIFY(r.cancelled);
        QVERIFY(!r.ok);
        QCOMPARE(r.saved, 0);
        QVERIFY(!r.error.isEmpty());
        QVERIFY(!QFile::exists(f.target()));
        QVERIFY(!QFile::exists(journalOf(f.target())));
        QCOMPARE(copying, std::optional<bool>(hotJournal));
    }
    QCOMPARE(temp.left(), QStringList());
    QCOMPARE(contentOf(f.source()), file);
}

void TestRescue::foreignLayoutGivesEveryRoster_data()
{
    QTest::addColumn<QByteArray>("change");
    QTest::addColumn<int>("refusal");  // what the program's own open says of the changed file
    QTest::newRow("application id") << QByteArray("PRAGMA application_id = 42")
                                    << int(Error::BadRecordDeclaration);
    QTest::newRow("user version") << QByteArray("PRAGMA user_version = 7")
                                  << int(Error::BadRecordDeclaration);
    QTest::newRow("index dropped") << QByteArray("DROP INDEX CREATEDKEY") << int(Error::BadKey);
    // Without the column the file layer has nowhere to keep unusedMoney; the rescued file gets it
    // again from the record.
    QTest::newRow("key column dropped")
        << QByteArray("DROP INDEX MONEYKEY; ALTER TABLE ORVANDE DROP COLUMN MONEY")
        << int(Error::BadRecordDeclaration);
}

void TestRescue::foreignLayoutGivesEveryRoster()
{
    QFETCH(QByteArray, change);
    QFETCH(int, refusal);
    Fixture f;
    f.build(12);
    const QList<QByteArray> rosters = f.readableRosters();
    QCOMPARE(Sql(f.source()).exec(change.constData()), SQLITE_OK);
    {
        TeamFile file(f.error, f.record);
        file.setName(f.source());
        QCOMPARE(file.open().code(), refusal);
    }

    QVERIFY(canRescue(f.source()));
    const RescueResult r = rescueRosters(f.source(), f.target());
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.saved, 12);
    QCOMPARE(r.unreadable, 0);
    f.verifySound(f.target());
    QCOMPARE(f.rostersOf(f.target()), rosters);
    // Key columns come from the records, as the file layer computes them: unusedMoney of roster i is i.
    QCOMPARE(Sql(f.target(), SQLITE_OPEN_READONLY).value("SELECT CAST(sum(MONEY) AS TEXT) FROM ORVANDE"),
             QByteArray("78"));
}

void TestRescue::teamRosterComesAlong()
{
    Fixture f;
    f.build(3);
    // A file refused for a trigger of its own, holding a team roster with one row the rules
    // refuse and one grid name twice: the sound players come along, in their order.
    QCOMPARE(
        Sql(f.source())
            .exec(
                "CREATE TABLE \"TVM_PLAYERS\" (\"GRIDNAME\" TEXT NOT NULL, \"FULLNAME\" TEXT NOT NULL, "
                "\"NUMBER\" TEXT NOT NULL, \"POSITIONS\" TEXT NOT NULL, \"GRADE\" TEXT NOT NULL, "
                "\"ACTIVE\" INTEGER NOT NULL);"
                "INSERT INTO TVM_PLAYERS VALUES ('Nguyen Mai', 'Nguyễn Mai', '00', 'L', '11', 1), "
                "('Dvořák', '', '1', '', '', 1), ('Ann', '', '7', 'S', '', 0), ('Ann', 'Other', '8', '', '', 1);"
                "CREATE TRIGGER wipe AFTER INSERT ON ORVANDE BEGIN DELETE FROM ORVANDE; END;"),
        SQLITE_OK);
    {
        TeamFile file(f.error, f.record);
        file.setName(f.source());
        QCOMPARE(file.open().code(), int(Error::BadRecordDeclaration));
    }
    const RescueResult r = rescueRosters(f.source(), f.target());
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.saved, 3);
    QCOMPARE(r.players, 2);
    TeamFile rescued(f.error, f.record);
    rescued.setName(f.target());
    QVERIFY(rescued.open());
    TeamRoster players;
    QVERIFY(readTeamRoster(rescued, players));
    QCOMPARE(players.size(), std::size_t(2));
    QCOMPARE(players[0].fullName, QStringLiteral("Nguyễn Mai"));
    QCOMPARE(players[0].number, QStringLiteral("00"));
    QCOMPARE(players[1].gridName, QStringLiteral("Ann"));
    QCOMPARE(players[1].number, QStringLiteral("7"));
    QVERIFY(!players[1].active);
}

void TestRescue::wrongLengthIsUnreadable_data()
{
    QTest::addColumn<QByteArray>("record");  // SQL for the new RECORD of the fifth roster
    QTest::newRow("short") << QByteArray("substr(RECORD, 1, 3922)");
    QTest::newRow("long") << QByteArray("RECORD || x'00'");
    QTest::newRow("empty") << QByteArray("x''");
}

void TestRescue::wrongLengthIsUnreadable()
{
    QFETCH(QByteArray, record);
    Fixture f;
    f.build(8);
    QList<QByteArray> expected = f.readableRosters();
    const QByteArray update = "PRAGMA ignore_check_constraints = ON; UPDATE ORVANDE SET RECORD = " + record
                              + " WHERE POSITION = " + QByteArray::number(f.positions.at(4));
    QCOMPARE(Sql(f.source()).exec(update.constData()), SQLITE_OK);
    expected.removeAt(4);

    const RescueResult r = rescueRosters(f.source(), f.target());
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.saved, 7);
    QCOMPARE(r.unreadable, 1);
    f.verifySound(f.target());
    QCOMPARE(f.rostersOf(f.target()), expected);
}

void TestRescue::nothingToRescue_data()
{
    QTest::addColumn<QByteArray>("content");  // "<sql>...": an SQLite file built with that SQL
    QTest::newRow("missing") << QByteArray("<missing>");
    QTest::newRow("text file") << QByteArray("Roster,Date\nVarsity,1/1/00\n");
    QTest::newRow("database without the table") << QByteArray("<sql>CREATE TABLE PLAYERS(x)");
    QTest::newRow("table without RECORD")
        << QByteArray("<sql>CREATE TABLE ORVANDE(POSITION INTEGER PRIMARY KEY, x)");
}

void TestRescue::nothingToRescue()
{
    QFETCH(QByteArray, content);
    Fixture f;
    if (content.startsWith("<sql>")) {
        QCOMPARE(Sql(f.source(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE).exec(content.mid(5).constData()),
                 SQLITE_OK);
    } else if (content != "<missing>") {
        QFile out(f.source());
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    QVERIFY(!canRescue(f.source()));
    const RescueResult r = rescueRosters(f.source(), f.target());
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains(QDir::toNativeSeparators(f.source())), qPrintable(r.error));
    QVERIFY(!QFile::exists(f.target()));
}

void TestRescue::rescueName_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("expected");
    QTest::newRow("free") << QStringLiteral("team1.tvm") << QStringList()
                          << QStringLiteral("team1-rescued.tvm");
    QTest::newRow("first taken") << QStringLiteral("team1.tvm")
                                 << QStringList{QStringLiteral("team1-rescued.tvm")}
                                 << QStringLiteral("team1-rescued2.tvm");
    QTest::newRow("two taken") << QStringLiteral(
        "team1.tvm") << QStringList{QStringLiteral("team1-rescued.tvm"), QStringLiteral("team1-rescued2.tvm")}
                               << QStringLiteral("team1-rescued3.tvm");
    QTest::newRow("gap before") << QStringLiteral("team1.tvm")
                                << QStringList{QStringLiteral("team1-rescued2.tvm")}
                                << QStringLiteral("team1-rescued.tvm");
    QTest::newRow("taken by a folder")
        << QStringLiteral("team1.tvm") << QStringList{QStringLiteral("team1-rescued.tvm/")}
        << QStringLiteral("team1-rescued2.tvm");
    QTest::newRow("dots in the name")
        << QStringLiteral("club.2024.tvm") << QStringList() << QStringLiteral("club.2024-rescued.tvm");
    QTest::newRow("another suffix") << QStringLiteral("team1.bak")
                                    << QStringList{QStringLiteral("team1-rescued.tvm")}
                                    << QStringLiteral("team1-rescued2.tvm");
}

void TestRescue::rescueName()
{
    QFETCH(QString, source);
    QFETCH(QStringList, taken);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QDir folder(dir.path());
    for (const QString &name : taken) {
        if (name.endsWith(QLatin1Char('/'))) {
            QVERIFY(folder.mkdir(name.chopped(1)));
        } else {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }
    QCOMPARE(tvm::rescueName(dir.filePath(source)), dir.filePath(expected));
}

void TestRescue::existingTargetIsRefused()
{
    Fixture f;
    f.build(3);
    // A file of its own, and a link that points nowhere: either name is someone's.
    const QString link = f.dir.filePath(QStringLiteral("link.tvm"));
    QVERIFY(QFile::link(f.dir.filePath(QStringLiteral("nowhere.tvm")), link));
    QFile other(f.target());
    QVERIFY(other.open(QIODevice::WriteOnly));
    QCOMPARE(other.write("not to be touched"), qint64(17));
    other.close();

    for (const QString &target : {f.target(), link}) {
        const RescueResult r = rescueRosters(f.source(), target);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(QStringLiteral("already exists")), qPrintable(r.error));
    }
    QCOMPARE(contentOf(f.target()), QByteArray("not to be touched"));
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(!QFile::exists(f.dir.filePath(QStringLiteral("nowhere.tvm"))));
}

void TestRescue::failedWriteLeavesNoTarget()
{
    // Every disk call the rescue makes in the target's folder, failed in turn: the rescue
    // either makes the whole file or leaves nothing there.
    Fixture f;
    f.build(6);
    const QList<QByteArray> rosters = f.readableRosters();
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("rescued.tvm"));
    tvm_test::FaultVfs vfs;
    vfs.watch(out.path());
    int n = 1;
    for (;; ++n) {
        vfs.reset();
        vfs.failAt(n, tvm_test::FaultVfs::Fault::DiskFull);
        const RescueResult r = rescueRosters(f.source(), target);
        const bool fired = vfs.faultFired();
        vfs.reset();
        if (r.ok) {
            QCOMPARE(r.saved, 6);
            QCOMPARE(f.rostersOf(target), rosters);
            QVERIFY(QFile::remove(target));
        } else {
            QVERIFY2(fired, qPrintable(r.error));
            QVERIFY2(r.error.contains(QDir::toNativeSeparators(target)), qPrintable(r.error));
            QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                     QStringList());
        }
        if (!fired)
            break;
    }
    QVERIFY2(n > 10, "the rescue should make many disk calls on the target");
}

QTEST_GUILESS_MAIN(TestRescue)
#include "tst_rescue.moc"
