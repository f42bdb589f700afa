// The team file's roster table through the file layer, against team files built here with plain SQL
// in the documented schema, and shared with a second process.
#include "core/ErrorState.h"
#include "support/TeamFileBuilder.h"
#include "teamdata/DayNumber.h"
#include "teamdata/RosterRecord.h"
#include "teamdata/TeamFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <cstring>
#include <functional>

using namespace tvm;

namespace {

// The schema as the README documents it, written out by hand.
const char *const schemaSql = R"(
PRAGMA application_id = 1414942001;
PRAGMA user_version = 1;
CREATE TABLE ORVANDE (
  POSITION INTEGER PRIMARY KEY,
  RECORD BLOB NOT NULL CHECK (length(RECORD) = 3923),
  DELETED INTEGER NOT NULL, CREATEDDATE INTEGER NOT NULL, CREATEDTIME INTEGER NOT NULL,
  COURSEKEY TEXT NOT NULL, SCOREKEY TEXT NOT NULL, DATE TEXT NOT NULL, SLOPE INTEGER NOT NULL,
  COURSE TEXT NOT NULL, SCORE TEXT NOT NULL, COURSERATING REAL NOT NULL,
  PUTTS INTEGER NOT NULL, MONEY INTEGER NOT NULL);
CREATE INDEX CREATEDKEY ON ORVANDE(CREATEDDATE, CREATEDTIME, DELETED);
CREATE INDEX DELETEKEY ON ORVANDE(DELETED) WHERE DELETED <> 0;
CREATE INDEX COURSEKEYKEY ON ORVANDE(COURSEKEY COLLATE NOCASE) WHERE COURSEKEY <> '';
CREATE INDEX SCOREKEYKEY ON ORVANDE(SCOREKEY COLLATE NOCASE) WHERE SCOREKEY <> '';
CREATE INDEX DATEKEYKEY ON ORVANDE(DATE COLLATE NOCASE) WHERE DATE <> '';
CREATE INDEX SLOPEKEY ON ORVANDE(SLOPE) WHERE SLOPE <> 0;
CREATE INDEX COURSESHORTKEY ON ORVANDE(COURSE COLLATE NOCASE) WHERE COURSE <> '';
CREATE INDEX SCORESHORTKEY ON ORVANDE(SCORE COLLATE NOCASE) WHERE SCORE <> '';
CREATE INDEX COARSERATINGKEY ON ORVANDE(COURSERATING) WHERE COURSERATING <> 0;
CREATE INDEX PUTTSKEY ON ORVANDE(PUTTS) WHERE PUTTS <> 0;
CREATE INDEX MONEYKEY ON ORVANDE(MONEY) WHERE MONEY <> 0;
)";

