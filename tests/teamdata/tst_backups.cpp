// Daily copies and moved-aside files, against real team files in temporary folders, looked at
// with plain SQLite and byte for byte.
#include "core/ErrorState.h"
#include "support/TeamFileBuilder.h"
#include "teamdata/Backups.h"
#include "teamdata/RosterRecord.h"
#include "teamdata/TeamFile.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <optional>

#include <sys/stat.h>

using namespace tvm;

namespace {

// One value of the first row of sql on the file at path, read through a connection of its own.
QByteArray query(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *s = nullptr;
    QByteArray v;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        v = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)), sqlite3_column_bytes(s, 0));
    sqlite3_finalize(s);
    sqlite3_close_v2(db);
    return v;
}

// Every row, every column, in position order.
QByteArray rows(const QString &path)
{
    return query(path,
                 "SELECT group_concat(r, '|') FROM (SELECT POSITION || ':' || hex(RECORD) || ':' || DELETED "
                 "|| ':' || CREATEDDATE || ':' || COURSE || ':' || DATE || ':' || COURSEKEY AS r "
                 "FROM ORVANDE ORDER BY POSITION)");
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Every file under folder (hidden ones too, where a temporary copy would hide), relative.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

struct Fixture
{
    QTemporaryDir dir;
    ErrorState error;
    RosterRecord record{};
    TeamFile file{error, record};
    Backups backups{dir.filePath(QStringLiteral("backups"))};

    Fixture() { file.setName(teamPath()); }
    QString teamPath() const { return dir.filePath(QStringLiteral("team1.tvm")); }
    QString copyFor(int year, int month, int day, const QString &nth = QString()) const
    {
        return backups.folder()
               + QStringLiteral("/team1-%1-%2%3.tvm")
                     .arg(Backups::pathTag(teamPath()), QDate(year, month, day).toString(Qt::ISODate), nth);
    }

    // Roster i of a name, with a full grid so that the rosters span pages.
    static tvm_test::RosterContents roster(const char *name, int i)
    {
        tvm_test::RosterContents r;
        r.name = QLatin1String(name) + QLatin1Char(' ') + QString::number(i);
        r.date = QString::number(80000 + i);
        r.players.resize(tvm_test::kGridCells);
        for (int row = 1; row <= tvm_test::kGridRows; ++row)
            for (int game = 1; game <= tvm_test::kGridGames; ++game)
                r.players[tvm_test::gridIndex(row, game)] = QStringLiteral("Player %1").arg(row * 10 + game);
        return r;
    }
    // A team file with its header and `count` rosters, left closed.
    void make(int count)
    {
        tvm_test::TeamFileBuilder builder(teamPath());
        for (int i = 0; i < count; ++i)
            builder.add(roster("Varsity", i));
        QVERIFY(builder.write());
    }
    // Rosters added to the open file, as the program adds them.
    void add(int count, const char *name)
    {
        for (int i = 0; i < count; ++i) {
            record = tvm_test::rosterRecord(roster(name, i));
            QVERIFY(file.add());
        }
    }
};

}  // namespace

class TestBackups : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstWriteOfDayCopiesCommittedRecords();
    void oneCopyPerDay();
    void keepsTheNewestTen();
    void failureLeavesNoFile_data();
    void failureLeavesNoFile();
    void moveAside_data();
    void moveAside();
    void teamFilesOfOneNameKeepCopiesApart();
    void earlierCopiesStayAndAreNotCounted();
    void todaysNameTaken_data();
    void todaysNameTaken();
    void everyNameOfTheDayTaken();
};

// The program holds the file open read/write with writing denied to others and is in the
// middle of a transaction: the copy still comes, whole, with the committed rosters only.
void TestBackups::firstWriteOfDayCopiesCommittedRecords()
{
    Fixture f;
    f.make(40);
    const QByteArray committed = rows(f.teamPath());
    QVERIFY(committed.count('|') == 40);

    QVERIFY(f.file.open());
    Transaction t(f.file);
    QVERIFY(t.begun());
    f.add(3, "Uncommitted");
    const Backups::Result r = f.backups.beforeWrite(f.teamPath(), QDate(2024, 3, 5));
    QVERIFY2(r.ok, qPrintable(r.error));
    QVERIFY(r.made);
    QCOMPARE(r.path, f.copyFor(2024, 3, 5));
    // The copy left no lock behind that would stop the program's own commit.
    QVERIFY(t.commit());
    f.file.close();
    QCOMPARE(rows(f.teamPath()).count('|'), 43);

    QCOMPARE(rows(r.path), committed);
    QCOMPARE(query(r.path, "PRAGMA integrity_check"), QByteArray("ok"));
    QCOMPARE(query(r.path, "PRAGMA application_id"), QByteArray("1414942001"));
    QCOMPARE(query(r.path, "PRAGMA page_size"), QByteArray("8192"));
    // The program itself takes the copy for a team file, keys and all.
    ErrorState error;
    RosterRecord buffer{};
    TeamFile copy(error, buffer);
    copy.setName(r.path);
    QVERIFY(copy.open(OpenMode::ReadOnly | OpenMode::DenyNone));
    copy.close();
    // Nothing beside it: no temporary file, no journal.
    QCOMPARE(filesUnder(f.backups.folder()), QStringList{QFileInfo(r.path).fileName()});
}

