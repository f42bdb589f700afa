// The exports read back: the lineup CSV by an RFC 4180 parser, the workbook's three sheets,
// the playing-time CSV; and what a failure leaves behind.
#include "season/ExportText.h"
#include "season/RosterExport.h"

#include "support/ExportSamples.h"
#include "support/GeneratedRosters.h"
#include "support/TeamFileBuilder.h"
#include "teamdata/DayNumber.h"
#include "teamdata/TeamFile.h"
#include "teamdata/TeamRoster.h"

#include "core/ErrorState.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <memory>

using namespace tvm;
using namespace tvm_test;

namespace {

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

QStringList split(const char *csvLine) { return QString::fromUtf8(csvLine).split(QLatin1Char('|')); }

// The lineup rows of sampleSeason()'s live rosters, in file order, fields separated by '|'.
QList<QStringList> expectedLineups()
{
    QList<QStringList> rows{
        split("roster|opponent|date|score|win_loss|game|game_score|position|slot|player")};
    for (const char *r : {"Varsity|Smith, \"Jones\" High|2024-09-14|3-1|Win|1|25-20|Libero|1|José Núñez",
                          "Varsity|Smith, \"Jones\" High|2024-09-14|3-1|Win|1|25-20|Setter|1|Zoë Ødegård",
                          "Varsity|Smith, \"Jones\" High|2024-09-14|3-1|Win|1|25-20|Captain|1|José Núñez",
                          "Varsity|Smith, \"Jones\" High|2024-09-14|3-1|Win|2|23-25|Setter|1|Zoë Ødegård",
                          "Varsity|Smith, \"Jones\" High|2024-09-14|3-1|Win|2|23-25|Bench|1|José Núñez",
                          "Varsity|Smith, \"Jones\" High|2024-09-14|3-1|Win|2|23-25|Bench|3|Ann",
                          "Varsity|Smith, \"Jones\" High|2024-09-14|3-1|Win|4|25-18|Outside|1|Ann",
                          "Varsity|Smith, \"Jones\" High|2024-09-14|3-1|Win|5|25-22|Weakside|1|Ann",
                          "JV|Eastside|2024-09-21|0-3|Loss|1|20-25|Middle|1|José Núñez",
                          "JV|Eastside|2024-09-21|0-3|Loss|1|20-25|Middle/B|1|ann",
                          "Varsity|Northside||||1||Setter/B|1|Zoë Ødegård"})
        rows << split(r);
    return rows;
}

// With the team roster's number and full name after the counts ("ann" is not "Ann").
const QList<QStringList> kPlayingTime{
    split(
        "player|matches|games|bench_games|libero|setter|setter_b|outside|outside_b|weakside|weakside_b|middle|"
        "middle_b|bench|captain|number|full_name"),
    // Zoë's Setter/B of the undated roster is in a game not played: it has no score at all.
    split("Ann|1|2|1|0|0|0|1|0|1|0|0|0|1|0|7|Ann Lee"),
    split("José Núñez|2|2|1|1|0|0|0|0|0|0|1|0|1|1|00|José Antonio Núñez"),
    split("Zoë Ødegård|1|2|0|0|2|0|0|0|0|0|0|0|0|0||"),
    split("ann|1|1|0|0|0|0|0|0|0|0|0|1|0|0||"),
};

// The same as the workbook holds it: no cells where the team roster has nothing.
QList<QStringList> withoutEmptyEnds(QList<QStringList> rows)
{
    for (QStringList &row : rows)
        while (!row.isEmpty() && row.last().isEmpty())
            row.removeLast();
    return rows;
}

// Rows as the workbook holds them: the dates of the date column (ISO in the CSV) as the day
// numbers of date cells, days since 1899-12-30 as spreadsheets count them.
QList<QStringList> workbookDates(QList<QStringList> rows, int column = 2)
{
    for (qsizetype i = 1; i < rows.size(); ++i) {
        QString &cell = rows[i][column];
        const QDate date = QDate::fromString(cell, Qt::ISODate);
        if (date.isValid())
            cell = QString::number(QDate(1899, 12, 30).daysTo(date));
    }
    return rows;
}

// Rows padded to the header's width: a workbook leaves empty cells out.
QList<QStringList> padded(QList<QStringList> rows)
{
    for (QStringList &r : rows)
        while (!rows.isEmpty() && r.size() < rows.first().size())
            r << QString();
    return rows;
}

}  // namespace

