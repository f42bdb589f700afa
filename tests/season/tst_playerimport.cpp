// Importing a school's list of players: reading its CSV or workbook, finding its columns, and
// what the import adds, changes and skips against a team roster.
#include "season/PlayerImport.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

#include <algorithm>
#include <utility>
#include <vector>

using namespace tvm;

namespace {

using Parts = std::vector<std::pair<QByteArray, QByteArray>>;

// A zip archive of the parts, as a workbook is one.
bool writeZip(const QString &path, const Parts &parts)
{
    // APPEND_STATUS_CREATE starts a new archive, replacing a file that is already there.
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    // After the first failure the && skips the work for the remaining parts, but the loop does not
    // return early, so zipClose still gets its turn.
    bool ok = true;
    for (const auto &[name, bytes] : parts) {
        ok = ok
             && zipOpenNewFileInZip64(zip, name.constData(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                                      Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1)
                    == ZIP_OK
             && zipWriteInFileInZip(zip, bytes.constData(), static_cast<unsigned>(bytes.size())) == ZIP_OK
             && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose stands before ok because && evaluates from the left: the other way round a failed
    // part would leave the archive open.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// The first sheet in the workbook's order is Team with rId7, although Other has the lower file
// name. With kRelations this tells a reader that follows the ids from one that simply takes
// sheet1.xml.
const QByteArray kWorkbook =
    "<?xml version='1.0' encoding='UTF-8'?>"
    "<workbook xmlns='http://schemas.openxmlformats.org/spreadsheetml/2006/main'"
    " xmlns:r='http://schemas.openxmlformats.org/officeDocument/2006/relationships'>"
    "<sheets><sheet name='Team' sheetId='1' r:id='rId7'/><sheet name='Other' sheetId='2' r:id='rId8'/></sheets></workbook>";
// The relations stand in the opposite order to the sheets, so taking the first one leads to
// sheet1.xml, the wrong sheet. The targets are relative to the xl folder.
const QByteArray kRelations =
    "<?xml version='1.0' encoding='UTF-8'?>"
    "<Relationships xmlns='http://schemas.openxmlformats.org/package/2006/relationships'>"
    "<Relationship Id='rId8' Type='worksheet' Target='worksheets/sheet1.xml'/>"
    "<Relationship Id='rId7' Type='worksheet' Target='worksheets/team.xml'/></Relationships>";

// Empty parts are kept, so "A||B" has an empty cell in the middle, as a row with a gap has.
QStringList cells(const char *csv) { return QString::fromUtf8(csv).split(QLatin1Char('|')); }

// Grade and positions stay empty, and the roster tests use that: a grade that appears afterwards
// came from the imported list.
TeamPlayer player(const char *grid, const char *full, const char *number, bool active = true)
{
    TeamPlayer p;
    p.gridName = QString::fromUtf8(grid);
    p.fullName = QString::fromUtf8(full);
    p.number = QString::fromLatin1(number);
    p.active = active;
    return p;
}

}  // namespace

// There is no init() here: a test that needs files makes its own temporary folder, which goes when
// the test ends.
class TestPlayerImport final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void csvRows_data();
    void csvRows();
    void csvRefused_data();
    void csvRefused();
    void rowLimit();
    void workbookFirstSheet();
    void workbookRefused();
    void columnsFromHeaders_data();
    void columnsFromHeaders();
    void planAgainstRoster();
    void numbersKeptByActivePlayers();
    void gridNamesFromTheRosters();
    void mutatedListsEndCleanly();
};

void TestPlayerImport::csvRows_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QList<int>>("lines");

    QTest::newRow("comma, CRLF, a blank line")
        << QByteArray("No,Name\r\n12,Ana\r\n\r\n7,Bea\r\n") << cells("No|Name")
        << QList<QStringList>{cells("12|Ana"), cells("7|Bea")} << QList<int>{2, 4};
    // The byte-order mark must not become part of the first header, and the separator is found
    // from the file: with semicolons the comma in "Núñez, José" is ordinary text.
    QTest::newRow("semicolon with BOM, commas inside")
        << QByteArray("\xEF\xBB\xBFNummer;Name\n12;N\xC3\xBA\xC3\xB1"
                      "ez, Jos\xC3\xA9\n")
        << cells("Nummer|Name") << QList<QStringList>{cells("12|Núñez, José")} << QList<int>{2};
    // The last line has no line end and still counts as a row.
    QTest::newRow("tab") << QByteArray("#\tFirst\tLast\n3\tMai\tNguy\xE1\xBB\x85n") << cells("#|First|Last")
                         << QList<QStringList>{cells("3|Mai|Nguyễn")} << QList<int>{2};
    QTest::newRow("quoted: separator, quote, line break")
        << QByteArray("Name,Grade\n\"Kim, \"\"KJ\"\"\nLee\",10\nZoe,9\n") << cells("Name|Grade")
        << QList<QStringList>{cells("Kim, \"KJ\"\nLee|10"), cells("Zoe|9")} << QList<int>{2, 4};
    QTest::newRow("blank lines before the header") << QByteArray("\n,,\nName\nAna") << cells("Name")
                                                   << QList<QStringList>{cells("Ana")} << QList<int>{4};
}

void TestPlayerImport::csvRows()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, header);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QList<int>, lines);
    PlayerListFile list;
    QString why;
    QVERIFY2(readPlayerCsv(bytes, list, why), qPrintable(why));
    QCOMPARE(list.header, header);
    // Copied into QLists, which QCOMPARE can take apart to name the first index that differs.
    QCOMPARE(QList<QStringList>(list.rows.begin(), list.rows.end()), rows);
    QCOMPARE(QList<int>(list.lines.begin(), list.lines.end()), lines);
}

