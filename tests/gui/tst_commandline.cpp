// The command line, `tavimar [OPTION] [TEAMFILE]`: what each line prints, where it ends, and
// the team file it starts with; and the program itself answering without a display.
#include "app/CommandLine.h"

#include "season/RosterExport.h"
#include "support/ExportSamples.h"
#include "support/GeneratedRosters.h"
#include "support/PdfTools.h"
#include "support/TeamFileBuilder.h"

#include "support/ScriptedSystemUi.h"
#include "support/TeamState.h"
#include "teamdata/DayNumber.h"

#include <tvm/Version.h>

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include <sqlite3.h>

using namespace tvm;

class TestCommandLine final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lines_data();
    void lines();
    void programWithoutADisplay_data();
    void programWithoutADisplay();
    void exportLines_data();
    void exportLines();
    void exports_data();
    void exports();
    void exportFailures_data();
    void exportFailures();
    void exportTargets_data();
    void exportTargets();
    void paperLines_data();
    void paperLines();
    void paperOfTheSheets_data();
    void paperOfTheSheets();
    void timedStartUpEndsOnceListed();
};

namespace {

// The program run without a display in folder (unless extra sets a platform), its output and
// exit code.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
    QByteArray outBytes;  // standard output as written
};

Run runProgram(const QStringList &arguments, const QString &folder, const QProcessEnvironment &extra = {})
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/config"));
    env.insert(QStringLiteral("HOME"), folder);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
    env.insert(extra);
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(folder);
    program.start(QStringLiteral(TVM_PROGRAM), arguments);
    Run run;
    if (!program.waitForFinished(60000) || program.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = program.exitCode();
    run.outBytes = program.readAllStandardOutput();
    run.out = QString::fromLocal8Bit(run.outBytes);
    run.err = QString::fromLocal8Bit(program.readAllStandardError());
    return run;
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

void TestCommandLine::lines_data()
{
    QTest::addColumn<QStringList>("arguments");  // after the program's name
    QTest::addColumn<bool>("run");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("output");  // pieces standard output holds
    QTest::addColumn<QString>("error");       // the first line of standard error
    QTest::addColumn<QString>("teamFile");    // relative to the current folder; "" none
    QTest::addColumn<bool>("forQt");

    const QString version = QStringLiteral("Tavimar " TVM_VERSION_STRING "\n");
    const QStringList help{QStringLiteral("Usage: tavimar [OPTION] [TEAMFILE]\n"),
                           QStringLiteral("-h, --help"), QStringLiteral("-v, --version"),
                           QStringLiteral("TEAMFILE")};
    const auto row = [](const char *name, const QStringList &args) -> QTestData & {
        return QTest::newRow(name) << args;
    };
    row("nothing", {}) << true << 0 << QStringList() << QString() << QString() << false;
    row("--help", {QStringLiteral("--help")}) << false << 0 << help << QString() << QString() << false;
    row("-h", {QStringLiteral("-h")}) << false << 0 << help << QString() << QString() << false;
    row("help before a file", {QStringLiteral("x.tvm"), QStringLiteral("--help")})
        << false << 0 << help << QString() << QString() << false;
    row("--version", {QStringLiteral("--version")})
        << false << 0 << QStringList{version} << QString() << QString() << false;
    row("-v", {QStringLiteral("-v")})
        << false << 0 << QStringList{version} << QString() << QString() << false;
    row("unknown option", {QStringLiteral("--bogus")})
        << false << 2 << QStringList() << QStringLiteral("tavimar: unknown option --bogus") << QString()
        << false;
    row("unknown option with a value", {QStringLiteral("--bogus=1"), QStringLiteral("x.tvm")})
        << false << 2 << QStringList() << QStringLiteral("tavimar: unknown option --bogus") << QString()
        << false;
    row("two unknown options", {QStringLiteral("-x"), QStringLiteral("-bogus")})
        << false << 2 << QStringList() << QStringLiteral("tavimar: unknown options -x, -bogus") << QString()
        << false;
    // Left for the application object, which takes Qt's own options out before the line is
    // read again.
    row("Qt's own option", {QStringLiteral("-style"), QStringLiteral("fusion")})
        << false << 2 << QStringList() << QStringLiteral("tavimar: unknown option -style") << QString()
        << true;
    row("one file", {QStringLiteral("season 2/team.tvm")})
        << true << 0 << QStringList() << QString() << QStringLiteral("season 2/team.tvm") << false;
    row("one file, with a dot folder", {QStringLiteral("./a/../team.tvm")})
        << true << 0 << QStringList() << QString() << QStringLiteral("team.tvm") << false;
    row("a file after --", {QStringLiteral("--"), QStringLiteral("-odd.tvm")})
        << true << 0 << QStringList() << QString() << QStringLiteral("-odd.tvm") << false;
    row("two files", {QStringLiteral("a.tvm"), QStringLiteral("b.tvm")})
        << false << 2 << QStringList() << QStringLiteral("tavimar: one team file at a time, but 2 were given")
        << QString() << false;
    row("an empty name", {QString()})
        << false << 2 << QStringList() << QStringLiteral("tavimar: the team file's name is empty")
        << QString() << false;
    // The import writes to the team file, so it is named, and nothing else is asked for beside it.
    const auto notUnderstood = [&row](const char *name, const QStringList &args, const char *why) {
        row(name, args) << false << 2 << QStringList() << QString::fromUtf8(why) << QString() << false;
    };
    notUnderstood("import without a team file",
                  {QStringLiteral("--import-players"), QStringLiteral("list.csv")},
                  "tavimar: --import-players needs the TEAMFILE to import into");
    notUnderstood("--dry-run alone", {QStringLiteral("--dry-run"), QStringLiteral("x.tvm")},
                  "tavimar: --dry-run goes with --import-players only");
    notUnderstood("import beside an export",
                  {QStringLiteral("--import-players"), QStringLiteral("list.csv"),
                   QStringLiteral("--export-csv"), QStringLiteral("out.csv"), QStringLiteral("x.tvm")},
                  "tavimar: --import-players goes alone, one list at a time");
    row("import, dry run", {QStringLiteral("--import-players"), QStringLiteral("list.csv"),
                            QStringLiteral("--dry-run"), QStringLiteral("x.tvm")})
        << true << 0 << QStringList() << QString() << QStringLiteral("x.tvm") << false;
}

void TestCommandLine::lines()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, run);
    QFETCH(int, exitCode);
    QFETCH(QStringList, output);
    QFETCH(QString, error);
    QFETCH(QString, teamFile);
    QFETCH(bool, forQt);

    QTemporaryDir here;
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(here.path()));
    const CommandLine line = parseCommandLine(QStringList{QStringLiteral("/usr/bin/tavimar")} + arguments);
    QVERIFY(QDir::setCurrent(before));
    QCOMPARE(line.run, run);
    QCOMPARE(line.exitCode, exitCode);
    QCOMPARE(line.output.isEmpty(), output.isEmpty());
    for (const QString &piece : output)
        QVERIFY2(line.output.contains(piece), qPrintable(line.output));
    QCOMPARE(line.error.section(QLatin1Char('\n'), 0, 0), error);
    if (!error.isEmpty())
        QVERIFY(line.error.endsWith(QStringLiteral("Try 'tavimar --help' for more information.\n")));
    QCOMPARE(line.teamFile, teamFile.isEmpty() ? QString() : QDir(here.path()).filePath(teamFile));
    QCOMPARE(line.forQt, forQt);
}