class TestExport final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void lineupsCsv();
    void selectedRosters();
    void playingTimeCsv();
    void workbook();
    void rostersWithoutPlayers();
    void failuresLeaveTheOldFile_data();
    void failuresLeaveTheOldFile();
    void fieldsFromStoredBytes_data();
    void fieldsFromStoredBytes();
    void formulasStayText();
    void everyByteOfAStoredName();
    void largeExportInOrder();
    void writeFailureLeavesTheOldFile_data();
    void writeFailureLeavesTheOldFile();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_team;
};

void TestExport::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_team = m_dir->filePath(QStringLiteral("season.tvm"));
    QVERIFY(writeTeamFile(m_team, sampleSeason()));
    ErrorState error;
    auto buffer = std::make_unique<RosterRecord>();
    TeamFile file(error, *buffer);
    file.setName(m_team);
    QVERIFY(file.open());
    QVERIFY(writeTeamRoster(
        file,
        {TeamPlayer{QStringLiteral("Ann"), QStringLiteral("Ann Lee"), QStringLiteral("7"), {}, {}, true},
         TeamPlayer{QStringLiteral("José Núñez"),
                    QStringLiteral("José Antonio Núñez"),
                    QStringLiteral("00"),
                    {},
                    {},
                    true}}));
    file.close();
}

void TestExport::lineupsCsv()
{
    const QString out = m_dir->filePath(QStringLiteral("rosters.csv"));
    ExportCounts counts;
    QString why;
    QVERIFY2(exportLineupsCsv(m_team, {}, out, counts, why), qPrintable(why));
    const QByteArray bytes = contents(out);
    // UTF-8 without a byte-order mark, quoting only where a field needs it.
    QVERIFY(bytes.startsWith("roster,opponent,date,"));
    QVERIFY(bytes.contains(
        "Varsity,\"Smith, \"\"Jones\"\" High\",2024-09-14,3-1,Win,1,25-20,Libero,1,Jos\xc3\xa9 N\xc3\xba\xc3\xb1"
        "ez\r\n"));
    const auto rows = parseCsv(bytes);
    QVERIFY(rows);
    QCOMPARE(*rows, expectedLineups());
    QCOMPARE(counts.rosters, 3);
    QCOMPARE(counts.rows, 11);
}

void TestExport::selectedRosters()
{
    const QString out = m_dir->filePath(QStringLiteral("jv.csv"));
    ExportCounts counts;
    QString why;
    QVERIFY2(exportRosters(exportFormatOf(out), m_team, RosterSelection{QStringLiteral("JV"), 0, 0}, out,
                           counts, why),
             qPrintable(why));
    const auto rows = parseCsv(contents(out));
    QVERIFY(rows);
    QList<QStringList> expected = expectedLineups();
    expected = {expected.at(0), expected.at(9), expected.at(10)};
    QCOMPARE(*rows, expected);
    // A name no roster has gives the header alone.
    QVERIFY2(exportLineupsCsv(m_team, RosterSelection{QStringLiteral("jv"), 0, 0}, out, counts, why),
             qPrintable(why));
    QCOMPARE(parseCsv(contents(out))->size(), 1);
    QCOMPARE(counts.rosters, 0);
}

void TestExport::playingTimeCsv()
{
    const QString out = m_dir->filePath(QStringLiteral("time.csv"));
    ExportCounts counts;
    QString why;
    QVERIFY2(exportPlayingTimeCsv(m_team, {}, out, counts, why), qPrintable(why));
    const auto rows = parseCsv(contents(out));
    QVERIFY(rows);
    QCOMPARE(*rows, kPlayingTime);
    QCOMPARE(counts.rows, 4);
}