void TestPlayerImport::csvRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why");
    // 0xFA cannot stand in UTF-8, so the file is refused with the line instead of being read with
    // wrong letters.
    QTest::newRow("Windows-1252 on line 3") << QByteArray("Name\nAna\nN\xFA\xF1"
                                                          "ez\n")
                                            << QStringLiteral("line 3 is not UTF-8");
    // The text holds NULs, so its length is given: two bytes of byte-order mark and two characters
    // of two bytes each.
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFEN\0a\0", 6) << QStringLiteral("UTF-16");
    // A NUL is valid UTF-8 by itself, but the reader refuses it with the same message as a bad
    // byte.
    QTest::newRow("a NUL") << QByteArray("Name\nA\0na\n", 10) << QStringLiteral("line 2 is not UTF-8");
    // The open quote takes in the rest of the file. The line reported is the one where the quote
    // was opened, not the last one.
    QTest::newRow("unclosed quote") << QByteArray("Name\nAna\n\"Bea\nCara\n")
                                    << QStringLiteral("line 3: a quoted field is not closed");
    QTest::newRow("empty") << QByteArray("\r\n\r\n") << QStringLiteral("no list");
}

void TestPlayerImport::csvRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    PlayerListFile list;
    QString said;
    QVERIFY(!readPlayerCsv(bytes, list, said));
    // Only the telling part of the message is compared, so the words around it may change.
    QVERIFY2(said.contains(why), qPrintable(said));
}

void TestPlayerImport::rowLimit()
{
    // With the header this makes 10000 rows, the most that is accepted; the line added below is
    // the one too many.
    QByteArray csv("Name\n");
    for (int i = 0; i < 9999; ++i)
        csv += "P" + QByteArray::number(i) + '\n';
    PlayerListFile list;
    QString why;
    QVERIFY2(readPlayerCsv(csv, list, why), qPrintable(why));
    QCOMPARE(list.rows.size(), std::size_t{9999});
    csv += "One more\n";
    QVERIFY(!readPlayerCsv(csv, list, why));
    QVERIFY2(why.contains(QLatin1String("10000 rows")), qPrintable(why));
}