void TestCommandLine::programWithoutADisplay_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");  // how standard output begins
    QTest::addColumn<QString>("error");   // how standard error begins
    QTest::newRow("--version") << QStringLiteral("--version") << 0
                               << QStringLiteral("Tavimar " TVM_VERSION_STRING "\n") << QString();
    QTest::newRow("--help") << QStringLiteral("--help") << 0
                            << QStringLiteral("Usage: tavimar [OPTION] [TEAMFILE]\n") << QString();
    QTest::newRow("--bogus") << QStringLiteral("--bogus") << 2 << QString()
                             << QStringLiteral("tavimar: unknown option --bogus\n");
}

// The program answers these before it opens any window, so no display is needed.
void TestCommandLine::programWithoutADisplay()
{
    QFETCH(QString, argument);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, error);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TVM_PROGRAM), {argument});
    QVERIFY(program.waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == exitCode, qPrintable(err));
    QVERIFY2(output.isEmpty() ? out.isEmpty() : out.startsWith(output), qPrintable(out));
    QVERIFY2(error.isEmpty() ? err.isEmpty() : err.startsWith(error), qPrintable(err));
}

void TestCommandLine::exportLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("kind");     // CommandLine::Export
    QTest::addColumn<QString>("out");  // relative to the current folder, or "-"
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("roster");  // "-" when not given
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("error");  // the first line of standard error, "" when understood

    using E = CommandLine::Export;
    const auto args = [](std::initializer_list<const char *> a) { return tvm_test::strs(a); };
    const auto row = [](const char *name, const QStringList &a, E kind) -> QTestData & {
        return QTest::newRow(name) << a << int(kind);
    };
    const QString none = QStringLiteral("-");
    row("csv", args({"--export-csv", "out/r.csv"}), E::Csv)
        << QStringLiteral("out/r.csv") << QDate() << none << QDate() << QDate() << QString();
    row("csv to standard output", args({"--export-csv", "-"}), E::Csv)
        << QStringLiteral("-") << QDate() << none << QDate() << QDate() << QString();
    row("a folder's name keeps its slash", args({"--export-csv", "./out//"}), E::Csv)
        << QStringLiteral("out/") << QDate() << none << QDate() << QDate() << QString();
    row("xlsx with a file", args({"--export-xlsx=r.xlsx", "team.tvm"}), E::Xlsx)
        << QStringLiteral("r.xlsx") << QDate() << none << QDate() << QDate() << QString();
    row("pdf", args({"--export-pdf", "s.pdf", "--date", "9/14/2024"}), E::Pdf)
        << QStringLiteral("s.pdf") << QDate(2024, 9, 14) << none << QDate() << QDate() << QString();
    row("playing time, everything",
        args({"--playing-time-csv", "t.csv", "--roster", "JV", "--from", "9/1/2024", "--to", "10/31/2024"}),
        E::PlayingTime)
        << QStringLiteral("t.csv") << QDate() << QStringLiteral("JV") << QDate(2024, 9, 1)
        << QDate(2024, 10, 31) << QString();
    row("playing time, open range", args({"--playing-time-csv", "t.csv", "--to", "10/31/2024"}),
        E::PlayingTime)
        << QStringLiteral("t.csv") << QDate() << none << QDate() << QDate(2024, 10, 31) << QString();
    row("season record, everything",
        args({"--season-record-csv", "r.csv", "--roster", "JV", "--from", "9/1/2024", "--to", "10/31/2024"}),
        E::SeasonRecord)
        << QStringLiteral("r.csv") << QDate() << QStringLiteral("JV") << QDate(2024, 9, 1)
        << QDate(2024, 10, 31) << QString();
    row("season record, a bad date", args({"--season-record-csv", "r.csv", "--from", "13/1/2024"}), E::None)
        << QString() << QDate() << none << QDate() << QDate()
        << QStringLiteral("tavimar: --from: '13/1/2024' is not a date (M/D/YYYY)");
    row("season record and playing time",
        args({"--season-record-csv", "r.csv", "--playing-time-csv", "t.csv"}), E::None)
        << QString() << QDate() << none << QDate() << QDate()
        << QStringLiteral("tavimar: one export at a time");
    row("pdf without a date", args({"--export-pdf", "s.pdf"}), E::None)
        << QString() << QDate() << none << QDate() << QDate()
        << QStringLiteral("tavimar: --export-pdf needs the --date of the rosters to print");
    row("a bad date", args({"--export-pdf", "s.pdf", "--date", "2/30/2024"}), E::None)
        << QString() << QDate() << none << QDate() << QDate()
        << QStringLiteral("tavimar: --date: '2/30/2024' is not a date (M/D/YYYY)");
    row("a date without the pdf", args({"--export-csv", "r.csv", "--date", "9/14/2024"}), E::None)
        << QString() << QDate() << none << QDate() << QDate()
        << QStringLiteral("tavimar: --date goes with --export-pdf only");
    row("a roster without playing time", args({"--export-xlsx", "r.xlsx", "--roster", "JV"}), E::None)
        << QString() << QDate() << none << QDate() << QDate()
        << QStringLiteral("tavimar: --roster goes with --playing-time-csv or --season-record-csv only");
    row("a blank roster name", args({"--playing-time-csv", "t.csv", "--roster", "  "}), E::None)
        << QString() << QDate() << none << QDate() << QDate()
        << QStringLiteral("tavimar: --roster needs a roster name");
    row("from after to", args({"--playing-time-csv", "t.csv", "--from", "10/2/2024", "--to", "10/1/2024"}),
        E::None)
        << QString() << QDate() << none << QDate() << QDate()
        << QStringLiteral("tavimar: --from is after --to");
    row("two exports", args({"--export-csv", "r.csv", "--export-xlsx", "r.xlsx"}), E::None)
        << QString() << QDate() << none << QDate() << QDate()
        << QStringLiteral("tavimar: one export at a time");
    row("an empty output name", args({"--export-csv", ""}), E::None)
        << QString() << QDate() << none << QDate() << QDate()
        << QStringLiteral("tavimar: --export-csv needs the name of the file to write");
    row("no output name", args({"--export-csv"}), E::None)
        << QString() << QDate() << none << QDate() << QDate()
        << QStringLiteral("tavimar: Missing value after '--export-csv'.");
}