// Later writes of the same day leave the morning's copy alone; the next day gets its own.
void TestBackups::oneCopyPerDay()
{
    Fixture f;
    f.make(2);
    QVERIFY(f.backups.beforeWrite(f.teamPath(), QDate(2024, 3, 5)).made);
    const QByteArray morning = contents(f.copyFor(2024, 3, 5));

    QVERIFY(f.file.open());
    f.add(1, "Later");
    f.file.close();
    const Backups::Result again = f.backups.beforeWrite(f.teamPath(), QDate(2024, 3, 5));
    QVERIFY(again.ok);
    QVERIFY(!again.made);
    QCOMPARE(again.path, f.copyFor(2024, 3, 5));
    QCOMPARE(contents(f.copyFor(2024, 3, 5)), morning);

    const Backups::Result next = f.backups.beforeWrite(f.teamPath(), QDate(2024, 3, 6));
    QVERIFY(next.made);
    QCOMPARE(rows(next.path), rows(f.teamPath()));
    QCOMPARE(f.backups.copiesOf(f.teamPath()), (QStringList{f.copyFor(2024, 3, 6), f.copyFor(2024, 3, 5)}));
}

// Twelve days of writes keep days 3 to 12; files of other team files whose names start
// alike, and moved-aside files, are not counted and not removed.
void TestBackups::keepsTheNewestTen()
{
    Fixture f;
    f.make(1);
    QVERIFY(QDir().mkpath(f.backups.folder()));
    const QStringList bystanders{
        QStringLiteral("team10-2024-01-01.tvm"), QStringLiteral("team1-a-2024-01-01.tvm"),
        QStringLiteral("team1-2024-01-01-101500-replaced.tvm"), QStringLiteral("Team1-2024-01-01.tvm")};
    for (const QString &name : bystanders)
        write(f.backups.folder() + QLatin1Char('/') + name, name.toUtf8());

    for (int day = 1; day <= 12; ++day) {
        const Backups::Result r = f.backups.beforeWrite(f.teamPath(), QDate(2024, 2, day));
        QVERIFY2(r.ok && r.made, qPrintable(r.error));
    }
    QStringList expected;
    for (int day = 12; day >= 3; --day)
        expected << f.copyFor(2024, 2, day);
    QCOMPARE(f.backups.copiesOf(f.teamPath()), expected);
    for (const QString &name : bystanders)
        QCOMPARE(contents(f.backups.folder() + QLatin1Char('/') + name), name.toUtf8());
}

void TestBackups::failureLeavesNoFile_data()
{
    QTest::addColumn<QString>("folder");        // relative to the temporary folder
    QTest::addColumn<QByteArray>("teamFile");   // empty: a real team file
    QTest::addColumn<bool>("writerHoldsLock");  // another program is committing the whole time
    QTest::addColumn<QString>("errorPart");

    QTest::newRow("folder is a file")
        << QStringLiteral("taken") << QByteArray() << false << QStringLiteral("backup folder");
    QTest::newRow("folder inside a file")
        << QStringLiteral("taken/backups") << QByteArray() << false << QStringLiteral("backup folder");
    QTest::newRow("not a database") << QStringLiteral("backups") << QByteArray(8192, 'x') << false
                                    << QStringLiteral("team1.tvm");
    QTest::newRow("file locked") << QStringLiteral("backups") << QByteArray() << true
                                 << QStringLiteral("team1.tvm");
}

