// Team files whose schema holds objects of their own (a trigger, a view, a virtual table, a
// changed key...): each is refused at the open, by every way the program opens a team file,
// before anything is written to it. Files in the program's own forms, as this and earlier
// builds, the README and the tests wrote them, still open.
#include "teamdata/TeamFile.h"

#include "core/ErrorState.h"
#include "core/KeyedFileSchema.h"
#include "core/KeyedFileSql.h"
#include "support/TeamFileBuilder.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <optional>

using namespace tvm;

Q_DECLARE_METATYPE(tvm::ErrorCause)

namespace {

// The statements on a plain connection, as any SQLite tool runs them.
bool exec(const QString &path, const QByteArray &sql)
{
    sqlite3 *db = nullptr;
    const bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
                    && sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        qWarning("%s", sqlite3_errmsg(db));
    sqlite3_close(db);
    return ok;
}

QByteArray text(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *s = nullptr;
    QByteArray out;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        out = reinterpret_cast<const char *>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

constexpr int kRecords = 6;  // the header and five rosters

// The table as the README documents it (and as the team file tests wrote it), with name the
// table's and extra after the last column.
QByteArray tableSql(const char *name, const char *extra = "")
{
    return QByteArray("CREATE TABLE ") + name + R"( (
  POSITION INTEGER PRIMARY KEY,       -- the record's position; physical order is POSITION order
  RECORD   BLOB NOT NULL CHECK (length(RECORD) = 3923),  -- the match record, byte for byte
  DELETED INTEGER NOT NULL, CREATEDDATE INTEGER NOT NULL, CREATEDTIME INTEGER NOT NULL,
  COURSEKEY TEXT NOT NULL, SCOREKEY TEXT NOT NULL, DATE TEXT NOT NULL, SLOPE INTEGER NOT NULL,
  COURSE TEXT NOT NULL, SCORE TEXT NOT NULL, COURSERATING REAL NOT NULL,
  PUTTS INTEGER NOT NULL, MONEY INTEGER NOT NULL)"
           + extra + ");\n";
}

// The keys as the README documents them: bare names, each condition in parentheses.
const char kReadmeKeys[] = R"(
    CREATE INDEX CREATEDKEY      ON ORVANDE (CREATEDDATE, CREATEDTIME, DELETED);
    CREATE INDEX DELETEKEY       ON ORVANDE (DELETED)                  WHERE (DELETED <> 0);
    CREATE INDEX COURSEKEYKEY    ON ORVANDE (COURSEKEY COLLATE NOCASE) WHERE (COURSEKEY <> '');
    CREATE INDEX SCOREKEYKEY     ON ORVANDE (SCOREKEY COLLATE NOCASE)  WHERE (SCOREKEY <> '');
    CREATE INDEX DATEKEYKEY      ON ORVANDE (DATE COLLATE NOCASE)      WHERE (DATE <> '');
    CREATE INDEX SLOPEKEY        ON ORVANDE (SLOPE)                    WHERE (SLOPE <> 0);
    CREATE INDEX COURSESHORTKEY  ON ORVANDE (COURSE COLLATE NOCASE)    WHERE (COURSE <> '');
    CREATE INDEX SCORESHORTKEY   ON ORVANDE (SCORE COLLATE NOCASE)     WHERE (SCORE <> '');
    CREATE INDEX COARSERATINGKEY ON ORVANDE (COURSERATING)             WHERE (COURSERATING <> 0);
    CREATE INDEX PUTTSKEY        ON ORVANDE (PUTTS)                    WHERE (PUTTS <> 0);
    CREATE INDEX MONEYKEY        ON ORVANDE (MONEY)                    WHERE (MONEY <> 0);
)";

// The keys as the team file tests built them: no space before the column list, no
// parentheses around a condition.
const char kTestKeys[] = R"(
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

// The file's table and keys made anew from schema (a CREATE TABLE teamFile and its keys), the
// records kept.
QByteArray recast(const QByteArray &schema)
{
    QByteArray sql = "BEGIN;";
    for (const auto &key : teamFileLayout().keys)
        sql += "DROP INDEX " + key.name + ';';
    return sql + "ALTER TABLE ORVANDE RENAME TO OLD;" + schema
           + "INSERT INTO ORVANDE SELECT * FROM OLD; DROP TABLE OLD; COMMIT;";
}

