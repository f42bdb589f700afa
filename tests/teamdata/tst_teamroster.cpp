// The team roster beside the rosters: its rules, the grid names it proposes, and its table in a
// real team file, written whole and read back, and refused when a file holds what the rules do not.
#include "core/ErrorState.h"
#include "support/TeamFileBuilder.h"
#include "teamdata/RosterRecord.h"
#include "teamdata/TeamFile.h"
#include "teamdata/TeamRoster.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace tvm;
using namespace Qt::StringLiterals;

// The refusals table has a TeamPlayer column, and addColumn and QFETCH carry their values through
// Qt's metatypes, so the type is declared here, outside any namespace as the macro requires.
Q_DECLARE_METATYPE(tvm::TeamPlayer)

namespace {

// Number comes before full name, so most rows need no more than one or two arguments. Positions
// and grade are left as TeamPlayer makes them; a test that needs them sets them afterwards.
TeamPlayer player(const QString &grid, const QString &number = {}, bool active = true,
                  const QString &full = {})
{
    TeamPlayer p;
    p.gridName = grid;
    p.fullName = full;
    p.number = number;
    p.active = active;
    return p;
}

// What a plain SQLite reader sees of a table, one text per row.
QStringList rowsOf(const QString &path, const char *select)
{
    sqlite3 *db = nullptr;
    QStringList out;
    // This is a connection of its own, so while a TeamFile is still open it sees only what has
    // been committed. A failed open returns an empty list, just as an empty table does.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        == SQLITE_OK) {
        sqlite3_stmt *s = nullptr;
        // Preparing fails when the table is not there. The marker "no table" keeps that case apart
        // from a table without rows, which gives an empty list.
        if (sqlite3_prepare_v2(db, select, -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW)
                out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        else
            out << QStringLiteral("no table");
        // After a failed prepare the statement is null, which sqlite3_finalize accepts.
        sqlite3_finalize(s);
    }
    // Closed outside the branch, because SQLite usually hands out a handle even when opening
    // fails, and that handle must be released too.
    sqlite3_close(db);
    return out;
}

// Changes the file behind TeamFile's back, as another tool would, and returns the first SQLite
// code that is not OK. Without the create flag a wrong path is an error, not a new empty database.
int exec(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc;
}

// The record is binary, so it is compared as hex text. The position in front makes two swapped
// records show up as a difference.
const char *const kRosterRows = "SELECT POSITION || ':' || hex(RECORD) FROM ORVANDE ORDER BY POSITION";
// In SQL, joining with a NULL gives NULL, so a single NULL column would blank the whole row's
// text. Ordering by rowid shows the order in which the table holds the players.
const char *const kPlayerRows =
    "SELECT GRIDNAME || '|' || FULLNAME || '|' || NUMBER || '|' || POSITIONS || '|' || GRADE || '|' || ACTIVE "
    "FROM TVM_PLAYERS ORDER BY rowid";

}  // namespace

class TestTeamRoster : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void proposedGridNames_data();
    void proposedGridNames();
    void refusals_data();
    void refusals();
    void wholeListRefusesOnlyWhatBreaksTheFile();
    void numbersSortAsJerseysHang();
    void writtenWholeAndReadBack();
    void tableMadeWithTheFirstPlayerOnly();
    void callersTransactionTakesItBack();
    void hostileRowsRefuseTheRoster_data();
    void hostileRowsRefuseTheRoster();
    void readOnlyFileRefusesTheWrite();
    void openKnowsTheTableAsThisVersionMakesIt_data();
    void openKnowsTheTableAsThisVersionMakesIt();

private:
    // Lives as long as the test object and then removes the files of all the rows together.
    QTemporaryDir m_dir;
    QString m_path;
};

// Qt Test calls this before each test function and again before each data row, so no test sees
// what another wrote. If a check fails here, the test function is not run.
void TestTeamRoster::init()
{
    m_path = m_dir.filePath(QStringLiteral("team%1.tvm").arg(QRandomGenerator::global()->generate()));
    QVERIFY(tvm_test::writeTeamFile(m_path, tvm_test::varsityAndJv()));
}