void TestCommandLine::exportLines()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, kind);
    QFETCH(QString, out);
    QFETCH(QDate, date);
    QFETCH(QString, roster);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, error);

    QTemporaryDir here;
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(here.path()));
    const CommandLine line = parseCommandLine(QStringList{QStringLiteral("tavimar")} + arguments);
    QVERIFY(QDir::setCurrent(before));
    QCOMPARE(line.error.section(QLatin1Char('\n'), 0, 0), error);
    QCOMPARE(line.run, error.isEmpty());
    QCOMPARE(line.exitCode, error.isEmpty() ? 0 : 2);
    QCOMPARE(int(line.exportKind), kind);
    if (!error.isEmpty())
        return;
    QCOMPARE(line.exportFile, out == QLatin1String("-") ? out : QDir(here.path()).filePath(out));
    QCOMPARE(line.printDay, dayNumber(date));
    QCOMPARE(line.rosterGiven, roster != QLatin1String("-"));
    QCOMPARE(line.rosterName, line.rosterGiven ? roster : QString());
    QCOMPARE(line.fromDay, dayNumber(from));
    QCOMPARE(line.toDay, dayNumber(to));
}

void TestCommandLine::exports_data()
{
    QTest::addColumn<QStringList>("arguments");  // before TEAMFILE; OUT is "out.*"
    QTest::addColumn<QString>("output");         // standard output, OUT's path left out
    QTest::addColumn<int>("records");            // CSV records read back (with the header); PDF pages

    const auto args = [](std::initializer_list<const char *> a) { return tvm_test::strs(a); };
    QTest::newRow("csv") << args({"--export-csv", "out.csv"})
                         << QStringLiteral("Wrote 11 lineup rows of 3 rosters to ") << 12;
    QTest::newRow("xlsx") << args({"--export-xlsx", "out.xlsx"})
                          << QStringLiteral("Wrote 11 lineup rows of 3 rosters as a workbook to ") << 0;
    QTest::newRow("pdf") << args({"--export-pdf", "out.pdf", "--date", "9/14/2024"})
                         << QStringLiteral("Wrote 1 roster sheets of 9/14/2024 to ") << 1;
    QTest::newRow("playing time") << args({"--playing-time-csv", "out.csv"})
                                  << QStringLiteral("Wrote the playing time of 4 players over 3 rosters to ")
                                  << 5;
    QTest::newRow("playing time of one roster name and range")
        << args({"--playing-time-csv", "out.csv", "--roster", "Varsity", "--from", "9/1/2024"})
        << QStringLiteral("Wrote the playing time of 3 players over 1 rosters to ") << 4;
    // overall, 2 roster names, 3 opponents, 2 months, streak, last five
    QTest::newRow("season record") << args({"--season-record-csv", "out.csv"})
                                   << QStringLiteral("Wrote the season record of 3 rosters to ") << 11;
    QTest::newRow("season record of one roster name and range")
        << args({"--season-record-csv", "out.csv", "--roster", "Varsity", "--from", "9/1/2024"})
        << QStringLiteral("Wrote the season record of 1 rosters to ") << 7;
}