// A trigger on a team file, as a hostile file brings one.
QByteArray trigger(const char *name, const char *event, const char *action)
{
    return QByteArray("CREATE TRIGGER ") + name + ' ' + event + " ON ORVANDE BEGIN " + action + "; END;";
}

struct Opened
{
    ErrorState error;
    RosterRecord record{};
    TeamFile file{error, record};
    explicit Opened(const QString &path) { file.setName(path); }
};

}  // namespace

class TestHostileSchema final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void refused_data();
    void refused();
    void ownFormsOpen_data();
    void ownFormsOpen();
    void missingKeyIsRebuiltAsTheProgramMakesIt();
    void damagedKeyOpensAndIsRebuilt();
    void definitions_data();
    void definitions();

private:
    std::optional<QTemporaryDir> m_dir;
    QString m_file;
};

void TestHostileSchema::init()
{
    m_dir.emplace();
    m_file = m_dir->filePath(QStringLiteral("team1.tvm"));
    std::vector<tvm_test::RosterContents> rosters = tvm_test::varsityAndJv();
    rosters.push_back({QStringLiteral("Varsity"), QStringLiteral("Hawks"), QStringLiteral("80002")});
    rosters.push_back({QStringLiteral("JV"), QStringLiteral("Owls"), QStringLiteral("80003")});
    rosters.push_back({QStringLiteral("Varsity"), QStringLiteral("Lions"), QStringLiteral("80004")});
    QVERIFY(tvm_test::writeTeamFile(m_file, rosters));
}

