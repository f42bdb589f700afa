// The command line, `tavimar [OPTION] [TEAMFILE]`: what each line prints, where it ends, and
// the team file it starts with; and the program itself answering without a display.
#include "app/CommandLine.h"

#include "support/ExportSamples.h"
#include "support/PdfTools.h"
#include "support/TeamFileBuilder.h"

#include "support/ScriptedSystemUi.h"
#include "teamdata/DayNumber.h"
#include "teamdata/Globals.h"

#include <tvm/Version.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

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
    run.out = QString::fromLocal8Bit(program.readAllStandardOutput());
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
    QTest::addColumn<QString>("out");  // relative to the current folder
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
        << QStringLiteral("tavimar: --roster goes with --playing-time-csv only");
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
    QCOMPARE(line.exportFile, QDir(here.path()).filePath(out));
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
    Globals g(ui);
    g.ORVANDE.setName(team);
    QVERIFY(g.ORVANDE.open(OpenMode::Default));

    const Run run = runProgram(arguments + QStringList{team}, dir.path());
    g.ORVANDE.close();
    const QString out = dir.filePath(arguments.at(1));
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(run.out, output + out + QLatin1Char('\n'));
    QCOMPARE(run.err, QString());
    QCOMPARE(contents(team), before);
    if (out.endsWith(QLatin1String(".csv"))) {
        const auto rows = tvm_test::parseCsv(contents(out));
        QVERIFY(rows);
        QCOMPARE(rows->size(), records);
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
        QCOMPARE(sheets->size(), 3);
        QCOMPARE(sheets->at(1).rows.size(), 12);
        QCOMPARE(sheets->at(2).rows.at(3).first(), QStringLiteral("José Núñez"));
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
    QTest::newRow("no such roster name") << args({"--playing-time-csv", "out.csv", "--roster", "varsity"})
                                         << QStringLiteral("%1/season.tvm: no roster is named 'varsity'");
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

// The start-up timing diagnostic: the window opens on the file, the splash does not wait,
// and the run ends as soon as the list is painted.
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