void TestPlayerImport::workbookFirstSheet()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.xlsx"));
    // The third string comes in two runs that have to be joined into "José Núñez", with the blank
    // at the start of é Núñez's neighbour kept. The text under rPh is a reading aid and must not
    // be added to the name.
    const QByteArray shared =
        "<sst xmlns='http://schemas.openxmlformats.org/spreadsheetml/2006/main'>"
        "<si><t>Jersey #</t></si><si><t>Student Name</t></si><si><r><t>Jos</t></r><r><t xml:space='preserve'>é Núñez</t></r><rPh><t>ホセ</t></rPh></si></sst>";
    // The first sheet by the workbook's order, with a cell left out (C2) and a row skipped.
    const QByteArray team =
        "<worksheet xmlns='http://schemas.openxmlformats.org/spreadsheetml/2006/main'><sheetData>"
        "<row r='1'><c r='A1' t='s'><v>0</v></c><c r='B1' t='s'><v>1</v></c><c r='D1' t='inlineStr'><is><t>Grade</t></is></c></row>"
        "<row r='2'><c r='A2'><v>12</v></c><c r='B2' t='s'><v>2</v></c><c r='D2'><v>10.5</v></c></row>"
        "<row r='4'><c r='A4' t='str'><v>00</v></c><c r='B4' t='inlineStr'><is><t>Łucja Wójcik</t></is></c></row>"
        "</sheetData></worksheet>";
    // Holds a text that appears in no expected row, so reading the wrong sheet is seen at once.
    const QByteArray other =
        "<worksheet xmlns='http://schemas.openxmlformats.org/spreadsheetml/2006/main'><sheetData>"
        "<row r='1'><c r='A1' t='inlineStr'><is><t>Wrong sheet</t></is></c></row></sheetData></worksheet>";
    QVERIFY(writeZip(path, {{"xl/workbook.xml", kWorkbook},
                            {"xl/_rels/workbook.xml.rels", kRelations},
                            {"xl/sharedStrings.xml", shared},
                            {"xl/worksheets/sheet1.xml", other},
                            {"xl/worksheets/team.xml", team}}));
    PlayerListFile list;
    QString why;
    QVERIFY2(readPlayerList(path, list, why), qPrintable(why));
    // C1 is absent from the XML. Its place is kept as an empty header, or Grade would move to the
    // third column and no longer match the cells below it.
    QCOMPARE(list.header, cells("Jersey #|Student Name||Grade"));
    QCOMPARE(list.rows.size(), std::size_t{2});
    QCOMPARE(list.rows[0], cells("12|José Núñez||10.5"));
    // A row ends with its last cell and is not filled up to the header's width, so code that looks
    // up a column must allow for short rows. "00" is a string cell and keeps both zeros.
    QCOMPARE(list.rows[1], cells("00|Łucja Wójcik"));
    // The numbers are those of the sheet's own rows, so the skipped row 3 leaves a gap.
    QCOMPARE(QList<int>(list.lines.begin(), list.lines.end()), (QList<int>{2, 4}));
}

void TestPlayerImport::workbookRefused()
{
    QTemporaryDir dir;
    const QString bomb = dir.filePath(QStringLiteral("bomb.xlsx"));
    // A sheet of 17 MB of blanks packs into a few kilobytes.
    QVERIFY(writeZip(bomb, {{"xl/workbook.xml", kWorkbook},
                            {"xl/_rels/workbook.xml.rels", kRelations},
                            {"xl/worksheets/team.xml", QByteArray(17 * kImportMegabyte, ' ')}}));
    // Makes sure that the packed file is small: the refusal must come from the unpacked size and
    // not from the size on disk.
    QVERIFY(QFileInfo(bomb).size() < kImportMegabyte);
    // The cell asks for shared string 3 in an archive that has no shared strings at all.
    const QString badIndex = dir.filePath(QStringLiteral("index.xlsx"));
    QVERIFY(writeZip(badIndex,
                     {{"xl/workbook.xml", kWorkbook},
                      {"xl/_rels/workbook.xml.rels", kRelations},
                      {"xl/worksheets/team.xml", "<worksheet><sheetData><row><c t=\"s\"><v>3</v></c></row>"
                                                 "</sheetData></worksheet>"}}));
    const QString notZip = dir.filePath(QStringLiteral("list.xlsx"));
    QFile plain(notZip);
    QVERIFY(plain.open(QIODevice::WriteOnly) && plain.write("Name\nAna\n") > 0);
    // Closed first, so that the text is on the disk before the reader opens the file by name.
    plain.close();
    const std::pair<QString, const char *> cases[] = {
        {bomb, "unpacks to more than 16 MB"}, {badIndex, "damaged"}, {notZip, "not an Excel workbook"}};
    for (const auto &[path, expected] : cases) {
        PlayerListFile list;
        QString why;
        QVERIFY(!readPlayerList(path, list, why));
        QVERIFY2(why.contains(QLatin1String(expected)), qPrintable(why));
    }
}