// Each hostile file, made from a sound one: why it is refused and what the refusal names
// (a pattern over the whole detail).
void TestHostileSchema::refused_data()
{
    QTest::addColumn<QByteArray>("sql");
    QTest::addColumn<ErrorCause>("cause");
    QTest::addColumn<QString>("detail");
    const auto foreign = ErrorCause::ForeignObjects;

    QTest::newRow("after insert, wipes the table") << trigger("wipe", "AFTER INSERT", "DELETE FROM ORVANDE")
                                                   << foreign << QStringLiteral("trigger wipe");
    QTest::newRow("after update, zeroes every record")
        << trigger("zero", "AFTER UPDATE", "UPDATE ORVANDE SET RECORD = zeroblob(3923)") << foreign
        << QStringLiteral("trigger zero");
    QTest::newRow("after delete, wipes the table") << trigger("wipe", "AFTER DELETE", "DELETE FROM ORVANDE")
                                                   << foreign << QStringLiteral("trigger wipe");
    QTest::newRow("recursive") << trigger("chain", "AFTER DELETE",
                                          "DELETE FROM ORVANDE WHERE POSITION = old.POSITION + 1")
                               << foreign << QStringLiteral("trigger chain");
    QTest::newRow("view") << QByteArray("CREATE VIEW rosters AS SELECT COURSE FROM ORVANDE") << foreign
                          << QStringLiteral("view rosters");
    QTest::newRow("fts5 table in place of ORVANDE")
        << QByteArray(
               "ALTER TABLE ORVANDE RENAME TO OLD; CREATE VIRTUAL TABLE ORVANDE USING fts5(COURSE, RECORD);"
               "INSERT INTO ORVANDE (rowid, COURSE, RECORD) SELECT POSITION, COURSE, RECORD FROM OLD;"
               "DROP TABLE OLD")
        << foreign
        << QStringLiteral(R"(virtual table ORVANDE, table ORVANDE_\w+, table ORVANDE_\w+ and \d more)");
    QTest::newRow("generated column, table rebuilt") << recast(
        tableSql("ORVANDE", ", TOTAL INTEGER GENERATED ALWAYS AS (PUTTS + MONEY) STORED") + kTestKeys)
                                                     << foreign << QStringLiteral("generated column TOTAL");
    QTest::newRow("generated column, added") << QByteArray(
        "ALTER TABLE ORVANDE ADD COLUMN TOTAL INTEGER GENERATED ALWAYS AS (PUTTS + MONEY) VIRTUAL")
                                             << foreign << QStringLiteral("generated column TOTAL");
    QTest::newRow("a key's definition changed")
        << QByteArray("DROP INDEX DATEKEYKEY; CREATE INDEX DATEKEYKEY ON ORVANDE (DATE)") << foreign
        << QStringLiteral("index DATEKEYKEY");
    QTest::newRow("a key's condition changed inside its parentheses")
        << QByteArray("DROP INDEX DATEKEYKEY; CREATE INDEX DATEKEYKEY ON ORVANDE (DATE COLLATE NOCASE) "
                      "WHERE (DATE <> '' OR 1)")
        << foreign << QStringLiteral("index DATEKEYKEY");
    QTest::newRow("expression index") << QByteArray("CREATE INDEX BYNAME ON ORVANDE (lower(COURSE))")
                                      << foreign << QStringLiteral("index BYNAME");
    QTest::newRow("unknown table") << QByteArray("CREATE TABLE notes (x)") << foreign
                                   << QStringLiteral("table notes");
    QTest::newRow("statistics table of another definition")
        << QByteArray("ANALYZE; PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = "
                      "'CREATE TABLE sqlite_stat1(tbl,idx,stat,extra)' WHERE name = 'sqlite_stat1'")
        << foreign << QStringLiteral("table sqlite_stat1");
    QTest::newRow("several, the list cut")
        << QByteArray(trigger("a", "AFTER INSERT", "SELECT 1") + trigger("b", "AFTER UPDATE", "SELECT 1")
                      + "CREATE VIEW c AS SELECT 1; CREATE TABLE d (x); CREATE INDEX e ON d (x)")
        << foreign << QStringLiteral("trigger a, trigger b, view c and 2 more");
    // A name from the file is shown as it is, but nothing in it can break or reorder the line.
    QTest::newRow("a name with markup, a line break and a direction override")
        << QByteArray("CREATE VIEW \"<b>x</b>\nrun\xE2\x80\xAEnoitca\" AS SELECT 1") << foreign
        << QStringLiteral("view <b>x</b>\uFFFDrun\uFFFDnoitca");
    QTest::newRow("a long name") << QByteArray("CREATE VIEW " + QByteArray(60, 'v') + " AS SELECT 1")
                                 << foreign
                                 << QStringLiteral("view ") + QString(40, QLatin1Char('v'))
                                        + QStringLiteral("\u2026");
    // Tables under the program's own prefix are a later version's, whatever else they hold.
    QTest::newRow("a later version's table")
        << QByteArray("CREATE TABLE TVM_PLAYERS (NAME TEXT PRIMARY KEY, NUMBER INTEGER);"
                      "CREATE INDEX TVM_PLAYERSBYNUMBER ON TVM_PLAYERS (NUMBER)")
        << ErrorCause::NewerVersion << QString();
    QTest::newRow("a trigger beside a later version's table")
        << QByteArray("CREATE TABLE TVM_PLAYERS (NAME TEXT);"
                      + trigger("TVM_wipe", "AFTER DELETE", "SELECT 1"))
        << foreign << QStringLiteral("trigger TVM_wipe");
}

void TestHostileSchema::refused()
{
    QFETCH(QByteArray, sql);
    QFETCH(ErrorCause, cause);
    QFETCH(QString, detail);
    QVERIFY(exec(m_file, sql));
    const QByteArray before = contents(m_file);
    const QRegularExpression expected(QRegularExpression::anchoredPattern(detail));

    auto refusal = [&](Opened &f, FileResult result) {
        QCOMPARE(result.code(), Error::BadRecordDeclaration);
        QCOMPARE(f.error.cause, cause);
        QVERIFY2(expected.match(f.error.detail).hasMatch(), qPrintable(f.error.detail));
        QVERIFY(!f.file.isOpen());
    };
    // The program's own open, the exports' and the report's read-only open, the key rebuild
    // and Save As of the closed file all take the same check.
    for (const int mode : {OpenMode::Default, OpenMode::ReadOnly | OpenMode::DenyNone}) {
        Opened f(m_file);
        refusal(f, f.file.open(mode));
    }
    {
        Opened f(m_file);
        refusal(f, f.file.buildKeys());
        const QString copy = m_dir->filePath(QStringLiteral("copy.tvm"));
        refusal(f, f.file.copyTo(copy));
        QVERIFY(!QFile::exists(copy));
    }
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(contents(m_file) == before, "the refused file was written to");
    QVERIFY(!QFile::exists(m_file + QStringLiteral("-journal")));
    QCOMPARE(text(m_file, "SELECT count(*) FROM ORVANDE").toInt(), kRecords);
}