// Each export on a team file the program itself holds open (the exclusive lock of a running
// window), read back; the team file is not changed.
void TestCommandLine::exports()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    QFETCH(int, records);

    QTemporaryDir dir;
    const QString team = dir.filePath(QStringLiteral("season.tvm"));
    QVERIFY(tvm_test::writeTeamFile(team, tvm_test::sampleSeason()));
    const QByteArray before = contents(team);
    ScriptedSystemUi ui;
    tvm_test::TeamState g(ui);
    g.teamFile.setName(team);
    QVERIFY(g.teamFile.open(OpenMode::Default));

    const Run run = runProgram(arguments + QStringList{team}, dir.path());
    g.teamFile.close();
    const QString out = dir.filePath(arguments.at(1));
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(run.out, output + out + QLatin1Char('\n'));
    QCOMPARE(run.err, QString());
    QCOMPARE(contents(team), before);
    if (out.endsWith(QLatin1String(".csv"))) {
        const auto rows = tvm_test::parseCsv(contents(out));
        QVERIFY(rows);
        QCOMPARE(rows->size(), records);
        if (arguments == tvm_test::strs({"--season-record-csv", "out.csv"}))
            QCOMPARE(rows->at(1),
                     tvm_test::strs({"overall", "ALL", "3", "1", "1", "0", "1", "3", "4", "118", "110"}));
        else if (arguments.first() != QLatin1String("--season-record-csv"))
            QVERIFY(contents(out).contains("Jos\xc3\xa9 N\xc3\xba\xc3\xb1"
                                           "ez"));
    } else if (out.endsWith(QLatin1String(".pdf"))) {
        const QString info = tvm_test::popplerTool(QStringLiteral("pdfinfo"), {out});
        if (info.isNull())
            QSKIP("pdfinfo is not installed: the page count is not read");
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(records))),
                 qPrintable(info));
    } else {
        if (!tvm_test::haveUnzip())
            QSKIP("unzip is not installed: the workbook is not read back");
        QString why;
        const auto sheets = tvm_test::readWorkbook(out, why);
        QVERIFY2(sheets, qPrintable(why));
        QCOMPARE(sheets->size(), 5);  // Rosters, Lineups, Playing Time, Season Record, Team Roster
        QCOMPARE(sheets->at(1).rows.size(), 12);
        QCOMPARE(sheets->at(2).rows.at(2).first(), QStringLiteral("José Núñez"));
    }
}

void TestCommandLine::exportFailures_data()
{
    QTest::addColumn<QStringList>("arguments");  // TEAMFILE "season.tvm" appended unless "-" is last
    QTest::addColumn<QString>("error");          // how standard error begins, after "tavimar: "

    const auto args = [](std::initializer_list<const char *> a) { return tvm_test::strs(a); };
    QTest::newRow("no such team file")
        << args({"--export-csv", "out.csv", "missing.tvm", "-"}) << QStringLiteral("%1/missing.tvm: ");
    QTest::newRow("a foreign file") << args({"--export-xlsx", "out.xlsx", "notes.txt", "-"})
                                    << QStringLiteral("%1/notes.txt: ");
    QTest::newRow("a team file with a trigger of its own")
        << args({"--export-csv", "out.csv", "hostile.tvm", "-"})
        << QStringLiteral("%1/hostile.tvm: Invalid Record Declaration (database objects that Tavimar does "
                          "not make: trigger wipe)");
    QTest::newRow("no roster that day") << args({"--export-pdf", "out.pdf", "--date", "1/1/2024"})
                                        << QStringLiteral("%1/season.tvm: no roster is dated 1/1/2024");
    // Roster names keep their case; the names that come close are listed (the whole line here).
    QTest::newRow("a roster name in another case")
        << args({"--playing-time-csv", "out.csv", "--roster", "varsity"})
        << QStringLiteral("%1/season.tvm: no roster is named 'varsity'; names that come close: 'Varsity'\n");
    QTest::newRow("a roster name with a slip")
        << args({"--playing-time-csv", "out.csv", "--roster", "Varsty"})
        << QStringLiteral("%1/season.tvm: no roster is named 'Varsty'; "
                          "names that come close: 'Varsity'\n");
    QTest::newRow("the start of a roster name")
        << args({"--playing-time-csv", "out.csv", "--roster", "var"})
        << QStringLiteral("%1/season.tvm: no roster is named 'var'; names that come close: 'Varsity'\n");
    QTest::newRow("a short roster name one slip away")
        << args({"--playing-time-csv", "out.csv", "--roster", "JW"})
        << QStringLiteral("%1/season.tvm: no roster is named 'JW'; names that come close: 'JV'\n");
    QTest::newRow("a season record of a roster name in another case")
        << args({"--season-record-csv", "out.csv", "--roster", "jv"})
        << QStringLiteral("%1/season.tvm: no roster is named 'jv'; names that come close: 'JV'\n");
    QTest::newRow("a roster name nothing comes close to")
        << args({"--playing-time-csv", "out.csv", "--roster", "Freshman"})
        << QStringLiteral("%1/season.tvm: no roster is named 'Freshman'\n");
    // The file's type against its name, refused before anything is read or written.
    QTest::newRow("a workbook named .csv")
        << args({"--export-xlsx", "out.csv"})
        << QStringLiteral(
               "%1/out.csv is named as a CSV file, but --export-xlsx writes an Excel workbook: name "
               "it .xlsx, or use --export-csv\n");
    QTest::newRow("CSV named .XLSX")
        << args({"--export-csv", "out.XLSX"})
        << QStringLiteral("%1/out.XLSX is named as an Excel workbook, but --export-csv writes CSV: name it "
                          ".csv, or use --export-xlsx\n");
    QTest::newRow("the playing time named .xlsx")
        << args({"--playing-time-csv", "out.xlsx"})
        << QStringLiteral(
               "%1/out.xlsx is named as an Excel workbook, but --playing-time-csv writes CSV: name "
               "it .csv (--export-xlsx writes the playing time as a sheet of its workbook)\n");
    QTest::newRow("the season record named .xlsx")
        << args({"--season-record-csv", "out.xlsx"})
        << QStringLiteral(
               "%1/out.xlsx is named as an Excel workbook, but --season-record-csv writes CSV: name "
               "it .csv (--export-xlsx writes the season record as a sheet of its workbook)\n");
    QTest::newRow("an unwritable output")
        << args({"--export-csv", "gone/out.csv"}) << QStringLiteral("%1/gone/out.csv: ");
    QTest::newRow("the team file itself")
        << args({"--export-csv", "season.tvm"}) << QStringLiteral("%1/season.tvm is the team file itself");
    QTest::newRow("nothing remembered") << args({"--export-csv", "out.csv", "-"})
                                        << QStringLiteral("no TEAMFILE given and no team file remembered");
}