void TestPlayerImport::columnsFromHeaders_data()
{
    QTest::addColumn<QStringList>("header");
    // The values are indexes into the header counted from 0, and -1 stands for a column that was
    // not found.
    QTest::addColumn<QList<int>>("columns");  // number, name, first, last, grade, positions
    // "Student ID" also looks like a number column, but the jersey number is what counts, so index
    // 4 is due and not 0.
    QTest::newRow("school export") << cells("Student ID|Last Name|First Name|Grade|Jersey No.")
                                   << QList<int>{4, -1, 2, 1, 3, -1};
    QTest::newRow("club sheet") << cells("#|Name|Pos.|Class") << QList<int>{0, 1, -1, -1, 3, 2};
    // Blanks at the ends and runs of blanks inside do not matter, nor do capitals: "  FULL   NAME"
    // is found as the name. "NÚMERO" is not among the known headers and leaves the number at -1.
    QTest::newRow("capitals, accents, blanks")
        << cells("  NÚMERO |  FULL   NAME|Surname") << QList<int>{-1, 1, -1, 2, -1, -1};
    // Name and Player both stand for the name, No and Number both for the number; the leftmost
    // wins, hence 2 and 0.
    QTest::newRow("first of a kind counts")
        << cells("Name|Player|No|Number") << QList<int>{2, 0, -1, -1, -1, -1};
    QTest::newRow("no name") << cells("ID|Email|Grade") << QList<int>{-1, -1, -1, -1, 2, -1};
}

void TestPlayerImport::columnsFromHeaders()
{
    QFETCH(QStringList, header);
    QFETCH(QList<int>, columns);
    const ImportColumns c = guessColumns(header);
    QCOMPARE((QList<int>{c.number, c.name, c.firstName, c.lastName, c.grade, c.positions}), columns);
    // One of the three name columns is enough, so a list with nothing but a surname can still be
    // imported.
    QCOMPARE(c.hasName(), columns[1] >= 0 || columns[2] >= 0 || columns[3] >= 0);
}

void TestPlayerImport::planAgainstRoster()
{
    // Grid names are cut to 20 characters, which is how Mary-Elizabeth Montgomery got hers. Kim
    // has neither full name nor number, so she can be found by her grid name alone.
    const TeamRoster roster{player("Jose Nunez", "José Núñez", "12"), player("Kim Lee", "", ""),
                            player("Mary-Elizabeth Montg", "Mary-Elizabeth Montgomery", "3")};
    PlayerListFile list;
    QString why;
    QVERIFY2(readPlayerCsv(QByteArray("No;First;Last;Grade\n"
                                      "12;jose;nunez;11\n"                     // 2: José, accents aside
                                      "4;Kim;Lee;\n"                           // 3: Kim by grid name
                                      ";Mary-Elizabeth;Montgomery-Smythe;9\n"  // 4: another, same grid name
                                      "5;Mai;Nguyễn;10\n"                      // 5: new
                                      "6;MAI;NGUYEN;10\n"                      // 6: line 5 again
                                      "100;Zoe;Park;9\n"                       // 7: no jersey number
                                      "07;Анна;Петрова;12\n"                   // 8: new, spelled in Latin
                                      ";;;12\n"                                // 9: no name
                                      "12;Jose;Nunez;11\n"),                   // 10: line 2 again
                           list, why),
             qPrintable(why));
    const ImportPlan plan = planImport(list, guessColumns(list.header), roster);
    struct Expected
    {
        int line;
        ImportRow::Action action;
        const char *grid;
        const char *note;
    };
    using A = ImportRow::Action;
    const Expected expected[] = {
        {2, A::Change, "Jose Nunez", "grade 11"},
        {3, A::Change, "Kim Lee", "number 4"},
        {4, A::Skip, "Mary-Elizabeth Montg",
         "the grid name “Mary-Elizabeth Montg” is Mary-Elizabeth Montgomery's"},
        {5, A::Add, "Mai Nguyen", "grid name “Mai Nguyen”"},
        {6, A::Skip, "", "the name of line 5 again"},
        {7, A::Skip, "", "the number “100” is not 0 to 99 or 00"},
        {8, A::Add, "Anna Petrova", "grid name “Anna Petrova”"},
        {9, A::Skip, "", "no name"},
        {10, A::Skip, "", "the name of line 2 again"},
    };
    // Compared first, because the loop uses the same index for both lists.
    QCOMPARE(plan.rows.size(), std::size(expected));
    for (std::size_t i = 0; i < plan.rows.size(); ++i) {
        const ImportRow &row = plan.rows[i];
        const Expected &e = expected[i];
        QCOMPARE(row.line, e.line);
        // Compared as text, so a failure shows the names of the actions.
        QCOMPARE(actionText(row.action), actionText(e.action));
        QCOMPARE(row.gridName, QString::fromUtf8(e.grid));
        QCOMPARE(row.note, QString::fromUtf8(e.note));
    }
    QCOMPARE(plan.added, 2);
    QCOMPARE(plan.changed, 2);
    QCOMPARE(plan.skipped, 5);
    // The roster after: changes in place, the new players after it, active, with the number
    // as the roster keeps it; the full name stays as the coach wrote it.
    QCOMPARE(plan.roster.size(), std::size_t{5});
    QCOMPARE(plan.roster[0].fullName, QStringLiteral("José Núñez"));
    QCOMPARE(plan.roster[0].grade, QStringLiteral("11"));
    QCOMPARE(plan.roster[1].number, QStringLiteral("4"));
    // Kim was matched by her grid name, and a match does not fill in the empty full name.
    QCOMPARE(plan.roster[1].fullName, QString());
    QCOMPARE(plan.roster[2], roster[2]);
    QCOMPARE(plan.roster[3].fullName, QStringLiteral("Mai Nguyễn"));
    QCOMPARE(plan.roster[4].fullName, QStringLiteral("Анна Петрова"));
    // "07" is stored as "7", while "00" is a number of its own and stays.
    QCOMPARE(plan.roster[4].number, QStringLiteral("7"));
    QVERIFY(plan.roster[4].active);
    // An empty text means that there is no objection to the roster as a whole, so the plan's
    // result is one that can be kept.
    QCOMPARE(rosterRefusal(plan.roster), QString());
}