// The forms earlier builds and other tools wrote: the program's own statements have not
// changed since the first build, the README documents the schema with bare names, the team
// file tests built files with bare names and without parentheses around conditions.
void TestHostileSchema::ownFormsOpen_data()
{
    QTest::addColumn<QByteArray>("sql");
    QTest::newRow("as the program makes it") << QByteArray();
    QTest::newRow("as the README documents it") << recast(tableSql("ORVANDE") + kReadmeKeys);
    QTest::newRow("as the team file tests built it") << recast(tableSql("ORVANDE") + kTestKeys);
    QTest::newRow("in lower case and every kind of quote") << recast(
        tableSql("orvande").toLower().replace("position", "[position]").replace("record ", "`record` ")
        + QByteArray(kTestKeys).toLower().replace("deleted)", "\"deleted\")"));
    // What SQLite makes by itself: statistics from ANALYZE (or another tool's PRAGMA
    // optimize), and the sequences a dropped AUTOINCREMENT table leaves behind.
    QTest::newRow("statistics") << QByteArray("ANALYZE");
    QTest::newRow("sequences left behind")
        << QByteArray("CREATE TABLE t (n INTEGER PRIMARY KEY AUTOINCREMENT); INSERT INTO t VALUES (NULL);"
                      "DROP TABLE t");
}

void TestHostileSchema::ownFormsOpen()
{
    QFETCH(QByteArray, sql);
    if (!sql.isEmpty())
        QVERIFY(exec(m_file, sql));
    Opened f(m_file);
    QVERIFY2(f.file.open(), qPrintable(f.error.text));
    QVERIFY(f.file.set());
    int records = 0;
    while (f.file.next())
        ++records;
    QCOMPARE(records, kRecords);
    // Through a key, so the key is the one its name says.
    QVERIFY(f.file.setKey("DATEKEYKEY"));
    records = 0;
    while (f.file.next())
        ++records;
    QCOMPARE(records, kRecords - 1);  // the header has no date
}

// A missing key is the key rebuild's, which makes it as the program makes every key.
void TestHostileSchema::missingKeyIsRebuiltAsTheProgramMakesIt()
{
    QVERIFY(exec(m_file, recast(tableSql("ORVANDE") + kReadmeKeys) + "DROP INDEX DATEKEYKEY"));
    Opened f(m_file);
    QCOMPARE(f.file.open().code(), Error::BadKey);
    QVERIFY(f.file.buildKeys());
    QVERIFY(f.file.open());
    f.file.close();
    const FileLayout layout = teamFileLayout();
    QCOMPARE(text(m_file, "SELECT sql FROM sqlite_schema WHERE name = 'DATEKEYKEY'"),
             sql::createIndex(layout, *sql::findKey(layout, "DATEKEYKEY")));
}