void TestTeamRoster::proposedGridNames_data()
{
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("grid");
    // ž and á exist in Windows-1252, but ř does not, and that one letter turns the whole name
    // plain: "Dvorak", not "Dvorák". Compare "José Núñez" below, where every letter fits and
    // nothing changes.
    QTest::newRow("Czech") << u"Anežka Dvořák"_s << u"Anezka Dvorak"_s;
    QTest::newRow("Vietnamese") << u"Nguyễn Mai"_s << u"Nguyen Mai"_s;
    QTest::newRow("Polish") << u"Łucja Wójcik"_s << u"Lucja Wojcik"_s;
    QTest::newRow("Windows-1252 stays") << u"José Núñez"_s << u"José Núñez"_s;
    QTest::newRow("Nordic stays") << u"Søren Ødegård"_s << u"Søren Ødegård"_s;
    // Đ, Ł, Æ and ø do not decompose into a base letter and an accent, so dropping accents cannot
    // reduce them; they need replacements of their own, such as Dj and AE. The ę does decompose.
    QTest::newRow("letters NFD keeps") << u"Đurđa Łęcka-Ærø"_s << u"Djurdja Lecka-AEro"_s;
    QTest::newRow("Russian") << u"Юлия Ёлкина"_s << u"Yuliya Yolkina"_s;
    QTest::newRow("Ukrainian") << u"Їжак Євгенія"_s << u"Yizhak Yevgeniya"_s;
    QTest::newRow("Greek") << u"Ελένη Παππά"_s << u"Eleni Pappa"_s;
    // With nothing to carry over, the proposal is empty rather than a row of substitute
    // characters.
    QTest::newRow("no Latin form") << u"王芳"_s << QString();
    // The ball takes two UTF-16 units, and both must go. The blanks on either side of it then
    // become one.
    QTest::newRow("outside the basic plane") << u"Mai 🏐 Lan"_s << u"Mai Lan"_s;
    // The a and the combining diaeresis are joined first. The result, ä, is in Windows-1252 and
    // stays; judged apart, the mark would have been lost.
    QTest::newRow("decomposed input") << u"Ana\u0308s"_s << u"Anäs"_s;
    QTest::newRow("cut to 20") << u"Mary-Elizabeth Montgomery"_s << u"Mary-Elizabeth Montg"_s;
    // The first 20 characters end in the blank after "Mont", which is dropped, so 19 remain.
    QTest::newRow("cut, no blank left") << u"Mary-Elizabeth Mont Gomery"_s << u"Mary-Elizabeth Mont"_s;
    QTest::newRow("blanks made one") << u"  Ana \t  Lía  "_s << u"Ana Lía"_s;
}

// Each proposal is also put through playerRefusal, so the two rules cannot drift apart. An empty
// proposal is replaced by "x" there, since an empty grid name is itself refused.
void TestTeamRoster::proposedGridNames()
{
    QFETCH(QString, full);
    QFETCH(QString, grid);
    const QString proposed = proposedGridName(full);
    QCOMPARE(proposed, grid);
    // Whatever it proposes, a cell can store.
    QVERIFY(playerRefusal(player(proposed.isEmpty() ? u"x"_s : proposed), {}).isEmpty());
}

void TestTeamRoster::refusals_data()
{
    QTest::addColumn<TeamPlayer>("candidate");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("words");  // a part of the refusal that names the fault
    // Neither Bea nor Cy in refusals() wears 7, so this candidate clashes with nobody.
    const TeamPlayer ok = player(u"Ana"_s, u"7"_s);
    QTest::newRow("plain") << ok << false << QString();
    QTest::newRow("empty grid name") << player(QString()) << true << u"empty"_s;
    QTest::newRow("21 characters") << player(QString(21, u'a')) << true << u"longer than 20"_s;
    QTest::newRow("20 characters") << player(QString(20, u'a')) << false << QString();
    // The refusal must quote ř, the letter at fault, and not á, which Windows-1252 has.
    QTest::newRow("not Windows-1252") << player(u"Dvořák"_s) << true << u"\"ř\""_s;
    // U+0081 lies in the Latin-1 range, but Windows-1252 gives that byte no character.
    QTest::newRow("C1 control") << player(u"An\u0081a"_s) << true << u"cannot store"_s;
    QTest::newRow("taken") << player(u"Bea"_s) << true << u"already on the team roster"_s;
    TeamPlayer longFull = ok;
    longFull.fullName = QString(81, u'ž');
    QTest::newRow("full name 81") << longFull << true << u"longer than 80"_s;
    // The limit counts characters, not QChars. The full name may also hold what a grid name
    // cannot.
    longFull.fullName = u"😀"_s.repeated(40);  // 80 characters, 160 UTF-16 units
    QTest::newRow("full name 80 outside the plane") << longFull << false << QString();
    // "0" and "00" are two different jerseys, and an empty text means no number.
    for (const char *n : {"0", "00", "9", "99", ""})
        QTest::addRow("number '%s'", n) << player(u"Ana"_s, QString::fromLatin1(n)) << false << QString();
    // "07" and "000" show that "00" is the only leading zero allowed. The last one is an
    // Arabic-Indic digit, which Unicode counts as a digit, so a plain isDigit test would let it
    // through.
    for (const char *n : {"100", "-1", "07", "000", "1a", "٣"})
        QTest::addRow("number '%s'", n)
            << player(u"Ana"_s, QString::fromUtf8(n)) << true << u"not a jersey"_s;
    // The wearer is named by full name, "Bea Full", not by the grid name "Bea".
    QTest::newRow("number of an active player") << player(u"Ana"_s, u"12"_s) << true << u"worn by Bea Full"_s;
    QTest::newRow("number of an inactive player") << player(u"Ana"_s, u"4"_s) << false << QString();
    QTest::newRow("inactive takes a worn number") << player(u"Ana"_s, u"12"_s, false) << false << QString();
}