void TestExport::workbook()
{
    const QString out = m_dir->filePath(QStringLiteral("season.XLSX"));
    QCOMPARE(exportFormatOf(out), ExportFormat::Xlsx);
    ExportCounts counts;
    QString why;
    QVERIFY2(exportRosters(ExportFormat::Xlsx, m_team, {}, out, counts, why), qPrintable(why));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 2);  // no temporary file left
    if (!haveUnzip())
        QSKIP("unzip is not installed: the workbook is not read back");
    const auto sheets = readWorkbook(out, why);
    QVERIFY2(sheets, qPrintable(why));
    QCOMPARE(sheets->size(), 5);
    QCOMPARE(sheets->at(0).name, QStringLiteral("Rosters"));
    QCOMPARE(padded(sheets->at(0).rows),
             (QList<QStringList>{
                 split("roster|opponent|date|score|win_loss|game_1|game_2|game_3|game_4|game_5"),
                 split("Varsity|Smith, \"Jones\" High|45549|3-1|Win|25-20|23-25||25-18|25-22"),
                 split("JV|Eastside|45556|0-3|Loss|20-25||||"), split("Varsity|Northside||||||||")}));
    QCOMPARE(sheets->at(1).name, QStringLiteral("Lineups"));
    QCOMPARE(padded(sheets->at(1).rows), workbookDates(expectedLineups()));
    QCOMPARE(sheets->at(2).name, QStringLiteral("Playing Time"));
    QCOMPARE(sheets->at(2).rows, withoutEmptyEnds(kPlayingTime));
    // The undated roster has neither win/loss nor score: no result, and out of the streak.
    QCOMPARE(sheets->at(3).name, QStringLiteral("Season Record"));
    QCOMPARE(padded(sheets->at(3).rows),
             (QList<QStringList>{
                 split("table|name|matches|wins|losses|ties|no_result|games_won|games_lost|points_for|"
                       "points_against"),
                 split("overall|ALL|3|1|1|0|1|3|4|118|110"), split("roster|JV|1|0|1|0|0|0|3|20|25"),
                 split("roster|Varsity|2|1|0|0|1|3|1|98|85"), split("opponent|Eastside|1|0|1|0|0|0|3|20|25"),
                 split("opponent|Northside|1|0|0|0|1|0|0|0|0"),
                 split("opponent|Smith, \"Jones\" High|1|1|0|0|0|3|1|98|85"),
                 split("month|2024-09|2|1|1|0|0|3|4|118|110"), split("month|no date|1|0|0|0|1|0|0|0|0"),
                 split("streak|L1|||||||||"), split("last_five|W L|||||||||")}));
    // The team roster as it is stored, every cell a text ("00" stays "00").
    QCOMPARE(sheets->at(4).name, QStringLiteral("Team Roster"));
    QCOMPARE(
        padded(sheets->at(4).rows),
        (QList<QStringList>{split("number|full_name|grid_name|positions|grade|active"),
                            split("7|Ann Lee|Ann|||yes"), split("00|José Antonio Núñez|José Núñez|||yes")}));
    for (const Sheet &s : *sheets) {
        QCOMPARE(s.frozenAt, QStringLiteral("A2"));
        QVERIFY2(s.headerBold, qPrintable(s.name));
        QCOMPARE(s.sizedColumns, s.rows.first().size());
    }
}

// A roster without a named player is in the table all the same: a row for each game with a
// score, or one row without a game when it has none, so that the season's record can be
// worked out from the table; a game with a score and no players gets its row beside the named
// cells of the other games.
void TestExport::rostersWithoutPlayers()
{
    RosterContents scored;
    scored.name = QStringLiteral("Varsity");
    scored.opponent = QStringLiteral("Westside");
    scored.date = storedDate(QDate(2024, 10, 1));
    scored.score = QStringLiteral("3-0");
    scored.winLoss = QStringLiteral("Win");
    scored.gameScores = QStringList{QStringLiteral("25-10"), QString(), QStringLiteral("25-8")};
    RosterContents bare;
    bare.name = QStringLiteral("JV");
    bare.opponent = QStringLiteral("Eastside");
    RosterContents mixed = scored;
    mixed.opponent = QStringLiteral("Northside");
    mixed.players = grid({{1, 1, "Ann"}, {2, 3, "Bea"}});
    const QString team = m_dir->filePath(QStringLiteral("unnamed.tvm"));
    QVERIFY(writeTeamFile(team, {scored, bare, mixed}));
    const QList<QStringList> expected{
        expectedLineups().first(),
        split("Varsity|Westside|2024-10-01|3-0|Win|1|25-10|||"),
        split("Varsity|Westside|2024-10-01|3-0|Win|3|25-8|||"),
        split("JV|Eastside||||||||"),
        split("Varsity|Northside|2024-10-01|3-0|Win|1|25-10|Libero|1|Ann"),
        split("Varsity|Northside|2024-10-01|3-0|Win|3|25-8|Setter|1|Bea"),
    };
    ExportCounts counts;
    QString why;
    const QString csv = m_dir->filePath(QStringLiteral("unnamed.csv"));
    QVERIFY2(exportLineupsCsv(team, {}, csv, counts, why), qPrintable(why));
    const auto rows = parseCsv(contents(csv));
    QVERIFY(rows);
    QCOMPARE(*rows, expected);
    QCOMPARE(counts.rosters, 3);
    QCOMPARE(counts.rows, 5);

    const QString book = m_dir->filePath(QStringLiteral("unnamed.xlsx"));
    QVERIFY2(exportWorkbook(team, {}, book, counts, why), qPrintable(why));
    QCOMPARE(counts.rows, 5);
    if (!haveUnzip())
        QSKIP("unzip is not installed: the workbook is not read back");
    const auto sheets = readWorkbook(book, why);
    QVERIFY2(sheets, qPrintable(why));
    QCOMPARE(padded(sheets->at(1).rows), workbookDates(expected));
}