// A failure says why on standard error, exits non-zero and leaves no output file.
void TestCommandLine::exportFailures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);

    QTemporaryDir dir;
    const QString team = dir.filePath(QStringLiteral("season.tvm"));
    QVERIFY(tvm_test::writeTeamFile(team, tvm_test::sampleSeason()));
    QFile notes(dir.filePath(QStringLiteral("notes.txt")));
    QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("not a team file\n") > 0);
    notes.close();
    const QString hostile = dir.filePath(QStringLiteral("hostile.tvm"));
    QVERIFY(QFile::copy(team, hostile));
    {
        sqlite3 *db = nullptr;
        const bool made = sqlite3_open(QFile::encodeName(hostile).constData(), &db) == SQLITE_OK
                          && sqlite3_exec(
                                 db,
                                 "CREATE TRIGGER wipe AFTER DELETE ON ORVANDE BEGIN DELETE FROM ORVANDE; END",
                                 nullptr, nullptr, nullptr)
                                 == SQLITE_OK;
        sqlite3_close(db);
        QVERIFY(made);
    }
    const QByteArray hostileBefore = contents(hostile);
    const QByteArray before = contents(team);
    if (arguments.last() == QLatin1String("-"))
        arguments.removeLast();
    else
        arguments << team;
    const QStringList filesBefore =
        QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);

    const Run run = runProgram(arguments, dir.path());
    QVERIFY2(run.exitCode == 1, qPrintable(run.err));
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.startsWith(QStringLiteral("tavimar: ")
                                + QString(error).replace(QStringLiteral("%1"), dir.path())),
             qPrintable(run.err));
    QVERIFY(run.err.endsWith(QLatin1Char('\n')));
    QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
    // Nothing new but the settings folder a run may make.
    QStringList filesAfter = QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    filesAfter.removeAll(QStringLiteral("config"));
    QCOMPARE(filesAfter, filesBefore);
    QCOMPARE(contents(team), before);
    QVERIFY(contents(hostile) == hostileBefore);
}

namespace {

struct stat statOf(const QString &path, bool followLinks = true)
{
    struct stat st
    {
    };
    const QByteArray p = QFile::encodeName(path);
    if ((followLinks ? ::stat(p.constData(), &st) : ::lstat(p.constData(), &st)) != 0)
        st.st_mode = 0;
    return st;
}

// A character device to write to as OUT, with the numbers of the system's one (/dev/full,
// /dev/null): as root, a node of its own in folder, since a program that replaced its OUT
// could replace the system's device; as anyone else the system's device, which only root may
// replace. "" when neither can be had.
QString characterDevice(const QString &folder, const char *system)
{
    const struct stat st = statOf(QString::fromLatin1(system));
    if (!S_ISCHR(st.st_mode))
        return {};
    if (::geteuid() != 0)
        return ::access("/dev", W_OK) == 0 ? QString() : QString::fromLatin1(system);
    const QString own = folder + QLatin1Char('/') + QFileInfo(QString::fromLatin1(system)).fileName();
    return ::mknod(QFile::encodeName(own).constData(), S_IFCHR | 0666, st.st_rdev) == 0 ? own : QString();
}

// Reads a FIFO to its end on a thread of its own (or, leaving, closes it as soon as it is
// open). finish() releases a reader whose writer never came, through the FIFO itself even
// when its name no longer leads there.
class FifoReader
{
public:
    FifoReader(const QString &path, bool leaving)
        : m_path(QFile::encodeName(path))
        , m_node(::open(m_path.constData(), O_PATH | O_CLOEXEC))
        , m_thread([this, leaving] { read(leaving); })
    {
    }
    ~FifoReader()
    {
        (void)finish();
        if (m_node >= 0)
            ::close(m_node);
    }
    FifoReader(const FifoReader &) = delete;
    FifoReader &operator=(const FifoReader &) = delete;
    QByteArray finish()
    {
        if (!m_thread.joinable())
            return m_bytes;
        const QByteArray node = "/proc/self/fd/" + QByteArray::number(m_node);
        m_waiting = !m_opened;
        while (m_node >= 0 && !m_opened) {
            const int writer = ::open(node.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0)
                ::close(writer);
            else
                QThread::msleep(10);  // the reader is not waiting yet
        }
        m_thread.join();
        return m_bytes;
    }
    // Whether finish() found the reader still waiting for a writer.
    bool wasWaiting() const { return m_waiting; }

private:
    void read(bool leaving)
    {
        const int fd = ::open(m_path.constData(), O_RDONLY | O_CLOEXEC);
        m_opened = true;
        if (fd < 0)
            return;
        char piece[65536];
        ssize_t n = 0;
        while (!leaving && (n = ::read(fd, piece, sizeof piece)) > 0)
            m_bytes.append(piece, n);
        ::close(fd);
    }

    QByteArray m_path;
    int m_node;
    QByteArray m_bytes;
    std::atomic<bool> m_opened{false};
    bool m_waiting = false;
    std::thread m_thread;
};

// Every name under folder, hidden ones too, each as its path inside folder.
QStringList everythingIn(const QString &folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(folder).relativeFilePath(it.next());
    names.sort();
    return names;
}

}  // namespace