void TestPlayerImport::numbersKeptByActivePlayers()
{
    // Bea's 12 is worn by Ana, who keeps it: the row that would move Ana to 7 is skipped, since
    // Cara wears 7, so Ana stays 12 and Bea cannot have it. Dee's 7 is taken by the inactive
    // Eve only, and the list's own 9 goes to its first row.
    const TeamRoster roster{player("Ana", "", "12"), player("Cara", "", "7"), player("Eve", "", "8", false)};
    PlayerListFile list;
    QString why;
    QVERIFY(readPlayerCsv(QByteArray("Name,No\nBea,12\nAna,7\nDee,8\nFay,9\nGia,9\n"), list, why));
    const ImportPlan plan = planImport(list, guessColumns(list.header), roster);
    QStringList got;
    for (const ImportRow &row : plan.rows)
        got << actionText(row.action) + QLatin1Char(' ') + row.note;
    // Bea and Ana are refused because of active players. Dee gets 8 although Eve has it, since Eve
    // is inactive. Fay takes 9 and from then on counts as its wearer, so Gia is refused because of
    // a player this same list added.
    QCOMPARE(got, (QStringList{QStringLiteral("Skip number 12 is worn by Ana"),
                               QStringLiteral("Skip number 7 is worn by Cara"), QStringLiteral("Add "),
                               QStringLiteral("Add "), QStringLiteral("Skip number 9 is worn by Fay")}));
    // The skipped row must not have touched Ana's number.
    QCOMPARE(plan.roster[0].number, QStringLiteral("12"));
}

void TestPlayerImport::gridNamesFromTheRosters()
{
    // A player the cells name already keeps that name, found accents aside or as it would be cut.
    PlayerListFile list;
    QString why;
    QVERIFY(
        readPlayerCsv(QByteArray("Name\nJosé Núñez\nMary-Elizabeth Montgomery-Smythe\nÁna\n"), list, why));
    // The team roster is empty, so all three rows are additions; the names in the last argument
    // are those already used in the cells. Montgomery-Smythe is found there once her name is cut
    // to 20 characters, and Bea matches no row and adds nothing.
    const ImportPlan plan = planImport(
        list, guessColumns(list.header), {},
        {QStringLiteral("Jose Nunez"), QStringLiteral("Mary-Elizabeth Montg"), QStringLiteral("Bea")});
    QStringList grids;
    for (const ImportRow &row : plan.rows)
        grids << actionText(row.action) + QLatin1Char(' ') + row.gridName;
    // Ána has no match among the given names and keeps her accent, unlike Nguyễn in
    // planAgainstRoster(): Windows-1252 has Á but not ễ.
    QCOMPARE(grids, (QStringList{QStringLiteral("Add Jose Nunez"), QStringLiteral("Add Mary-Elizabeth Montg"),
                                 QStringLiteral("Add Ána")}));
    QCOMPARE(plan.rows[0].note, QStringLiteral("grid name “Jose Nunez”, as the rosters name the player"));
}