void TestBackups::failureLeavesNoFile()
{
    QFETCH(QString, folder);
    QFETCH(QByteArray, teamFile);
    QFETCH(bool, writerHoldsLock);
    QFETCH(QString, errorPart);

    Fixture f;
    if (teamFile.isEmpty())
        f.make(3);
    else
        write(f.teamPath(), teamFile);
    write(f.dir.filePath(QStringLiteral("taken")), "a file, not a folder");
    QVERIFY(QDir().mkpath(f.dir.filePath(QStringLiteral("backups"))));
    sqlite3 *writer = nullptr;
    if (writerHoldsLock) {
        // An exclusive lock held on, as a writer in the middle of its commit holds it.
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(f.teamPath()).constData(), &writer, SQLITE_OPEN_READWRITE,
                                 nullptr),
                 SQLITE_OK);
        QCOMPARE(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    const QStringList before = filesUnder(f.dir.path());
    const QByteArray team = contents(f.teamPath());

    Backups backups(f.dir.filePath(folder));
    const Backups::Result r = backups.beforeWrite(f.teamPath(), QDate(2024, 3, 5));
    sqlite3_close_v2(writer);
    QVERIFY(!r.ok);
    QVERIFY(!r.made);
    QVERIFY2(r.error.contains(errorPart), qPrintable(r.error));
    // The coach's words end in the system's reason.
    QVERIFY2(r.error.section(QStringLiteral(": "), -1).size() > 3, qPrintable(r.error));
    QCOMPARE(filesUnder(f.dir.path()), before);
    QCOMPARE(contents(f.teamPath()), team);
    QVERIFY(!QFileInfo::exists(r.path));
}

void TestBackups::moveAside_data()
{
    QTest::addColumn<QStringList>("taken");  // names already in the backup folder
    QTest::addColumn<bool>("withJournal");
    QTest::addColumn<bool>("acrossFileSystems");
    QTest::addColumn<QString>("expected");

    const QString stem = QStringLiteral("team1-2024-03-05-143007");
    const QString first = stem + QStringLiteral("-replaced.tvm");
    const QString second = stem + QStringLiteral("-2-replaced.tvm");
    QTest::newRow("free") << QStringList() << false << false << first;
    QTest::newRow("with journal") << QStringList() << true << false << first;
    QTest::newRow("taken") << QStringList{first} << false << false << second;
    QTest::newRow("taken twice") << QStringList{first, second} << true << false
                                 << stem + QStringLiteral("-3-replaced.tvm");
    // A stray journal would be rolled into a file moved in under its name.
    QTest::newRow("journal without file")
        << QStringList{first + QStringLiteral("-journal")} << false << false << second;
    QTest::newRow("across file systems") << QStringList() << true << true << first;
}

void TestBackups::moveAside()
{
    QFETCH(QStringList, taken);
    QFETCH(bool, withJournal);
    QFETCH(bool, acrossFileSystems);
    QFETCH(QString, expected);

    Fixture f;
    f.make(5);
    // Where the temporary folder and /dev/shm (tmpfs) lie on different file systems,
    // rename() answers EXDEV and the copy path runs; elsewhere the row is skipped.
    std::optional<QTemporaryDir> elsewhere;
    QString folder = f.backups.folder();
    if (acrossFileSystems) {
        struct stat a
        {
        };
        struct stat b
        {
        };
        if (::stat("/dev/shm", &b) != 0 || ::stat(QFile::encodeName(f.dir.path()).constData(), &a) != 0
            || a.st_dev == b.st_dev)
            QSKIP("no second file system at /dev/shm");
        elsewhere.emplace(QStringLiteral("/dev/shm/tst_backups-XXXXXX"));
        QVERIFY(elsewhere->isValid());
        folder = elsewhere->filePath(QStringLiteral("backups"));
    }
    Backups backups(folder);
    QVERIFY(QDir().mkpath(folder));
    for (const QString &name : taken)
        write(folder + QLatin1Char('/') + name, name.toUtf8());
    const QString journal = f.teamPath() + QStringLiteral("-journal");
    const QByteArray journalBytes(512 * 3 + 17, '\xd9');
    if (withJournal)
        write(journal, journalBytes);
    const QByteArray original = contents(f.teamPath());

    const Backups::Result r = backups.moveAside(f.teamPath(), QDateTime(QDate(2024, 3, 5), QTime(14, 30, 7)));
    QVERIFY2(r.ok, qPrintable(r.error));
    QVERIFY(r.made);
    QCOMPARE(r.path, folder + QLatin1Char('/') + expected);
    QVERIFY(!QFileInfo::exists(f.teamPath()));
    QVERIFY(!QFileInfo::exists(journal));
    QCOMPARE(contents(r.path), original);
    QCOMPARE(QFileInfo::exists(r.path + QStringLiteral("-journal")), withJournal);
    if (withJournal)
        QCOMPARE(contents(r.path + QStringLiteral("-journal")), journalBytes);
    for (const QString &name : taken)
        QCOMPARE(contents(folder + QLatin1Char('/') + name), name.toUtf8());
    // Only the moved file (and its journal) came into the folder: no temporary copy stayed.
    QCOMPARE(filesUnder(folder).size(), taken.size() + 1 + (withJournal ? 1 : 0));
}