// A key declared as the program declares it but whose entries do not match (one missing) is
// damage, not a foreign object: the file opens, the damage is error 46 where it is met, and
// the key rebuild mends it.
void TestHostileSchema::damagedKeyOpensAndIsRebuilt()
{
    const FileLayout layout = teamFileLayout();
    const QByteArray ours = sql::createIndex(layout, *sql::findKey(layout, "DATEKEYKEY"));
    QByteArray narrower = ours;
    narrower.replace("(\"DATE\" <> '')", "(\"DATE\" <> '' AND \"DATE\" <> '80003')");
    QVERIFY(narrower != ours);
    auto declare = [&](QByteArray sql) {
        return exec(m_file, "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = '"
                                + sql.replace('\'', "''") + "' WHERE name = 'DATEKEYKEY'");
    };
    // Under the narrower declaration the roster of day 80002 moves to 80003 and loses its
    // entry; then the declaration is the program's again, and the entry is missing from it.
    const std::int64_t damaged =
        text(m_file, "SELECT POSITION FROM ORVANDE WHERE DATE = '80002'").toLongLong();
    QVERIFY(declare(narrower));
    QVERIFY(exec(m_file, "UPDATE ORVANDE SET DATE = '80003' WHERE DATE = '80002'"));
    QVERIFY(declare(ours));
    QCOMPARE(text(m_file, "SELECT sql FROM sqlite_schema WHERE name = 'DATEKEYKEY'"), ours);

    Opened f(m_file);
    QVERIFY(f.file.open());
    QCOMPARE(f.file.remove(damaged).code(), Error::BadKey);
    f.file.close();
    QVERIFY(f.file.buildKeys());
    QVERIFY(f.file.open());
    QVERIFY(f.file.remove(damaged));
}

// The normalisation, on its own: what may differ and what may not.
void TestHostileSchema::definitions_data()
{
    QTest::addColumn<QByteArray>("theirs");
    QTest::addColumn<bool>("same");
    // Ours: CREATE INDEX "K" ON "T" ("A" COLLATE NOCASE) WHERE ("A" <> '')
    QTest::newRow("ours") << QByteArray(R"(CREATE INDEX "K" ON "T" ("A" COLLATE NOCASE) WHERE ("A" <> ''))")
                          << true;
    QTest::newRow("spaces, line breaks and comments")
        << QByteArray("CREATE  INDEX K\n\tON T/* the names */(A COLLATE NOCASE) -- folded\nWHERE (A<>'')")
        << true;
    QTest::newRow("keyword and name case")
        << QByteArray("create index k on t (a collate nocase) where (a <> '')") << true;
    QTest::newRow("brackets and backquotes")
        << QByteArray("CREATE INDEX [K] ON `T` (A COLLATE NOCASE) WHERE (A <> '')") << true;
    QTest::newRow("condition without parentheses")
        << QByteArray("CREATE INDEX K ON T (A COLLATE NOCASE) WHERE A <> ''") << true;
    QTest::newRow("condition in two pairs")
        << QByteArray("CREATE INDEX K ON T (A COLLATE NOCASE) WHERE ((A <> ''))") << true;
    QTest::newRow("a quoted keyword is a name")
        << QByteArray(R"(CREATE INDEX K ON T (A "COLLATE" NOCASE) WHERE (A <> ''))") << false;
    QTest::newRow("a double-quoted string is a name")
        << QByteArray(R"(CREATE INDEX K ON T (A COLLATE NOCASE) WHERE (A <> ""))") << false;
    QTest::newRow("a string differs")
        << QByteArray("CREATE INDEX K ON T (A COLLATE NOCASE) WHERE (A <> ' ')") << false;
    QTest::newRow("a condition hidden in a comment")
        << QByteArray("CREATE INDEX K ON T (A COLLATE NOCASE) -- WHERE (A <> '')") << false;
    QTest::newRow("something after the condition")
        << QByteArray("CREATE INDEX K ON T (A COLLATE NOCASE) WHERE (A <> '') OR A = 1") << false;
    QTest::newRow("an unclosed quote")
        << QByteArray(R"(CREATE INDEX K ON T ("A COLLATE NOCASE) WHERE (A <> ''))") << false;
    QTest::newRow("an expression") << QByteArray("CREATE INDEX K ON T (lower(A)) WHERE (A <> '')") << false;
}

void TestHostileSchema::definitions()
{
    QFETCH(QByteArray, theirs);
    QFETCH(bool, same);
    QCOMPARE(
        schema::sameDefinition(R"(CREATE INDEX "K" ON "T" ("A" COLLATE NOCASE) WHERE ("A" <> ''))", theirs),
        same);
}

QTEST_GUILESS_MAIN(TestHostileSchema)
#include "tst_hostileschema.moc"