void TestPlayerImport::mutatedListsEndCleanly()
{
    // A list is untrusted input: bytes changed, cut or doubled at random (a fixed seed, so a
    // failure comes back) are read and matched or refused, never more.
    const QByteArray csv("\xEF\xBB\xBFNo;\"First\";Last;Grade\r\n12;\"Jos\xC3\xA9\";N\xC3\xBA\xC3\xB1"
                         "ez;11\r\n"
                         "7;\"A \"\"B\"\"\nC\";D;9\r\n;;;\r\n00;Mai;Nguy\xE1\xBB\x85n;10\r\n");
    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("list.xlsx"));
    // A small workbook that the reader can take, with its texts inline so that no shared strings
    // are needed.
    QVERIFY(
        writeZip(book, {{"xl/workbook.xml", kWorkbook},
                        {"xl/_rels/workbook.xml.rels", kRelations},
                        {"xl/worksheets/team.xml",
                         "<worksheet><sheetData><row r='1'><c r='A1' t='inlineStr'><is><t>Name</t></is></c>"
                         "<c r='B1' t='inlineStr'><is><t>No</t></is></c></row><row r='2'><c r='A2' "
                         "t='inlineStr'><is><t>Ana</t></is></c><c r='B2'><v>7</v></c></row></sheetData>"
                         "</worksheet>"}}));
    QFile packed(book);
    QVERIFY(packed.open(QIODevice::ReadOnly));
    const QByteArray zip = packed.readAll();
    packed.close();
    // Both samples name players of this roster, so a list that is still readable can lead to
    // changes and number clashes as well as additions.
    const TeamRoster roster{player("Ana", "", "7"), player("Jose Nunez", "José Núñez", "12")};
    QRandomGenerator random(20240914);
    const QString mutated = dir.filePath(QStringLiteral("mutated.xlsx"));
    int readCsv = 0;
    int readBook = 0;
    for (int run = 0; run < 600; ++run) {
        // Pointers are used so that the address tells below which sample this is and thus which
        // reader to call.
        for (const QByteArray *sample : {&csv, &zip}) {
            QByteArray bytes = *sample;
            const int edits = 1 + static_cast<int>(random.bounded(8));
            // A cut at position 0 leaves nothing, and there is then no position to choose for the
            // next edit.
            for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
                const auto at = static_cast<qsizetype>(random.bounded(static_cast<quint32>(bytes.size())));
                switch (random.bounded(3)) {
                case 0:
                    bytes[at] = static_cast<char>(random.bounded(256));
                    break;
                case 1:
                    bytes.truncate(at);
                    break;
                default:
                    // Doubles up to 16 bytes from the chosen position; near the end mid() returns
                    // just what is left.
                    bytes.insert(at, bytes.mid(at, 16));
                    break;
                }
            }
            PlayerListFile list;
            QString why;
            bool read = false;
            if (sample == &csv) {
                read = readPlayerCsv(bytes, list, why);
                readCsv += read ? 1 : 0;
            } else {
                QFile out(mutated);
                // The same file is used in all runs, so it is truncated: the end of a longer
                // earlier one would otherwise stay behind the new bytes.
                QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
                QCOMPARE(out.write(bytes), bytes.size());
                out.close();
                read = readPlayerWorkbook(mutated, list, why);
                readBook += read ? 1 : 0;
            }
            // A refusal has to give a reason, whatever the damage was.
            QVERIFY(read || !why.isEmpty());
            if (!read)
                continue;
            // Rows and line numbers run in parallel, and the lines do not go backwards; the
            // messages that point to a line of the file depend on both.
            QCOMPARE(list.rows.size(), list.lines.size());
            QVERIFY(std::is_sorted(list.lines.begin(), list.lines.end()));
            const ImportPlan plan = planImport(list, guessColumns(list.header), roster);
            QCOMPARE(plan.rows.size(), list.rows.size());
            // Each row of the list is counted under exactly one of the three actions, so the
            // totals shown to the user add up.
            QCOMPARE(plan.added + plan.changed + plan.skipped, static_cast<int>(list.rows.size()));
            // Whatever names and numbers the damage produced, the plan has to end in a roster that
            // is accepted: unusable rows are skipped and do not spoil the rest.
            QCOMPARE(rosterRefusal(plan.roster), QString());
        }
    }
    // Both readers took some of the changed files, so the matching ran on them too.
    QVERIFY(readCsv > 0);
    QVERIFY(readBook > 0);
}

QTEST_GUILESS_MAIN(TestPlayerImport)
#include "tst_playerimport.moc"