void TestExport::failuresLeaveTheOldFile_data()
{
    QTest::addColumn<QString>("kind");     // "csv", "xlsx", "time"
    QTest::addColumn<QString>("failure");  // "foreign" team file, "folder" of the output missing
    for (const char *kind : {"csv", "xlsx", "time"})
        for (const char *failure : {"foreign", "folder"})
            QTest::addRow("%s, %s", kind, failure)
                << QString::fromLatin1(kind) << QString::fromLatin1(failure);
}

void TestExport::failuresLeaveTheOldFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, failure);
    QString team = m_team;
    if (failure == QLatin1String("foreign")) {
        team = m_dir->filePath(QStringLiteral("foreign.tvm"));
        QVERIFY(writeText(team, "SQLite format 3? no, a letter\n"));
    }
    const QString folder = failure == QLatin1String("folder") ? m_dir->filePath(QStringLiteral("gone"))
                                                              : m_dir->path();
    const QString out = folder + QStringLiteral("/out.")
                        + (kind == QLatin1String("xlsx") ? kind : QStringLiteral("csv"));
    if (failure == QLatin1String("foreign"))
        QVERIFY(writeText(out, "the old file\n"));
    const QStringList before = QDir(m_dir->path()).entryList(QDir::Files);

    ExportCounts counts;
    QString why;
    bool ok = true;
    if (kind == QLatin1String("time"))
        ok = exportPlayingTimeCsv(team, {}, out, counts, why);
    else
        ok = exportRosters(exportFormatOf(out), team, {}, out, counts, why);
    QVERIFY(!ok);
    QVERIFY2(!why.isEmpty(), "a failure says why");
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), before);
    if (failure == QLatin1String("foreign")) {
        QVERIFY2(why.startsWith(team), qPrintable(why));
        QCOMPARE(contents(out), QByteArray("the old file\n"));
    } else {
        QVERIFY2(why.contains(QStringLiteral("/gone/")), qPrintable(why));
        QVERIFY(!QFileInfo::exists(folder));
    }
}