void TestTeamRoster::refusals()
{
    QFETCH(TeamPlayer, candidate);
    QFETCH(bool, refused);
    QFETCH(QString, words);
    // Bea is active and wears 12; Cy is inactive, so his 4 is free to take. The rows above depend
    // on these two.
    const TeamRoster others = {player(u"Bea"_s, u"12"_s, true, u"Bea Full"_s),
                               player(u"Cy"_s, u"4"_s, false)};
    const QString refusal = playerRefusal(candidate, others);
    QCOMPARE(!refusal.isEmpty(), refused);
    // Rows that are not refused leave words empty, and every string contains the empty one, so
    // this check then passes by itself.
    QVERIFY2(refusal.contains(words), qPrintable(refusal));
}

void TestTeamRoster::wholeListRefusesOnlyWhatBreaksTheFile()
{
    // Two active players on one number can stand in a file (the window flags them); two on one
    // grid name cannot, nor one the cells cannot hold.
    QVERIFY(rosterRefusal({player(u"A"_s, u"5"_s), player(u"B"_s, u"5"_s)}).isEmpty());
    QVERIFY(rosterRefusal({player(u"A"_s), player(u"A"_s)}).contains(u"already on"_s));
    QVERIFY(rosterRefusal({player(u"A"_s), player(u"Ł"_s)}).contains(u"cannot store"_s));
    // Three players have 5, but the count is 1: C is inactive, and the player at index 0 is left
    // out, which leaves B.
    QCOMPARE(activeWearers({player(u"A"_s, u"5"_s), player(u"B"_s, u"5"_s), player(u"C"_s, u"5"_s, false)},
                           u"5"_s, 0),
             1);
}

void TestTeamRoster::numbersSortAsJerseysHang()
{
    // "00" stands before "0" here and must come after it in the result. A stable sort keeps ties
    // in their order, so equal keys for the two would fail. Players without a number go last.
    QStringList numbers = {u""_s, u"10"_s, u"2"_s, u"00"_s, u"99"_s, u"0"_s, u"1"_s};
    std::stable_sort(numbers.begin(), numbers.end(),
                     [](const QString &a, const QString &b) { return numberOrder(a) < numberOrder(b); });
    QCOMPARE(numbers, (QStringList{u"0"_s, u"00"_s, u"1"_s, u"2"_s, u"10"_s, u"99"_s, u""_s}));
}