void TestCommandLine::exportTargets_data()
{
    QTest::addColumn<QString>("target");         // what OUT is
    QTest::addColumn<QStringList>("arguments");  // the export, OUT as "OUT"
    QTest::addColumn<QString>("error");          // standard error after "tavimar: ", "" for success;
                                                 // %1 the folder, %2 OUT

    const std::pair<const char *, QStringList> exports[] = {
        {"csv", tvm_test::strs({"--export-csv", "OUT"})},
        {"xlsx", tvm_test::strs({"--export-xlsx", "OUT"})},
        {"pdf", tvm_test::strs({"--export-pdf", "OUT", "--date", "9/14/2024"})},
        {"playing time", tvm_test::strs({"--playing-time-csv", "OUT"})},
        {"season record", tvm_test::strs({"--season-record-csv", "OUT"})}};
    const auto rows = [&](const char *target, std::initializer_list<const char *> kinds, const char *error) {
        for (const char *kind : kinds)
            for (const auto &[name, arguments] : exports)
                if (qstrcmp(name, kind) == 0)
                    QTest::addRow("%s, %s", target, kind)
                        << QString::fromLatin1(target) << arguments << QString::fromUtf8(error);
    };
    const auto all = {"csv", "xlsx", "pdf", "playing time", "season record"};
    rows("standard output", all, "");
    rows("fifo", all, "");
    rows("full device", all, "%2: No space left on device");
    rows("null device", {"csv", "xlsx"}, "");
    rows("folder", {"csv", "xlsx"}, "%2 is a folder");
    rows("name ending in a slash", {"csv"}, "%2 names a folder, not a file");
    rows("missing folder", all, "%2: the folder %1/gone does not exist");
    rows("link", {"csv", "xlsx", "pdf"}, "");
    rows("link to a link", {"csv"}, "");
    rows("dangling link", {"csv"}, "");
    rows("write-protected file", {"csv", "xlsx"}, "%2 is write-protected and is not replaced");
    rows("fifo whose reader leaves", {"csv"}, "%2: Broken pipe");
    // The reader gets its end at once, with nothing read; "TEAMFILE" stands for the reason.
    rows("fifo and a team file that does not open", {"csv", "xlsx"}, "%1/season.tvm: TEAMFILE");
    // The workbook and its scratch files are made in the temporary folder first.
    rows("standard output without a temporary folder", {"xlsx"},
         "%2: the temporary folder %1/notmp does not exist");
    rows("file without a temporary folder", {"xlsx"}, "%2: the temporary folder %1/notmp does not exist");
}