// A bare SQLite connection that bypasses TeamFile, so that what one writes the other has to read.
// The handle lives as long as the object; the tests use scope to end the connection where that
// matters.
struct Sql
{
    sqlite3 *db = nullptr;
    // The default flags create the file when it is not there. Tests that just look at a finished
    // file pass SQLITE_OPEN_READONLY, so that looking can neither create nor change it.
    explicit Sql(const QString &path, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    }
    ~Sql() { sqlite3_close_v2(db); }
    // Runs a whole script of statements separated by semicolons and stops at the first one that
    // fails, returning its code. SQLITE_OK therefore means that every statement went through.
    int exec(const char *sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    // Gives the first column of the first row as raw bytes, so it serves for text and for the
    // RECORD blob with its zero bytes alike. A query without a row gives an empty array, just as
    // an empty value does.
    QByteArray text(const char *sql, qint64 arg = 0)
    {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        // Many queries here have no "?"; binding index 1 in those would be a range error, so arg
        // is used just where the statement has a place for it.
        if (sqlite3_bind_parameter_count(s) > 0)
            sqlite3_bind_int64(s, 1, arg);
        QByteArray v;
        // The bytes belong to the statement and go with sqlite3_finalize, so they are copied into
        // v first. The length comes from SQLite because the data may contain zeros.
        if (sqlite3_step(s) == SQLITE_ROW)
            v = QByteArray(reinterpret_cast<const char *>(sqlite3_column_blob(s, 0)),
                           sqlite3_column_bytes(s, 0));
        sqlite3_finalize(s);
        return v;
    }
    // One row as the documented schema describes it, key columns derived here.
    int insert(qint64 position, const RosterRecord &r)
    {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(
            db,
            "INSERT INTO ORVANDE (POSITION, RECORD, DELETED, CREATEDDATE, CREATEDTIME, COURSEKEY, "
            "SCOREKEY, DATE, SLOPE, COURSE, SCORE, COURSERATING, PUTTS, MONEY) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            -1, &s, nullptr);
        // The index runs on through all the binds below, so their order has to follow the column
        // list of the INSERT. A column added in one place shifts every later value unless it is
        // added in the other too.
        int i = 1;
        sqlite3_bind_int64(s, i++, position);
        // The length has to be the 3923 that the CHECK on RECORD demands. SQLITE_STATIC makes no
        // copy, which is enough because r outlives the step and the finalize below.
        sqlite3_bind_blob(s, i++, r.bytes(), 3923, SQLITE_STATIC);
        sqlite3_bind_int(s, i++, r.deleted);
        sqlite3_bind_int(s, i++, r.createdDate.get());
        sqlite3_bind_int(s, i++, r.createdTime.get());
        const QByteArray texts[] = {r.nameScoreKey.get().toUtf8(), r.scoreNameKey.get().toUtf8(),
                                    r.date.get().toUtf8()};
        for (const auto &t : texts)
            sqlite3_bind_text(s, i++, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(s, i++, r.unusedSlope);
        const QByteArray more[] = {r.rosterName.get().toUtf8(), r.matchScore.get().toUtf8()};
        for (const auto &t : more)
            sqlite3_bind_text(s, i++, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        // The field counts tenths while the column holds a real number: 725 is stored as 72.5.
        sqlite3_bind_double(s, i++, double(r.unusedRating.scaled()) / 10.0);
        sqlite3_bind_int(s, i++, r.unusedPutts);
        sqlite3_bind_int(s, i++, r.unusedMoney.get());
        // The step's own result is what the caller compares: SQLITE_DONE for a stored row, a
        // constraint error for a position that is already taken. It is kept before the statement
        // is finalized.
        const int rc = sqlite3_step(s);
        sqlite3_finalize(s);
        return rc;
    }
};

// Builds a roster from a few values. The date is a day number written as digits, "72687" being 1
// January 2000, and blank means no date. The literals are read as Latin-1, so "\xE9" is one
// letter. The creation stamp is the same for all rosters, and keyColumnsFollowTheRecord expects
// exactly these two numbers in the columns.
RosterRecord roster(const char *name, const char *date, const char *score = "3-1", std::uint8_t deleted = 0)
{
    tvm_test::RosterContents r;
    r.name = QString::fromLatin1(name);
    r.date = QString::fromLatin1(date);
    r.score = QString::fromLatin1(score);
    r.deleted = deleted;
    r.createdDate = 80000;
    r.createdTime = 100;
    return tvm_test::rosterRecord(r);
}

QString helperProgram()
{
    // The environment variable names the helper when it is set and not empty; otherwise the helper
    // is looked for one directory above the test program.
    QString fromEnv = qEnvironmentVariable("TVM_TEST_HELPER");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../tvm_filehelper");
}

// A second process working on the file; "hold" and "lock" keep it until stop().
struct Helper
{
    QProcess p;
    // Returns the first line the helper prints. Failures come back as text too, so that a
    // comparison with "ready" shows in its message what went wrong.
    QByteArray start(const char *verb, const QString &path)
    {
        p.start(helperProgram(), {QString::fromLatin1(verb), path});
        if (!p.waitForStarted(5000))
            return "not started";
        // Waiting for the first output puts the two processes in order: the test goes on after the
        // helper has answered, not merely after it was launched.
        if (!p.waitForReadyRead(10000))
            return "no answer";
        return p.readLine().trimmed();
    }
    // Closing the write channel gives the helper the end of its standard input, which is the sign
    // to let go of the file. The exit code means something only once the process has finished,
    // hence the wait.
    int stop()
    {
        p.closeWriteChannel();
        p.waitForFinished(10000);
        return p.exitCode();
    }
    ~Helper()
    {
        // A failed check returns from the test before its own stop(). The helper is then ended
        // here, ahead of the Fixture, which the tests declare first and which removes the
        // directory.
        if (p.state() != QProcess::NotRunning)
            stop();
    }
};

// The order of the members matters. file is built from error and record, so both must exist before
// it, and the tests read its results from those two. Destruction runs the other way, so file goes
// before the temporary directory does.
struct Fixture
{
    QTemporaryDir dir;
    ErrorState error;
    RosterRecord record{};
    TeamFile file{error, record};
    // Sets the name and creates nothing. Until create(), buildWithSql() or a test's own code makes
    // the file, the path leads to no file, which the "missing" case of openErrors relies on.
    Fixture() { file.setName(path()); }
    QString path() const { return dir.filePath(QStringLiteral("team1.tvm")); }

    // A team file made with SQL only: the header, then rosters at the given positions.
    void buildWithSql(const std::vector<std::pair<qint64, RosterRecord>> &rows, const char *without = nullptr)
    {
        // The connection ends with this function, so a TeamFile opened afterwards does not find it
        // still on the file.
        Sql sql(path());
        QCOMPARE(sql.exec(schemaSql), SQLITE_OK);
        // Dropping one index from the full schema leaves a file that is complete except for that
        // key.
        if (without)
            QCOMPARE(sql.exec(QByteArray(QByteArray("DROP INDEX ") + without).constData()), SQLITE_OK);
        // clear() leaves blank texts and zero numbers, so every index with a WHERE clause passes
        // the header over. CREATEDKEY has no such clause and holds it. This is why the key scans
        // below do not list position 1.
        RosterRecord header;
        header.clear();
        header.createdDate.set(79000);
        // Times count hundredths of a second from 1 at midnight, so noon is 12 x 360000 + 1 =
        // 4320001.
        header.createdTime.set(4320001);
        header.changedDate.set(79000);
        header.changedTime.set(4320001);
        QCOMPARE(sql.insert(1, header), SQLITE_DONE);
        for (const auto &[pos, r] : rows)
            QCOMPARE(sql.insert(pos, r), SQLITE_DONE);
    }

    // The positions a scan meets from its start to its end; start() begins it (or goes on
    // with the running one) and must succeed.
    std::vector<qint64> positionsOf(const std::function<FileResult()> &start)
    {
        const FileResult started = start();
        // QCOMPARE returns without a value, which a function with a result cannot do. qCompare is
        // called directly instead, and a failure is recorded and gives an empty list.
        if (!QTest::qCompare(started.code(), 0, "start().code()", "0", __FILE__, __LINE__))
            return {};
        std::vector<qint64> seen;
        for (;;) {
            const FileResult step = file.next();
            // The scan has to end with NoRecord. Any other error fails the test here instead of
            // passing for a shorter list.
            if (!step) {
                if (!QTest::qCompare(step.code(), Error::NoRecord, "next().code()", "Error::NoRecord",
                                     __FILE__, __LINE__))
                    return {};
                break;
            }
            seen.push_back(file.position());
        }
        return seen;
    }
};

}  // namespace

// Qt Test runs the private slots as tests; a slot whose name ends in _data first fills the table
// for the test of that name. Each test makes its own Fixture and so its own directory, and none
// depends on a file left by another.
class TestTeamFile final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sqlBuiltFileReadsInPhysicalAndKeyOrder();
    void recordKeepsEveryByte();
    void keyColumnsFollowTheRecord();
    void createdFileHasTheDocumentedSchema();
    void openErrors_data();
    void openErrors();
    void missingKeyIsRebuilt();
    void heldByAnotherProcess();
    void otherProcessRefusedWhileWeHoldIt();
    void lockHeldByAnotherProcess();
    void killedWriterLosesNothingCommitted_data();
    void killedWriterLosesNothingCommitted();
};

void TestTeamFile::sqlBuiltFileReadsInPhysicalAndKeyOrder()
{
    Fixture f;
    // The rows go in as 7, 4, 12, 2, 9, so that insertion order cannot pass for position order.
    // The names differ in case, roster 4 has no date, and roster 9 alone has the deleted flag and
    // a blank score. Its score key " - JV" starts with a blank and so sorts before "2-3 - Varsity"
    // and the keys that start with "3-1".
    f.buildWithSql({{7, roster("Varsity", "72687")},
                    {4, roster("jv", "")},
                    {12, roster("varsity", "100")},
                    {2, roster("Varsity", "72687", "2-3")},
                    {9, roster("JV", "72687", "", 1)}});
    QVERIFY(f.file.open());
    // Five rosters and the header. The flagged roster 9 counts as well, since the flag marks a
    // record without taking it out of the file.
    QCOMPARE(f.file.records(), 6);

    // Physical order is position order; the header comes first.
    QVERIFY(f.file.set());
    QVERIFY(f.file.next());
    QCOMPARE(f.file.position(), 1);
    QCOMPARE(f.record.deleted, 0);
    QVERIFY(f.record.rosterName.isBlank());
    QCOMPARE(f.record.createdDate.get(), 79000);
    // The empty start succeeds without touching the scan, so positionsOf goes on where next()
    // stopped. The header at 1 has been read already and is missing from the list.
    QCOMPARE(f.positionsOf([] { return FileResult(); }), (std::vector<qint64>{2, 4, 7, 9, 12}));

    // The date key compares digit strings, leaves blank dates out (the header, the jv
    // roster), and keeps equal dates in position order.
    QCOMPARE(f.positionsOf([&] { return f.file.setKey("DATEKEYKEY"); }), (std::vector<qint64>{12, 2, 7, 9}));
    // The report's view: the date key filtered on one date.
    QCOMPARE(
        f.positionsOf([&] { return f.file.setKeyFilter("DATEKEYKEY", "DATE", QStringLiteral("72687")); }),
        (std::vector<qint64>{2, 7, 9}));
    // Roster names: case ignored, duplicates by position.
    QCOMPARE(f.positionsOf([&] { return f.file.setKey("COURSESHORTKEY"); }),
             (std::vector<qint64>{4, 9, 2, 7, 12}));
    // Only records with the flag set are in the deleted key.
    QCOMPARE(f.positionsOf([&] { return f.file.setKey("DELETEKEY"); }), (std::vector<qint64>{9}));
    // "score - name": the blank score of the JV roster puts it first.
    QCOMPARE(f.positionsOf([&] { return f.file.setKey("SCOREKEYKEY"); }),
             (std::vector<qint64>{9, 2, 4, 7, 12}));
}

void TestTeamFile::recordKeepsEveryByte()
{
    Fixture f;
    QVERIFY(f.file.create());
    QVERIFY(f.file.open());
    RosterRecord original;
    // The step of 13 has no factor in common with 256, so each run of 256 bytes holds every byte
    // value once: 7, 20, 33 and so on. Zeros, blanks and bytes that make no sense in a text or
    // number field all get stored.
    for (int i = 0; i < 3923; ++i)
        original.bytes()[i] = static_cast<std::uint8_t>((i * 13 + 7) % 256);
    f.record = original;
    // add() has to store the record as it stands. Were it to recompose the key texts or tidy a
    // field inside the record, the comparisons below would fail.
    QVERIFY(f.file.add());
    const qint64 pos = f.file.position();
    f.file.close();
    QVERIFY(f.file.open());
    // Wipes what add() left in the buffer; otherwise a get() that loaded nothing would still
    // compare equal.
    std::memset(&f.record, 0, sizeof f.record);
    QVERIFY(f.file.get(pos));
    QCOMPARE(std::memcmp(&f.record, &original, sizeof original), 0);
    f.file.close();
    Sql sql(f.path(), SQLITE_OPEN_READONLY);
    // Reading the blob with plain SQL shows that the bytes in the file are the record itself, and
    // not some other form that add() and get() merely agree on.
    QCOMPARE(sql.text("SELECT RECORD FROM ORVANDE WHERE POSITION = ?", pos),
             QByteArray(reinterpret_cast<const char *>(original.bytes()), 3923));
}

void TestTeamFile::keyColumnsFollowTheRecord()
{
    Fixture f;
    QVERIFY(f.file.create());
    QVERIFY(f.file.open());
    f.record = roster("Jos\xE9 Team   ", "72687 ", "25-20");
    // The rating is set in tenths, so 725 must reach the column as 72.5. The negative amount shows
    // that the sign survives the way into its column.
    f.record.unusedRating.setScaled(725);
    f.record.unusedMoney.set(-3);
    f.record.unusedPutts = 7;
    f.record.unusedSlope = 113;
    QVERIFY(f.file.add());
    const qint64 pos = f.file.position();
    // This second connection reads while f.file is still open. It can see only committed data, so
    // add(), and later put(), must have committed by the time they return.
    Sql sql(f.path(), SQLITE_OPEN_READONLY);
    // Text without trailing blanks, decoded to UTF-8; the packed rating as a number.
    QCOMPARE(sql.text("SELECT COURSE || '|' || DATE || '|' || SCORE || '|' || COURSEKEY || '|' || SCOREKEY "
                      "FROM ORVANDE WHERE POSITION = ?",
                      pos),
             QByteArray("Jos\xC3\xA9 Team|72687|25-20|Jos\xC3\xA9 Team - 25-20|25-20 - Jos\xC3\xA9 Team"));
    QCOMPARE(sql.text("SELECT printf('%.1f|%d|%d|%d|%d|%d|%d', COURSERATING, MONEY, PUTTS, SLOPE, DELETED, "
                      "CREATEDDATE, CREATEDTIME) FROM ORVANDE WHERE POSITION = ?",
                      pos),
             QByteArray("72.5|-3|7|113|0|80000|100"));
    // A rewrite moves the key columns with it.
    f.record.rosterName.setRaw("Renamed");
    // put() rewrites the record that add() left current, at the same position, and the query after
    // it looks for that position again.
    f.record.deleted = 1;
    QVERIFY(f.file.put());
    QCOMPARE(sql.text("SELECT COURSE || '|' || DELETED FROM ORVANDE WHERE POSITION = ?", pos),
             QByteArray("Renamed|1"));
}

void TestTeamFile::createdFileHasTheDocumentedSchema()
{
    Fixture f;
    QVERIFY(f.file.create());
    QVERIFY(f.file.open());
    // The day is taken before the header is written, and today() is asked again in the check, so a
    // run across midnight still finds the date within its bounds.
    const std::int32_t before = today();
    QVERIFY(writeHeaderRecord(f.file, f.record));
    // The header has to be the first record written to a new file, because readers expect it at
    // position 1.
    QCOMPARE(f.file.position(), 1);
    f.file.close();

    QVERIFY(f.file.open());
    QVERIFY(f.file.set());
    QVERIFY(f.file.next());
    QVERIFY(f.record.createdDate.get() >= before && f.record.createdDate.get() <= today());
    QVERIFY(f.record.createdTime.get() >= 1);
    // A new header has been created and changed at the same moment, so its two stamps must be
    // equal and not merely close.
    QCOMPARE(f.record.changedDate.get(), f.record.createdDate.get());
    QCOMPARE(f.record.changedTime.get(), f.record.createdTime.get());
    // Rather than testing field by field, a cleared record gets the four stamps and is compared as
    // a whole. Any other byte that writeHeaderRecord set would show.
    RosterRecord blank;
    blank.clear();
    blank.createdDate = f.record.createdDate;
    blank.createdTime = f.record.createdTime;
    blank.changedDate = f.record.changedDate;
    blank.changedTime = f.record.changedTime;
    QCOMPARE(std::memcmp(&blank, &f.record, sizeof blank), 0);
    f.file.close();

    Sql sql(f.path(), SQLITE_OPEN_READONLY);
    QCOMPARE(sql.text("SELECT CAST(application_id AS TEXT) FROM pragma_application_id"),
             QByteArray("1414942001"));
    QCOMPARE(sql.text("SELECT CAST(user_version AS TEXT) FROM pragma_user_version"), QByteArray("1"));
    // The inner ORDER BY makes the joined list independent of the order in which the indexes were
    // created. An INTEGER PRIMARY KEY brings no index of its own, so the eleven named ones are all
    // there are.
    QCOMPARE(
        sql.text("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_schema WHERE type = 'index' "
                 "AND tbl_name = 'ORVANDE' ORDER BY name)"),
        QByteArray("COARSERATINGKEY,COURSEKEYKEY,COURSESHORTKEY,CREATEDKEY,DATEKEYKEY,DELETEKEY,MONEYKEY,"
                   "PUTTSKEY,SCOREKEYKEY,SCORESHORTKEY,SLOPEKEY"));
    // Columns are listed in the order they were declared, so this checks the order as well as the
    // names and types.
    QCOMPARE(
        sql.text("SELECT group_concat(name || ':' || type, ',') FROM pragma_table_info('ORVANDE')"),
        QByteArray("POSITION:INTEGER,RECORD:BLOB,DELETED:INTEGER,CREATEDDATE:INTEGER,CREATEDTIME:INTEGER,"
                   "COURSEKEY:TEXT,SCOREKEY:TEXT,DATE:TEXT,SLOPE:INTEGER,COURSE:TEXT,SCORE:TEXT,"
                   "COURSERATING:REAL,PUTTS:INTEGER,MONEY:INTEGER"));
    // The date key is partial and case-folding; the creation key covers every record.
    const QByteArray dateKey = sql.text("SELECT sql FROM sqlite_schema WHERE name = 'DATEKEYKEY'");
    QVERIFY2(dateKey.contains("\"DATE\" COLLATE NOCASE") && dateKey.contains("WHERE (\"DATE\" <> '')"),
             dateKey);
    // SQLite keeps the text of a CREATE INDEX as it was given, so this comparison also fixes the
    // quoting and the spacing.
    QCOMPARE(
        sql.text("SELECT sql FROM sqlite_schema WHERE name = 'CREATEDKEY'"),
        QByteArray(
            "CREATE INDEX \"CREATEDKEY\" ON \"ORVANDE\" (\"CREATEDDATE\", \"CREATEDTIME\", \"DELETED\")"));
    QVERIFY(
        sql.text("SELECT sql FROM sqlite_schema WHERE name = 'MONEYKEY'").contains("WHERE (\"MONEY\" <> 0)"));
}

void TestTeamFile::openErrors_data()
{
    QTest::addColumn<QByteArray>("content");  // "<sql>...": an SQLite file built with that SQL
    QTest::addColumn<int>("expected");
    QTest::newRow("missing") << QByteArray("<missing>") << int(Error::FileNotFound);
    QTest::newRow("text file") << QByteArray("Roster,Date\nVarsity,1/1/00\n")
                               << int(Error::BadRecordDeclaration);
    // The table has the right name but neither the columns nor the application id, so the name
    // alone must not be enough for open().
    QTest::newRow("foreign database")
        << QByteArray("<sql>CREATE TABLE ORVANDE(x)") << int(Error::BadRecordDeclaration);
    // The schema is complete and the id is overwritten last, which leaves the id as the one thing
    // wrong. open() has to check it apart from the tables.
    QTest::newRow("another program's file with the table")
        << QByteArray(QByteArray("<sql>") + schemaSql + "PRAGMA application_id = 42;")
        << int(Error::BadRecordDeclaration);
}

void TestTeamFile::openErrors()
{
    QFETCH(QByteArray, content);
    QFETCH(int, expected);
    Fixture f;
    // The content chooses how the file comes about: SQL after a five-character "<sql>" mark, no
    // file at all for "<missing>", plain bytes otherwise. The connection and the QFile both end
    // with their blocks, so the file is finished before open() looks at it.
    if (content.startsWith("<sql>")) {
        Sql sql(f.path());
        QCOMPARE(sql.exec(content.mid(5).constData()), SQLITE_OK);
    } else if (content != "<missing>") {
        QFile out(f.path());
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    QCOMPARE(f.file.open().code(), expected);
    QCOMPARE(f.error.text, ErrorState::standardText(expected));
    QVERIFY(!f.file.isOpen());
    // SQLite can create a file on opening it. A failed open() must not leave an empty file where
    // there was none.
    QCOMPARE(QFile::exists(f.path()), content != "<missing>");
}

void TestTeamFile::missingKeyIsRebuilt()
{
    Fixture f;
    // Roster 3 has no date, so a correct rebuild lists position 2 alone: the new index has to
    // carry the WHERE clause again, not just the column.
    f.buildWithSql({{2, roster("b", "5")}, {3, roster("a", "")}}, "DATEKEYKEY");
    QCOMPARE(f.file.open().code(), Error::BadKey);
    QCOMPARE(f.error.text, QStringLiteral("Key File Must Be Rebuilt"));
    // buildKeys() works on a file that open() has just refused and that is therefore closed. The
    // file is opened again afterwards.
    QVERIFY(f.file.buildKeys());
    QVERIFY(f.file.open());
    QCOMPARE(f.positionsOf([&] { return f.file.setKey("DATEKEYKEY"); }), (std::vector<qint64>{2}));
    // The same file object opened again while open.
    QCOMPARE(f.file.open().code(), Error::AlreadyOpen);
    QCOMPARE(f.error.text, QStringLiteral("File Already Open"));
    QVERIFY(f.file.isOpen());
}

void TestTeamFile::heldByAnotherProcess()
{
    Fixture f;
    f.buildWithSql({{2, roster("a", "5")}});
    Helper holder;
    // "ready" has to arrive before open() is tried; otherwise the test might get to the file
    // before the holder does.
    QCOMPARE(holder.start("hold", f.path()), QByteArray("ready"));
    QCOMPARE(f.file.open().code(), Error::AccessDenied);
    QCOMPARE(f.error.text, QStringLiteral("Access Denied"));
    // Readers still read while it is held: another process, and this one read-only.
    Helper reader;
    QCOMPARE(reader.start("read", f.path()), QByteArray("2 1"));
    QCOMPARE(reader.stop(), 0);
    // Reading without denying others is the mode that gets along with a holder; the plain open()
    // above was refused. It has to be closed again before the last open(), which would otherwise
    // report AlreadyOpen.
    QVERIFY(f.file.open(OpenMode::ReadOnly | OpenMode::DenyNone));
    QCOMPARE(f.file.records(), 2);
    f.file.close();
    // Let go: the file is ours.
    QCOMPARE(holder.stop(), 0);
    QVERIFY(f.file.open());
}

void TestTeamFile::otherProcessRefusedWhileWeHoldIt()
{
    Fixture f;
    f.buildWithSql({{2, roster("a", "5")}, {3, roster("b", "6")}});
    QVERIFY(f.file.open());
    QVERIFY(f.file.beginTransaction());  // even in the middle of a transaction, readers read the last commit
    QVERIFY(f.file.get(2));
    // remove() takes out the record that get(2) made current. Until commit() the removal is
    // visible in this process alone, so the reader below still answers with 3 records, and the one
    // started after the commit with 2.
    QVERIFY(f.file.remove());
    Helper second;
    QCOMPARE(second.start("hold", f.path()), QByteArray("error 5"));
    // A helper that was refused has nothing to hold and ends with exit code 1.
    QCOMPARE(second.stop(), 1);
    Helper reader;
    QCOMPARE(reader.start("read", f.path()), QByteArray("3 1"));
    reader.stop();
    QVERIFY(f.file.commit());
    Helper after;
    QCOMPARE(after.start("read", f.path()), QByteArray("2 1"));
}

void TestTeamFile::lockHeldByAnotherProcess()
{
    Fixture f;
    f.buildWithSql({{2, roster("a", "5")}});
    Helper locker;
    QCOMPARE(locker.start("lock", f.path()), QByteArray("ready"));
    // The "lock" helper leaves the file open to others, so this open() succeeds, and the conflict
    // comes up only when a transaction is begun.
    QVERIFY(f.file.open(OpenMode::ReadWrite | OpenMode::DenyNone));
    QElapsedTimer t;
    t.start();
    QCOMPARE(f.file.beginTransaction(1000).code(), Error::FileLocked);
    QCOMPARE(f.error.text, QStringLiteral("File Is Already Locked"));
    // The call has to wait out its 1000 ms before giving up and not fail at once. The bound of 900
    // leaves room for coarse timers.
    QVERIFY2(t.elapsed() >= 900, qPrintable(QString::number(t.elapsed())));
    // A begin that failed must leave no transaction half open, or the second attempt after the
    // locker has gone could not start cleanly.
    QVERIFY(!f.file.inTransaction());
    QCOMPARE(locker.stop(), 0);
    QVERIFY(f.file.beginTransaction(1000));
    QVERIFY(f.file.commit());
}

// A writer killed outright (SIGKILL, as by a power cut of the process) leaves a file that
// opens, holds every transaction it committed and none it had not, and is sound throughout.
void TestTeamFile::killedWriterLosesNothingCommitted_data()
{
    QTest::addColumn<QByteArray>("verb");
    QTest::newRow("inside a transaction") << QByteArray("pending");
    QTest::newRow("while committing one after another") << QByteArray("churn");
}

void TestTeamFile::killedWriterLosesNothingCommitted()
{
    QFETCH(QByteArray, verb);
    Fixture f;
    // create() writes no header, so the file holds just what the helper commits, ten records to a
    // transaction. That is what the counts below build on.
    QVERIFY(f.file.create());

    QProcess writer;
    writer.start(helperProgram(), {QString::fromLatin1(verb), f.path()});
    QVERIFY(writer.waitForStarted(5000));
    QByteArray lastLine;
    // "committed " is ten characters long, so mid(10) is the number of records: "committed 50"
    // stands for five transactions of ten.
    auto underWay = [&] {
        return lastLine == "pending" || (lastLine.startsWith("committed ") && lastLine.mid(10).toInt() >= 50);
    };
    QElapsedTimer t;
    t.start();
    // Let it get well under way: the fourth transaction pending, or five committed.
    while (t.elapsed() < 20000) {
        // waitForReadyRead waits for new data and takes no notice of lines already buffered, so
        // those are looked for first.
        if (!writer.canReadLine() && !writer.waitForReadyRead(1000))
            continue;
        while (writer.canReadLine())
            lastLine = writer.readLine().trimmed();
        // An error line ends the wait early, and the check after the loop prints it.
        if (underWay() || lastLine.startsWith("error"))
            break;
    }
    QVERIFY2(underWay(), lastLine.constData());
    writer.kill();
    QVERIFY(writer.waitForFinished(5000));
    // The process must have died from the kill. A writer that came to its own end would show
    // nothing about interrupted commits.
    QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
    // What it printed before it died: the last commit it saw through.
    for (const QByteArray &line : writer.readAllStandardOutput().split('\n'))
        if (line.startsWith("committed"))
            lastLine = line.trimmed();
    // A pending writer has three transactions of ten behind it and the fourth open, so exactly 30
    // must be found. For the other, "committed 120" allows 120, or 130 if the commit under way
    // still made it.
    const qint64 reported = verb == "pending" ? 30 : lastLine.mid(10).toLongLong();

    QVERIFY(f.file.open());
    const qint64 n = f.file.records();
    // Whole transactions only; the one it was committing when it died may have made it.
    QVERIFY2(n % 10 == 0 && n >= reported && n <= (verb == "pending" ? reported : reported + 10),
             qPrintable(QStringLiteral("%1 records after %2 committed").arg(n).arg(reported)));
    // Every record reads back whole and in order, and the keys hold them all.
    std::vector<qint64> positions = f.positionsOf([&] { return f.file.set(); });
    QCOMPARE(qint64(positions.size()), n);
    QVERIFY(!positions.empty());
    // The last record carries the total in its name: with 120 records it must be "Roster 120", so
    // none is missing or out of place at the end.
    QVERIFY(f.file.get(positions.back()));
    QCOMPARE(f.record.rosterName.get(), QStringLiteral("Roster %1").arg(n));
    QCOMPARE(qint64(f.positionsOf([&] { return f.file.setKey("COURSEKEYKEY"); }).size()), n);
    f.file.close();
    Sql sql(f.path(), SQLITE_OPEN_READONLY);
    // integrity_check answers with the single row "ok" for a sound file. Otherwise the first
    // problem it found shows in the failed comparison.
    QCOMPARE(sql.text("PRAGMA integrity_check"), QByteArray("ok"));
}

QTEST_GUILESS_MAIN(TestTeamFile)
#include "tst_teamfile.moc"