// varsity/team1.tvm and jv/team1.tvm: each gets its own copy on the same day, under a name
// that starts with the base name, and keeps its own ten. The same file through a link is
// one file and gets no second copy.
void TestBackups::teamFilesOfOneNameKeepCopiesApart()
{
    QTemporaryDir dir;
    const QString varsity = dir.filePath(QStringLiteral("varsity/team1.tvm"));
    const QString jv = dir.filePath(QStringLiteral("jv/team1.tvm"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("varsity"))));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("jv"))));
    QVERIFY(tvm_test::TeamFileBuilder(varsity).add(Fixture::roster("Varsity", 1)).write());
    QVERIFY(
        tvm_test::TeamFileBuilder(jv).add(Fixture::roster("JV", 1)).add(Fixture::roster("JV", 2)).write());
    Backups backups(dir.filePath(QStringLiteral("backups")));

    QVERIFY(Backups::pathTag(varsity) != Backups::pathTag(jv));
    const Backups::Result first = backups.beforeWrite(varsity, QDate(2024, 3, 5));
    const Backups::Result second = backups.beforeWrite(jv, QDate(2024, 3, 5));
    QVERIFY2(first.ok && first.made, qPrintable(first.error));
    QVERIFY2(second.ok && second.made, qPrintable(second.error));
    QVERIFY(first.path != second.path);
    for (const QString &copy : {first.path, second.path})
        QVERIFY2(QFileInfo(copy).fileName().startsWith(QStringLiteral("team1-")), qPrintable(copy));
    QCOMPARE(rows(first.path), rows(varsity));
    QCOMPARE(rows(second.path), rows(jv));
    QCOMPARE(backups.copiesOf(varsity), QStringList{first.path});
    QCOMPARE(backups.copiesOf(jv), QStringList{second.path});

    // Ten days of JV writes prune JV's copies only.
    for (int day = 6; day <= 16; ++day)
        QVERIFY(backups.beforeWrite(jv, QDate(2024, 3, day)).made);
    QCOMPARE(backups.copiesOf(jv).size(), 10);
    QCOMPARE(backups.copiesOf(varsity), QStringList{first.path});

    const QString link = dir.filePath(QStringLiteral("varsity-link.tvm"));
    QVERIFY(QFile::link(varsity, link));
    QCOMPARE(Backups::pathTag(link), Backups::pathTag(varsity));
    const Backups::Result throughLink = backups.beforeWrite(link, QDate(2024, 3, 5));
    QVERIFY(throughLink.ok);
    QVERIFY(!throughLink.made);
    QCOMPARE(throughLink.path, first.path);
}

// Copies earlier versions named by the base name alone cannot be told apart by the team file
// they came from: they are neither counted among a file's ten nor ever removed.
void TestBackups::earlierCopiesStayAndAreNotCounted()
{
    Fixture f;
    f.make(2);
    QVERIFY(QDir().mkpath(f.backups.folder()));
    QStringList earlier;
    for (int day = 1; day <= 12; ++day) {
        const QString name = f.backups.folder()
                             + QStringLiteral("/team1-%1.tvm").arg(QDate(2024, 1, day).toString(Qt::ISODate));
        QVERIFY(QFile::copy(f.teamPath(), name));
        earlier << name;
    }
    // Even today's date under the old name is no copy of today's.
    const QString todayOld = f.backups.folder() + QStringLiteral("/team1-2024-02-05.tvm");
    QVERIFY(QFile::copy(f.teamPath(), todayOld));
    earlier << todayOld;
    QVERIFY(QFileInfo::exists(earlier.front()));
    const QByteArray earlierBytes = contents(earlier.front());

    for (int day = 1; day <= 11; ++day)
        QVERIFY(f.backups.beforeWrite(f.teamPath(), QDate(2024, 2, day)).made);
    QCOMPARE(f.backups.copiesOf(f.teamPath()).size(), 10);
    QVERIFY(!f.backups.copiesOf(f.teamPath()).contains(todayOld));
    for (const QString &name : earlier)
        QVERIFY2(QFileInfo(name).isFile(), qPrintable(name));
    QCOMPARE(contents(earlier.front()), earlierBytes);
}