// OUT of every kind: standard output holds the bytes alone, a FIFO's reader gets them, a
// device is written straight through and stays a device, a link stays a link and its file
// is replaced; what cannot be written says why, and nothing is left beside it.
void TestCommandLine::exportTargets()
{
    QFETCH(QString, target);
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);

    QTemporaryDir dir;
    const QString folder = dir.path();
    const QString team = dir.filePath(QStringLiteral("season.tvm"));
    const bool large = target == QLatin1String("fifo whose reader leaves");  // more than the pipe holds
    QVERIFY(large ? tvm_test::writeGeneratedTeamFile(team, 300, 7)
                  : tvm_test::writeTeamFile(team, tvm_test::sampleSeason()));
    const bool foreign = target.endsWith(QLatin1String("a team file that does not open"));
    if (foreign) {
        QFile f(team);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write("not a team file\n") > 0);
    }
    const QString kind = arguments.first();
    const QString suffix = kind == QLatin1String("--export-xlsx")  ? QStringLiteral(".xlsx")
                           : kind == QLatin1String("--export-pdf") ? QStringLiteral(".pdf")
                                                                   : QStringLiteral(".csv");
    // What a plain file receives, for the texts that come out the same every time.
    QByteArray expected;
    if (suffix == QLatin1String(".csv") && !foreign) {
        QTemporaryDir refDir;
        const QString ref = refDir.filePath(QStringLiteral("ref.csv"));
        tvm::ExportCounts counts;
        QString why;
        QVERIFY2(kind == QLatin1String("--export-csv") ? tvm::exportLineupsCsv(team, {}, ref, counts, why)
                 : kind == QLatin1String("--season-record-csv")
                     ? tvm::exportSeasonRecordCsv(team, {}, ref, counts, why)
                     : tvm::exportPlayingTimeCsv(team, {}, ref, counts, why),
                 qPrintable(why));
        expected = contents(ref);
    }

    QString out = dir.filePath(QStringLiteral("out") + suffix);  // as the program names it
    QString written = out;                                       // where the bytes end up
    QString given;                                               // OUT as typed, when not out
    QProcessEnvironment extra;
    std::unique_ptr<FifoReader> reader;
    QByteArray oldBytes("the old file\n");
    if (target.startsWith(QLatin1String("standard output"))) {
        given = out = QStringLiteral("-");
        written.clear();
    } else if (target.startsWith(QLatin1String("fifo"))) {
        out = written = dir.filePath(QStringLiteral("pipe"));
        QVERIFY(::mkfifo(QFile::encodeName(out).constData(), 0600) == 0);
        reader = std::make_unique<FifoReader>(out, large);
    } else if (target.endsWith(QLatin1String("device"))) {
        out = written = characterDevice(folder,
                                        target.startsWith(QLatin1String("full")) ? "/dev/full" : "/dev/null");
        if (out.isEmpty())
            QSKIP("no character device this test may write to");
    } else if (target == QLatin1String("folder")) {
        QVERIFY(QDir(folder).mkdir(QStringLiteral("out") + suffix));
    } else if (target == QLatin1String("name ending in a slash")) {
        given = QStringLiteral("new/");
        out = dir.filePath(given);
    } else if (target == QLatin1String("missing folder")) {
        out = dir.filePath(QStringLiteral("gone/out") + suffix);
    } else if (target.contains(QLatin1String("link"))) {
        // out -> [hop ->] real/file
        QVERIFY(QDir(folder).mkdir(QStringLiteral("real")));
        written = dir.filePath(QStringLiteral("real/file") + suffix);
        if (target != QLatin1String("dangling link")) {
            QFile old(written);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write(oldBytes) == oldBytes.size());
        }
        QByteArray pointsTo = QFile::encodeName(QStringLiteral("real/file") + suffix);
        if (target == QLatin1String("link to a link")) {
            QVERIFY(::symlink(pointsTo.constData(),
                              QFile::encodeName(dir.filePath(QStringLiteral("hop"))).constData())
                    == 0);
            pointsTo = "hop";
        }
        QVERIFY(::symlink(pointsTo.constData(), QFile::encodeName(out).constData()) == 0);
    } else if (target == QLatin1String("write-protected file")) {
        QFile old(out);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write(oldBytes) == oldBytes.size());
        old.close();
        QVERIFY(old.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    }
    if (target.endsWith(QLatin1String("without a temporary folder")))
        extra.insert(QStringLiteral("TMPDIR"), dir.filePath(QStringLiteral("notmp")));
    const struct stat before = statOf(out, false);
    const QStringList namesBefore = everythingIn(folder);

    for (QString &a : arguments)
        if (a == QLatin1String("OUT"))
            a = given.isEmpty() ? out : given;
    const Run run = runProgram(arguments << team, folder, extra);
    const QByteArray received = reader ? reader->finish() : QByteArray();
    QVERIFY2(run.exitCode == (error.isEmpty() ? 0 : 1),
             qPrintable(QStringLiteral("exit %1: %2").arg(run.exitCode).arg(run.err)));

    // OUT is what it was: a FIFO, the same device, the same link.
    const struct stat after = statOf(out, false);
    if (S_ISFIFO(before.st_mode) || S_ISCHR(before.st_mode) || S_ISLNK(before.st_mode)
        || S_ISDIR(before.st_mode)) {
        QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
        QCOMPARE(after.st_rdev, before.st_rdev);
        QCOMPARE(after.st_ino, before.st_ino);
    }
    // Nothing new beside it: the file written, the settings folder a run may make.
    QStringList namesAfter = everythingIn(folder);
    namesAfter.removeAll(QStringLiteral("config"));
    QStringList namesExpected = namesBefore;
    if (error.isEmpty() && !written.isEmpty()
        && !namesExpected.contains(QDir(folder).relativeFilePath(written)))
        namesExpected << QDir(folder).relativeFilePath(written);
    namesExpected.sort();
    QCOMPARE(namesAfter, namesExpected);

    const QString shown = given == QLatin1String("-") ? QStringLiteral("standard output") : out;
    if (!error.isEmpty()) {
        const QString said =
            QStringLiteral("tavimar: ")
            + QString(error).replace(QStringLiteral("%1"), folder).replace(QStringLiteral("%2"), shown);
        if (foreign) {
            QVERIFY2(run.err.startsWith(said.chopped(int(qstrlen("TEAMFILE")))), qPrintable(run.err));
            QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
            QVERIFY2(!reader->wasWaiting(), "the reader was left waiting");
            QCOMPARE(received, QByteArray());
        } else {
            QCOMPARE(run.err, said + QLatin1Char('\n'));
        }
        QCOMPARE(run.out, QString());
        if (target == QLatin1String("write-protected file"))
            QCOMPARE(contents(out), oldBytes);
        return;
    }
    QByteArray data;
    if (given == QLatin1String("-")) {
        // The line saying what was written goes to standard error, standard output holds the bytes.
        QVERIFY2(run.err.startsWith(QStringLiteral("Wrote ")), qPrintable(run.err));
        QVERIFY2(run.err.endsWith(QStringLiteral(" to standard output\n")), qPrintable(run.err));
        QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
        data = run.outBytes;
    } else {
        QVERIFY2(run.out.endsWith(QStringLiteral(" to ") + out + QLatin1Char('\n')), qPrintable(run.out));
        QCOMPARE(run.err, QString());
        data = reader ? received : contents(written);
    }
    if (target == QLatin1String("null device"))
        return;
    if (suffix == QLatin1String(".csv")) {
        QCOMPARE(data, expected);
    } else if (suffix == QLatin1String(".pdf")) {
        QVERIFY(data.startsWith("%PDF-"));
        QVERIFY(data.trimmed().endsWith("%%EOF"));
    } else {
        QVERIFY(data.startsWith("PK\x03\x04"));
        if (!tvm_test::haveUnzip())
            QSKIP("unzip is not installed: the workbook is not read back");
        QTemporaryDir copyDir;
        const QString copy = copyDir.filePath(QStringLiteral("copy.xlsx"));
        QFile f(copy);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(data) == data.size());
        f.close();
        QString why;
        const auto sheets = tvm_test::readWorkbook(copy, why);
        QVERIFY2(sheets, qPrintable(why));
        QCOMPARE(sheets->size(), 5);  // Rosters, Lineups, Playing Time, Season Record, Team Roster
        QCOMPARE(sheets->at(1).rows.size(), 12);
    }
}

// The start-up timing diagnostic: the window opens on the file, the splash does not wait,
// and the run ends as soon as the list is painted.
void TestCommandLine::paperLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("paper");      // CommandLine::Paper
    QTest::addColumn<QString>("error");  // the first line of standard error, "" when understood

    using positionGrid = CommandLine::Paper;
    const auto args = [](std::initializer_list<const char *> a) { return tvm_test::strs(a); };
    const auto pdf = [&args](std::initializer_list<const char *> more) {
        return args({"--export-pdf", "s.pdf", "--date", "9/14/2024"}) + args(more);
    };
    QTest::newRow("Letter unless told") << pdf({}) << int(positionGrid::Letter) << QString();
    QTest::newRow("letter") << pdf({"--paper", "letter"}) << int(positionGrid::Letter) << QString();
    QTest::newRow("a4") << pdf({"--paper", "a4"}) << int(positionGrid::A4) << QString();
    QTest::newRow("A4, any case, with =") << pdf({"--paper=A4"}) << int(positionGrid::A4) << QString();
    QTest::newRow("the last one counts")
        << pdf({"--paper", "a4", "--paper", "Letter"}) << int(positionGrid::Letter) << QString();
    QTest::newRow("legal") << pdf({"--paper", "legal"}) << int(positionGrid::Letter)
                           << QStringLiteral("tavimar: --paper: 'legal' is not a paper size (letter or a4)");
    QTest::newRow("empty") << pdf({"--paper="}) << int(positionGrid::Letter)
                           << QStringLiteral("tavimar: --paper: '' is not a paper size (letter or a4)");
    QTest::newRow("no value") << pdf({"--paper"}) << int(positionGrid::Letter)
                              << QStringLiteral("tavimar: Missing value after '--paper'.");
    QTest::newRow("without --export-pdf")
        << args({"--export-csv", "r.csv", "--paper", "a4"}) << int(positionGrid::Letter)
        << QStringLiteral("tavimar: --paper goes with --export-pdf only");
    QTest::newRow("alone") << args({"--paper", "a4"}) << int(positionGrid::Letter)
                           << QStringLiteral("tavimar: --paper goes with --export-pdf only");
}