void TestExport::fieldsFromStoredBytes_data()
{
    QTest::addColumn<QByteArray>("stored");  // Windows-1252
    QTest::addColumn<QByteArray>("field");   // the CSV field, UTF-8
    QTest::addRow("plain") << QByteArray("Ann Lee") << QByteArray("Ann Lee");
    QTest::addRow("empty") << QByteArray() << QByteArray();
    QTest::addRow("comma") << QByteArray("Lee, Ann") << QByteArray("\"Lee, Ann\"");
    QTest::addRow("quotes doubled") << QByteArray("\"A\"") << QByteArray("\"\"\"A\"\"\"");
    QTest::addRow("line breaks") << QByteArray("a\rb\nc") << QByteArray("\"a\rb\nc\"");
    QTest::addRow("accents") << QByteArray("Jos\xe9 \xd8") << QByteArray("Jos\xc3\xa9 \xc3\x98");
    QTest::addRow("euro and curly quotes, not quoted")
        << QByteArray("\x80\x93x\x94") << QByteArray("\xe2\x82\xac\xe2\x80\x9cx\xe2\x80\x9d");
    QTest::addRow("accent in a quoted field") << QByteArray("\xe9,\"") << QByteArray("\"\xc3\xa9,\"\"\"");
    QTest::addRow("inner blanks and a NUL kept") << QByteArray(" a \0b", 6) << QByteArray(" a \0b", 6);
    // A field that a spreadsheet would take for a formula shows as text.
    QTest::addRow("formula") << QByteArray("=HYPERLINK(\"x\")") << QByteArray("\"'=HYPERLINK(\"\"x\"\")\"");
    QTest::addRow("plus") << QByteArray("+1") << QByteArray("'+1");
    QTest::addRow("minus") << QByteArray("-2+3") << QByteArray("'-2+3");
    QTest::addRow("at") << QByteArray("@SUM(A1)") << QByteArray("'@SUM(A1)");
    QTest::addRow("tab") << QByteArray("\t=1") << QByteArray("\"'\t=1\"");
    // Quoted for a reader that splits on semicolons or tabs too: no field of its own begins there.
    QTest::addRow("semicolon") << QByteArray("a;=1+1") << QByteArray("\"a;=1+1\"");
    QTest::addRow("inner tab") << QByteArray("a\t@A1") << QByteArray("\"a\t@A1\"");
    QTest::addRow("semicolon and accent") << QByteArray("\xe9;-1") << QByteArray("\"\xc3\xa9;-1\"");
    QTest::addRow("carriage return") << QByteArray("\r=1") << QByteArray("\"'\r=1\"");
    QTest::addRow("formula with a comma") << QByteArray("=1,2") << QByteArray("\"'=1,2\"");
    QTest::addRow("formula with an accent") << QByteArray("=\xe9") << QByteArray("'=\xc3\xa9");
    QTest::addRow("formula sign inside") << QByteArray("3-1 =") << QByteArray("3-1 =");
    QTest::addRow("blank before the sign") << QByteArray(" =1") << QByteArray(" =1");
}

// Both writers of a field, the one from stored bytes and the one from UTF-8, write it alike.
void TestExport::fieldsFromStoredBytes()
{
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, field);
    std::string out = "x,";
    appendCsvField(out, stored.constData(), static_cast<std::size_t>(stored.size()));
    QCOMPARE(QByteArray::fromStdString(out), "x," + field);
    out = "x,";
    appendCsvField(out, utf8Of(stored.constData(), static_cast<std::size_t>(stored.size())));
    QCOMPARE(QByteArray::fromStdString(out), "x," + field);
}

// Texts that begin like formulas in every place a roster's text goes: each CSV gives them an
// apostrophe, the workbook keeps them as they are in string cells, and no cell is a formula.
void TestExport::formulasStayText()
{
    RosterContents r;
    r.name = QStringLiteral("=1+1");
    r.opponent = QStringLiteral("@SUM(A1)");
    r.score = QStringLiteral("-3");
    r.winLoss = QStringLiteral("+W");
    r.date = storedDate(QDate(2024, 9, 14));
    r.gameScores = QStringList{QStringLiteral("\t25-20")};
    r.players = grid({{1, 1, "=cmd|' /C calc'!A0"}, {2, 1, "+Ann"}});
    const QString team = m_dir->filePath(QStringLiteral("formulas.tvm"));
    QVERIFY(writeTeamFile(team, {r}));
    ExportCounts counts;
    QString why;

    const QString lineups = m_dir->filePath(QStringLiteral("lineups.csv"));
    QVERIFY2(exportLineupsCsv(team, {}, lineups, counts, why), qPrintable(why));
    const auto rows = parseCsv(contents(lineups));
    QVERIFY(rows);
    QCOMPARE(rows->size(), 3);
    const QString player = QStringLiteral("'=cmd|' /C calc'!A0");
    QCOMPARE(rows->at(1), (QStringList{QStringLiteral("'=1+1"), QStringLiteral("'@SUM(A1)"),
                                       QStringLiteral("2024-09-14"), QStringLiteral("'-3"),
                                       QStringLiteral("'+W"), QStringLiteral("1"), QStringLiteral("'\t25-20"),
                                       QStringLiteral("Libero"), QStringLiteral("1"), player}));
    QCOMPARE(rows->at(2).last(), QStringLiteral("'+Ann"));

    const QString time = m_dir->filePath(QStringLiteral("time.csv"));
    QVERIFY2(exportPlayingTimeCsv(team, {}, time, counts, why), qPrintable(why));
    const auto times = parseCsv(contents(time));
    QVERIFY(times);
    QCOMPARE(times->size(), 3);
    QCOMPARE(times->at(1).first(), QStringLiteral("'+Ann"));
    QCOMPARE(times->at(2).first(), player);

    const QString book = m_dir->filePath(QStringLiteral("formulas.xlsx"));
    QVERIFY2(exportWorkbook(team, {}, book, counts, why), qPrintable(why));
    if (!haveUnzip())
        QSKIP("unzip is not installed: the workbook is not read back");
    const auto sheets = readWorkbook(book, why);
    QVERIFY2(sheets, qPrintable(why));
    QCOMPARE(sheets->at(0).rows.at(1).mid(0, 6), split("=1+1|@SUM(A1)|45549|-3|+W|\t25-20"));
    QCOMPARE(sheets->at(1).rows.at(1).last(), QStringLiteral("=cmd|' /C calc'!A0"));
    QCOMPARE(sheets->at(2).rows.at(1).first(), QStringLiteral("+Ann"));
    for (int sheet = 1; sheet <= 3; ++sheet) {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"),
                    {QStringLiteral("-p"), book, QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet)});
        QVERIFY(unzip.waitForFinished(30000));
        const QByteArray xml = unzip.readAllStandardOutput();
        QVERIFY(xml.contains("<sheetData>"));
        QVERIFY2(!xml.contains("<f>") && !xml.contains("<f "), xml.constData());
        // Every typed cell is a shared string (the rest are numbers).
        QVERIFY(xml.count(" t=\"s\"") > 0);
        QCOMPARE(xml.count(" t=\""), xml.count(" t=\"s\""));
    }
}