void TestBackups::todaysNameTaken_data()
{
    QTest::addColumn<QString>("kind");      // what stands under today's first name
    QTest::addColumn<bool>("secondTaken");  // and under its -2 as well
    QTest::addColumn<QString>("expected");  // the copy's suffix

    QTest::newRow("folder") << QStringLiteral("folder") << false << QStringLiteral("-2");
    QTest::newRow("link to a team file") << QStringLiteral("link") << false << QStringLiteral("-2");
    QTest::newRow("dangling link") << QStringLiteral("dangling") << false << QStringLiteral("-2");
    QTest::newRow("a file of another kind") << QStringLiteral("text") << false << QStringLiteral("-2");
    QTest::newRow("a journal without its file") << QStringLiteral("journal") << false << QStringLiteral("-2");
    QTest::newRow("folder, then a folder at -2") << QStringLiteral("folder") << true << QStringLiteral("-3");
}

// Whatever has today's name and is not a copy of ours stays as it is; the copy takes the
// next free name, and the rest of the day's writes find it there.
void TestBackups::todaysNameTaken()
{
    QFETCH(QString, kind);
    QFETCH(bool, secondTaken);
    QFETCH(QString, expected);

    Fixture f;
    f.make(3);
    QVERIFY(QDir().mkpath(f.backups.folder()));
    const QString first = f.copyFor(2024, 3, 5);
    const QString other = f.dir.filePath(QStringLiteral("other.tvm"));
    QVERIFY(tvm_test::TeamFileBuilder(other).add(Fixture::roster("Other", 1)).write());
    const QByteArray otherBytes = contents(other);
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(first));
    else if (kind == QLatin1String("link"))
        QVERIFY(QFile::link(other, first));
    else if (kind == QLatin1String("dangling"))
        QVERIFY(QFile::link(f.dir.filePath(QStringLiteral("nothing.tvm")), first));
    else if (kind == QLatin1String("text"))
        write(first, "the coach's notes");
    else
        write(first + QStringLiteral("-journal"), QByteArray(512, '\xd9'));
    if (secondTaken)
        QVERIFY(QDir().mkpath(f.copyFor(2024, 3, 5, QStringLiteral("-2"))));
    const QStringList before = filesUnder(f.dir.path());

    const Backups::Result r = f.backups.beforeWrite(f.teamPath(), QDate(2024, 3, 5));
    QVERIFY2(r.ok && r.made, qPrintable(r.error));
    QCOMPARE(r.path, f.copyFor(2024, 3, 5, expected));
    QCOMPARE(rows(r.path), rows(f.teamPath()));
    QCOMPARE(f.backups.copiesOf(f.teamPath()), QStringList{r.path});
    // Only the copy came; what stood there is as it was.
    QStringList after = filesUnder(f.dir.path());
    after.removeOne(QDir(f.dir.path()).relativeFilePath(r.path));
    QCOMPARE(after, before);
    if (kind == QLatin1String("folder"))
        QVERIFY(QFileInfo(first).isDir());
    if (kind == QLatin1String("link") || kind == QLatin1String("dangling"))
        QVERIFY(QFileInfo(first).isSymLink());
    if (kind == QLatin1String("text"))
        QCOMPARE(contents(first), QByteArray("the coach's notes"));
    QCOMPARE(contents(other), otherBytes);

    const Backups::Result again = f.backups.beforeWrite(f.teamPath(), QDate(2024, 3, 5));
    QVERIFY(again.ok);
    QVERIFY(!again.made);
    QCOMPARE(again.path, r.path);
}

// With every name of the day taken there is no copy and the failure says so; nothing is left.
void TestBackups::everyNameOfTheDayTaken()
{
    Fixture f;
    f.make(1);
    QVERIFY(QDir().mkpath(f.copyFor(2024, 3, 5)));
    for (int n = 2; n <= 99; ++n)
        QVERIFY(QDir().mkpath(f.copyFor(2024, 3, 5, QStringLiteral("-%1").arg(n))));
    const QStringList before = filesUnder(f.dir.path());

    const Backups::Result r = f.backups.beforeWrite(f.teamPath(), QDate(2024, 3, 5));
    QVERIFY(!r.ok);
    QVERIFY(!r.made);
    QVERIFY2(r.error.contains(QStringLiteral("taken")), qPrintable(r.error));
    QVERIFY2(r.error.contains(QStringLiteral("team1.tvm")), qPrintable(r.error));
    QCOMPARE(filesUnder(f.dir.path()), before);
}

QTEST_GUILESS_MAIN(TestBackups)
#include "tst_backups.moc"
