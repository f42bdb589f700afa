// The rescue of damaged and foreign team files, against files made by the real file layer and
// then damaged or altered here with plain SQL or by overwriting their pages.
#include "core/ErrorState.h"
#include "core/SqliteHandles.h"
#include "support/FaultVfs.h"
#include "support/TeamFileBuilder.h"
#include "teamdata/Rescue.h"
#include "teamdata/TeamFile.h"
#include "teamdata/TeamRecord.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <map>

using namespace tvm;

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

QByteArray bytesOf(const TeamRecord &r)
{
    return QByteArray(reinterpret_cast<const char *>(r.bytes()), sizeof r);
}

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Roster i: distinct in its keys and beyond them, every seventh one deleted.
TeamRecord roster(int i)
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
    TeamRecord r = tvm_test::rosterRecord(contents);
    // Fields no window shows, so that the rescue is seen to keep every byte.
    r.MONEY.set(static_cast<std::int16_t>(i));
    for (int h = 0; h < 18; ++h)
        r.GREEN[h] = static_cast<std::uint8_t>(i * 3 + h);
    return r;
}

struct Fixture
{
    QTemporaryDir dir;
    ErrorState error;
    TeamRecord GLF{};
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
        TeamFile file(error, GLF);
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
            out.append(bytesOf(GLF));
        QTest::qVerify(step.endOfFile(), "scan to the end", qPrintable(QString::number(step.code())),
                       __FILE__, __LINE__);
        file.close();
        if (!out.isEmpty())
            out.removeFirst();
        return out;
    }

    // A new file as sound as one the program made: SQLite's check and the program's own open.
    void verifySound(const QString &path)
    {
        QCOMPARE(Sql(path, SQLITE_OPEN_READONLY).value("PRAGMA integrity_check"), QByteArray("ok"));
        TeamFile file(error, GLF);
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
    void hotJournalIsLeftAsItIs();
    void foreignLayoutGivesEveryRoster_data();
    void foreignLayoutGivesEveryRoster();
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

void TestRescue::hotJournalIsLeftAsItIs()
{
    // A save cut off mid-way: the file with some pages of the save written and the journal
    // beside it that would roll them back.
    Fixture f;
    f.build(30);
    const QString crashed = f.dir.filePath(QStringLiteral("crashed.tvm"));
    {
        Sql writer(f.source());
        QCOMPARE(writer.exec(
                     "PRAGMA cache_size = 1; BEGIN; UPDATE ORVANDE SET RECORD = zeroblob(3923), MONEY = 0"),
                 SQLITE_OK);
        QVERIFY(QFile::copy(f.source(), crashed));
        QVERIFY(QFile::copy(f.source() + QStringLiteral("-journal"), crashed + QStringLiteral("-journal")));
        QCOMPARE(writer.exec("ROLLBACK"), SQLITE_OK);
    }
    QVERIFY(contentOf(crashed) != contentOf(f.source()));
    const QByteArray file = contentOf(crashed);
    const QByteArray journal = contentOf(crashed + QStringLiteral("-journal"));

    QVERIFY(canRescue(crashed));
    const RescueResult r = rescueRosters(crashed, f.target());
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.saved + r.unreadable, 30);
    f.verifySound(f.target());
    // The file is read as it lies, so some rosters come out as the half-done save left them.
    QCOMPARE(f.rostersOf(f.target()).size(), r.saved);

    QCOMPARE(contentOf(crashed), file);
    QCOMPARE(contentOf(crashed + QStringLiteral("-journal")), journal);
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
    // Without the column the file layer has nowhere to keep MONEY; the rescued file gets it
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
        TeamFile file(f.error, f.GLF);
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
    // Key columns come from the records, as the file layer computes them: MONEY of roster i is i.
    QCOMPARE(Sql(f.target(), SQLITE_OPEN_READONLY).value("SELECT CAST(sum(MONEY) AS TEXT) FROM ORVANDE"),
             QByteArray("78"));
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