void TestTeamRoster::writtenWholeAndReadBack()
{
    const QStringList rostersBefore = rowsOf(m_path, kRosterRows);
    // rowsOf also returns an empty list when it cannot open the file, and two empty lists would
    // compare equal at the end.
    QVERIFY(!rostersBefore.isEmpty());
    ErrorState error;
    RosterRecord buffer;
    // The file reports its failures through error, so error is declared first and outlives it.
    TeamFile file(error, buffer);
    file.setName(m_path);
    QVERIFY(file.open());
    // One player uses every field and the other as few as possible, so both filled and empty
    // columns make the round trip.
    TeamRoster players = {player(u"Nguyen Mai"_s, u"00"_s, true, u"Nguyễn Mai"_s),
                          player(u"Ana"_s, u"7"_s, false)};
    players[0].positions = u"S, OH"_s;
    players[0].grade = u"11"_s;
    QVERIFY(writeTeamRoster(file, players));
    TeamRoster read;
    QVERIFY(readTeamRoster(file, read));
    QCOMPARE(read, players);
    // The second row shows that unset fields are stored as empty texts: with a NULL among them the
    // joined row would come back blank.
    QCOMPARE(rowsOf(m_path, kPlayerRows),
             (QStringList{u"Nguyen Mai|Nguyễn Mai|00|S, OH|11|1"_s, u"Ana||7|||0"_s}));

    // A shorter list replaces the longer one; the order is the list's.
    QVERIFY(writeTeamRoster(file, {players[1]}));
    QVERIFY(readTeamRoster(file, read));
    QCOMPARE(read, TeamRoster{players[1]});
    file.close();

    // The rosters' rows stay byte for byte, and the file opens again as a team file.
    QCOMPARE(rowsOf(m_path, kRosterRows), rostersBefore);
    // The same TeamFile is opened again after close, so what it reads now comes from the file and
    // not from the earlier session.
    QVERIFY(file.open());
    QVERIFY(readTeamRoster(file, read));
    QCOMPARE(read.size(), std::size_t(1));
}

void TestTeamRoster::tableMadeWithTheFirstPlayerOnly()
{
    ErrorState error;
    RosterRecord buffer;
    TeamFile file(error, buffer);
    file.setName(m_path);
    QVERIFY(file.open());
    // The stale player proves that reading a file without the table succeeds and empties the list,
    // rather than leaving it alone.
    TeamRoster read = {player(u"stale"_s)};
    QVERIFY(readTeamRoster(file, read));
    QVERIFY(read.empty());
    // Writing an empty list to a file that has no table makes none.
    QVERIFY(writeTeamRoster(file, {}));
    QCOMPARE(rowsOf(m_path, kPlayerRows), QStringList{u"no table"_s});
    QVERIFY(writeTeamRoster(file, {player(u"Ana"_s)}));
    QVERIFY(writeTeamRoster(file, {}));
    QCOMPARE(rowsOf(m_path, kPlayerRows), QStringList());  // kept, empty
}

void TestTeamRoster::callersTransactionTakesItBack()
{
    ErrorState error;
    RosterRecord buffer;
    TeamFile file(error, buffer);
    file.setName(m_path);
    QVERIFY(file.open());
    // Written outside any transaction of the caller, so this player is already in the file when
    // the next one is taken back.
    QVERIFY(writeTeamRoster(file, {player(u"Ana"_s)}));
    {
        // writeTeamRoster has to work inside a transaction that is already open. Had it committed
        // by itself, abandon would have nothing left to undo and Bea would stay.
        Transaction txn(file);
        QVERIFY(txn.begun());
        QVERIFY(writeTeamRoster(file, {player(u"Bea"_s)}));
        QVERIFY(file.inTransaction());  // the caller's, not ended by the write
        txn.abandon();
    }
    TeamRoster read;
    QVERIFY(readTeamRoster(file, read));
    QCOMPARE(read, TeamRoster{player(u"Ana"_s)});

    // A list the rules refuse writes nothing.
    const FileResult refused = writeTeamRoster(file, {player(u"Bea"_s), player(u"Bea"_s)});
    // The list broke the rules, not the file, so the code is a bad command and no kind of damage.
    QCOMPARE(refused.code(), Error::BadCommand);
    QVERIFY(error.text.contains(u"already on the team roster"_s));
    QVERIFY(readTeamRoster(file, read));
    QCOMPARE(read, TeamRoster{player(u"Ana"_s)});
}

void TestTeamRoster::hostileRowsRefuseTheRoster_data()
{
    // Each row is the VALUES part of an INSERT, in the table's column order: grid name, full name,
    // number, positions, grade, active.
    QTest::addColumn<QByteArray>("values");
    QTest::newRow("grid name too long") << QByteArray("('AAAAAAAAAAAAAAAAAAAAA', '', '', '', '', 1)");
    QTest::newRow("grid name outside the cells") << QByteArray("('Dvo\xc5\x99\xc3\xa1k', '', '', '', '', 1)");
    QTest::newRow("number 100") << QByteArray("('Ana', '', '100', '', '', 1)");
    // A TEXT column does not convert a blob, so it stays one. Its bytes begin like "12" but end in
    // one that is not valid UTF-8.
    QTest::newRow("number as a blob") << QByteArray("('Ana', '', x'3132ff', '', '', 1)");
    // The table has no unique constraint, so SQLite takes both rows and only the reading rules can
    // refuse them.
    QTest::newRow("one grid name twice")
        << QByteArray("('Ana', '', '', '', '', 1), ('Ana', '', '', '', '', 0)");
}