// --paper goes with --export-pdf, takes letter or a4 and nothing else; a refusal is a usage
// error like the others (status 2, the pointer to --help), and --help names the option.
void TestCommandLine::paperLines()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, paper);
    QFETCH(QString, error);
    const CommandLine line = parseCommandLine(QStringList{QStringLiteral("tavimar")} + arguments);
    QCOMPARE(line.error.section(QLatin1Char('\n'), 0, 0), error);
    QCOMPARE(line.run, error.isEmpty());
    QCOMPARE(line.exitCode, error.isEmpty() ? 0 : 2);
    if (!error.isEmpty()) {
        QVERIFY(line.error.endsWith(QStringLiteral("Try 'tavimar --help' for more information.\n")));
        return;
    }
    QCOMPARE(int(line.exportKind), int(CommandLine::Export::Pdf));
    QCOMPARE(int(line.paper), paper);
    const CommandLine help = parseCommandLine({QStringLiteral("tavimar"), QStringLiteral("--help")});
    QVERIFY2(help.output.contains(QStringLiteral("--paper <SIZE>")), qPrintable(help.output));
    QVERIFY(help.output.simplified().contains(QStringLiteral("letter (the default) or a4.")));
}

void TestCommandLine::paperOfTheSheets_data()
{
    QTest::addColumn<QStringList>("paper");  // the --paper arguments
    QTest::addColumn<QString>("size");       // as pdfinfo names the page size
    QTest::addColumn<bool>("centred");       // the sheet centred across, else at its own place
    QTest::newRow("Letter unless told") << QStringList() << QStringLiteral("(letter)") << false;
    QTest::newRow("letter") << tvm_test::strs({"--paper", "letter"}) << QStringLiteral("(letter)") << false;
    QTest::newRow("a4") << tvm_test::strs({"--paper", "a4"}) << QStringLiteral("(A4)") << true;
}

// The program writes the sheets on the paper asked for, every page of that size; on A4 the
// sheet is centred across the page as printing centres it, on Letter it keeps its place
// (the grid's left edge one inch in).
void TestCommandLine::paperOfTheSheets()
{
    QFETCH(QStringList, paper);
    QFETCH(QString, size);
    QFETCH(bool, centred);
    QTemporaryDir dir;
    const QString team = dir.filePath(QStringLiteral("season.tvm"));
    QVERIFY(tvm_test::writeTeamFile(team, tvm_test::sampleSeason()));
    const QString out = dir.filePath(QStringLiteral("sheets.pdf"));
    const Run run = runProgram(tvm_test::strs({"--export-pdf", "sheets.pdf", "--date", "9/14/2024"}) + paper
                                   + QStringList{team},
                               dir.path());
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QString info = tvm_test::popplerTool(QStringLiteral("pdfinfo"), {out});
    if (info.isNull())
        QSKIP("pdfinfo is not installed: the page size is not read");
    static const QRegularExpression pageSize(
        QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts (\\S+)"));
    const auto found = pageSize.match(info);
    QVERIFY2(found.hasMatch(), qPrintable(info));
    QCOMPARE(found.captured(3), size);
    const double widthInches = found.captured(1).toDouble() / 72.0;

    // The page as a picture, 50 dots an inch: where the sheet's ink lies across it.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("pdftoppm is not installed: the sheet's place is not read");
    const QString root = dir.filePath(QStringLiteral("page"));
    QCOMPARE(tvm_test::popplerTool(QStringLiteral("pdftoppm"),
                                   {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-gray"),
                                    QStringLiteral("-singlefile"), out, root}),
             QString());
    const QImage page(root + QStringLiteral(".pgm"));
    QVERIFY(!page.isNull());
    QVERIFY(qAbs(page.width() - widthInches * 50) <= 1);
    int left = page.width(), right = -1, top = page.height(), bottom = -1;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (qGray(page.pixel(x, y)) < 200) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    QVERIFY(right > left && bottom > top);
    QVERIFY(top > 25 && bottom < page.height() - 25);  // half an inch clear above and below
    const int rightMargin = page.width() - 1 - right;
    if (centred)
        QVERIFY2(qAbs(left - rightMargin) <= 2,
                 qPrintable(QStringLiteral("%1 and %2").arg(left).arg(rightMargin)));
    else
        QVERIFY2(qAbs(left - 51) <= 2, qPrintable(QString::number(left)));  // 1.02 inches
}

void TestCommandLine::timedStartUpEndsOnceListed()
{
    QTemporaryDir dir;
    const QString team = dir.filePath(QStringLiteral("season.tvm"));
    QVERIFY(tvm_test::writeTeamFile(team, tvm_test::sampleSeason()));
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    extra.insert(QStringLiteral("TVM_QUIT_WHEN_LISTED"), QStringLiteral("1"));
    const Run run = runProgram({team}, dir.path(), extra);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(run.out, QStringLiteral("listed\n"));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