// A roster whose cells hold every byte a record can store, one to 255: each exported name is
// the stored name decoded by the code page, quoted where it needs to be.
void TestExport::everyByteOfAStoredName()
{
    RosterRecord r = rosterRecord(RosterContents{QStringLiteral("Bytes, all"), QStringLiteral("x")});
    QList<QStringList> expected = expectedLineups().mid(0, 1);
    int b = 1;
    for (int game = 1; game <= kSeasonGames; ++game)
        for (const PositionRow &pos : kPositionRows) {
            Text<20> &cell = r.cell(pos.row, game);
            for (std::size_t i = 0; i + 1 < Text<20>::width && b < 256; ++i)
                cell.c[i] = static_cast<char>(b++);
            if (!cell.isBlank())
                expected << QStringList{QStringLiteral("Bytes, all"),
                                        QStringLiteral("x"),
                                        {},
                                        {},
                                        {},
                                        QString::number(game),
                                        {},
                                        QString::fromLatin1(pos.label),
                                        QString::number(pos.slot),
                                        cell.get()};
        }
    QCOMPARE(b, 256);
    const QString team = m_dir->filePath(QStringLiteral("bytes.tvm"));
    TeamFileBuilder builder(team);
    QVERIFY2(builder.addRecord(r).write(), qPrintable(builder.error()));
    const QString out = m_dir->filePath(QStringLiteral("bytes.csv"));
    ExportCounts counts;
    QString why;
    QVERIFY2(exportLineupsCsv(team, {}, out, counts, why), qPrintable(why));
    const auto rows = parseCsv(contents(out));
    QVERIFY(rows);
    QCOMPARE(*rows, expected);
}

// Many megabytes of rows, made and written piece by piece: every row there once, in order, as
// the records' texts decode.
void TestExport::largeExportInOrder()
{
    const QString team = m_dir->filePath(QStringLiteral("large.tvm"));
    QVERIFY(writeGeneratedTeamFile(team, 600, 7));
    QList<QStringList> expected = expectedLineups().mid(0, 1);
    QString why;
    QVERIFY2(readLiveRosters(
                 team,
                 [&](const RosterRecord &r) {
                     const std::int32_t day = storedDay(r);
                     const QString date = day > 0 ? dateFromDayNumber(day).toString(Qt::ISODate) : QString();
                     forEachLineupRow(r, [&](int game, const PositionRow *pos, const char *, std::size_t) {
                         expected << QStringList{r.rosterName.get(),
                                                 r.opponent.get(),
                                                 date,
                                                 r.matchScore.get(),
                                                 r.winLoss.get(),
                                                 game > 0 ? QString::number(game) : QString(),
                                                 game > 0 ? r.gameScore(game).get() : QString(),
                                                 pos ? QString::fromLatin1(pos->label) : QString(),
                                                 pos ? QString::number(pos->slot) : QString(),
                                                 pos ? r.cell(pos->row, game).get() : QString()};
                     });
                 },
                 why),
             qPrintable(why));
    const QString out = m_dir->filePath(QStringLiteral("large.csv"));
    ExportCounts counts;
    QVERIFY2(exportLineupsCsv(team, {}, out, counts, why), qPrintable(why));
    const QByteArray bytes = contents(out);
    QVERIFY2(bytes.size() > qsizetype{2} * 1024 * 1024, "more than a piece");
    const auto rows = parseCsv(bytes);
    QVERIFY(rows);
    QCOMPARE(rows->size(), expected.size());
    QCOMPARE(*rows, expected);
    QCOMPARE(counts.rows, expected.size() - 1);
}