void TestTeamRoster::hostileRowsRefuseTheRoster()
{
    QFETCH(QByteArray, values);
    {
        // Writing one player makes the table exactly as the program does. The block ends the
        // file's life before the other connection changes it.
        ErrorState error;
        RosterRecord buffer;
        TeamFile file(error, buffer);
        file.setName(m_path);
        QVERIFY(file.open());
        QVERIFY(writeTeamRoster(file, {player(u"Zoe"_s)}));
    }
    QCOMPARE(
        exec(m_path,
             QByteArray("DELETE FROM TVM_PLAYERS; INSERT INTO TVM_PLAYERS VALUES " + values).constData()),
        SQLITE_OK);
    ErrorState error;
    RosterRecord buffer;
    TeamFile file(error, buffer);
    file.setName(m_path);
    QVERIFY(file.open());  // the rosters stay usable
    TeamRoster read = {player(u"kept"_s)};
    // A refused read leaves the caller's list as it was, unlike a file without the table, which
    // empties it.
    QCOMPARE(readTeamRoster(file, read).code(), Error::DamagedRecord);
    QVERIFY2(error.text.startsWith(u"The team roster cannot be read"_s), qPrintable(error.text));
    QCOMPARE(read, TeamRoster{player(u"kept"_s)});
}

void TestTeamRoster::readOnlyFileRefusesTheWrite()
{
    ErrorState error;
    RosterRecord buffer;
    TeamFile file(error, buffer);
    file.setName(m_path);
    QVERIFY(file.open(OpenMode::ReadOnly | OpenMode::DenyNone));
    QCOMPARE(writeTeamRoster(file, {player(u"Ana"_s)}).code(), Error::AccessDenied);
    // The refusal comes before any table is made.
    QCOMPARE(rowsOf(m_path, kPlayerRows), QStringList{u"no table"_s});
}

void TestTeamRoster::openKnowsTheTableAsThisVersionMakesIt_data()
{
    QTest::addColumn<QByteArray>("sql");
    QTest::addColumn<bool>("opens");
    // README's statement, as another SQLite tool would type it.
    const QByteArray documented = "CREATE TABLE TVM_PLAYERS (GRIDNAME TEXT NOT NULL, FULLNAME TEXT NOT NULL, "
                                  "NUMBER TEXT NOT NULL, POSITIONS TEXT NOT NULL, GRADE TEXT NOT NULL, "
                                  "ACTIVE INTEGER NOT NULL)";
    QTest::newRow("as documented") << documented << true;
    QTest::newRow("a column more")
        << QByteArray(documented).replace("ACTIVE INTEGER NOT NULL)", "ACTIVE INTEGER NOT NULL, PHOTO BLOB)")
        << false;
    QTest::newRow("number as a number")
        << QByteArray(documented).replace("NUMBER TEXT", "NUMBER INTEGER") << false;
    // The table itself is as documented here; the index alone is enough to keep the file from
    // opening.
    QTest::newRow("an index on it") << documented + "; CREATE INDEX TVM_PLAYERSNUMBER ON TVM_PLAYERS(NUMBER)"
                                    << false;
}

void TestTeamRoster::openKnowsTheTableAsThisVersionMakesIt()
{
    QFETCH(QByteArray, sql);
    QFETCH(bool, opens);
    // The files from init have no player table yet, so the CREATE succeeds for every row and what
    // is tested is the open that follows.
    QCOMPARE(exec(m_path, sql.constData()), SQLITE_OK);
    ErrorState error;
    RosterRecord buffer;
    TeamFile file(error, buffer);
    file.setName(m_path);
    const FileResult opened = file.open();
    QCOMPARE(opened.ok(), opens);
    if (!opens) {
        // A later version's table: said so, never called damaged.
        QCOMPARE(opened.code(), Error::BadRecordDeclaration);
        QCOMPARE(error.cause, ErrorCause::NewerVersion);
        QVERIFY(!reportsDamage(error));
    }
}

// Runs without a GUI application. The moc file after it is needed because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(TestTeamRoster)
#include "tst_teamroster.moc"