void TestExport::writeFailureLeavesTheOldFile_data()
{
    QTest::addColumn<QString>("kind");  // "csv", "xlsx", "time"
    QTest::addColumn<bool>("toStandardOutput");
    for (const bool standardOutput : {false, true})
        for (const char *kind : {"csv", "xlsx", "time"})
            QTest::addRow("%s%s", kind, standardOutput ? " to standard output" : "")
                << QString::fromLatin1(kind) << standardOutput;
}

// The file system refuses the file halfway through (here: the process may write no file
// longer than 4 KiB): the export says why in the system's words, the old file stays as it
// was, and nothing else reaches standard error (the workbook library prints its own lines).
// For standard output it is the file the bytes wait in, in the temporary folder, that is
// refused: standard output gets nothing, and nothing is left in the folder.
void TestExport::writeFailureLeavesTheOldFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, toStandardOutput);
    const QString team = m_dir->filePath(QStringLiteral("large.tvm"));
    QVERIFY(writeGeneratedTeamFile(team, 300, 7));
    const QString file = m_dir->filePath(kind == QLatin1String("xlsx") ? QStringLiteral("out.xlsx")
                                                                       : QStringLiteral("out.csv"));
    const QString out = toStandardOutput ? QStringLiteral("-") : file;
    QVERIFY(writeText(file, "the old file\n"));
    const QString temp = m_dir->filePath(QStringLiteral("tmp"));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("tmp")));
    const QStringList before = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);

    QTemporaryFile saidOut;
    QTemporaryFile saidError;
    QVERIFY(saidOut.open() && saidError.open());
    rlimit saved{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    const QByteArray tmpdirBefore = qgetenv("TMPDIR");
    const int standardOutput = ::dup(STDOUT_FILENO);
    const int standardError = ::dup(STDERR_FILENO);
    QVERIFY(standardOutput >= 0 && standardError >= 0);
    auto *oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // a refused write, not the end of the process
    std::fflush(stdout);
    std::fflush(stderr);
    bool ok = true;
    ExportCounts counts;
    QString why;
    {
        const auto restore = qScopeGuard([&] {
            (void)setrlimit(RLIMIT_FSIZE, &saved);
            std::fflush(stdout);
            std::fflush(stderr);
            (void)::dup2(standardOutput, STDOUT_FILENO);
            (void)::dup2(standardError, STDERR_FILENO);
            ::close(standardOutput);
            ::close(standardError);
            std::signal(SIGXFSZ, oldHandler);
            if (tmpdirBefore.isNull())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", tmpdirBefore);
        });
        qputenv("TMPDIR", QFile::encodeName(temp));
        QVERIFY(::dup2(saidOut.handle(), STDOUT_FILENO) == STDOUT_FILENO);
        QVERIFY(::dup2(saidError.handle(), STDERR_FILENO) == STDERR_FILENO);
        rlimit small = saved;
        small.rlim_cur = rlim_t{4} * 1024;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        if (kind == QLatin1String("time"))
            ok = exportPlayingTimeCsv(team, {}, out, counts, why);
        else
            ok = exportRosters(exportFormatOf(file), team, {}, out, counts, why);
    }

    QVERIFY(!ok);
    const QString refused = toStandardOutput ? QStringLiteral("standard output: the temporary folder ") + temp
                                             : out;
    QCOMPARE(why, refused + QStringLiteral(": File too large"));
    QCOMPARE(saidOut.readAll(), QByteArray());
    QCOMPARE(saidError.readAll(), QByteArray());
    QCOMPARE(contents(file), QByteArray("the old file\n"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), before);
    QCOMPARE(QDir(temp).entryList(QDir::Files | QDir::Hidden), QStringList());
}

QTEST_GUILESS_MAIN(TestExport)
#include "tst_export.moc"
