// The command line, `tavimar [OPTION] [TEAMFILE]`: what each line prints, where it ends, and
// the team file it starts with; and the program itself answering without a display.
#include "app/CommandLine.h"

#include <tvm/Version.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tvm;

class TestCommandLine final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lines_data();
    void lines();
    void programWithoutADisplay_data();
    void programWithoutADisplay();
};

void TestCommandLine::lines_data()
{
    QTest::addColumn<QStringList>("arguments");   // after the program's name
    QTest::addColumn<bool>("run");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("output");      // pieces standard output holds
    QTest::addColumn<QString>("error");           // the first line of standard error
    QTest::addColumn<QString>("teamFile");        // relative to the current folder; "" none
    QTest::addColumn<bool>("forQt");

    const QString version = QStringLiteral("Tavimar " TVM_VERSION_STRING "\n");
    const QStringList help{QStringLiteral("Usage: tavimar [OPTION] [TEAMFILE]\n"), QStringLiteral("-h, --help"),
                           QStringLiteral("-v, --version"), QStringLiteral("TEAMFILE")};
    const auto row = [](const char *name, const QStringList &args) -> QTestData & {
        return QTest::newRow(name) << args;
    };
    row("nothing", {}) << true << 0 << QStringList() << QString() << QString() << false;
    row("--help", {QStringLiteral("--help")}) << false << 0 << help << QString() << QString() << false;
    row("-h", {QStringLiteral("-h")}) << false << 0 << help << QString() << QString() << false;
    row("help before a file", {QStringLiteral("x.tvm"), QStringLiteral("--help")})
        << false << 0 << help << QString() << QString() << false;
    row("--version", {QStringLiteral("--version")}) << false << 0 << QStringList{version} << QString() << QString()
                                                    << false;
    row("-v", {QStringLiteral("-v")}) << false << 0 << QStringList{version} << QString() << QString() << false;
    row("unknown option", {QStringLiteral("--bogus")})
        << false << 2 << QStringList() << QStringLiteral("tavimar: unknown option --bogus") << QString() << false;
    row("unknown option with a value", {QStringLiteral("--bogus=1"), QStringLiteral("x.tvm")})
        << false << 2 << QStringList() << QStringLiteral("tavimar: unknown option --bogus") << QString() << false;
    row("two unknown options", {QStringLiteral("-x"), QStringLiteral("-bogus")})
        << false << 2 << QStringList() << QStringLiteral("tavimar: unknown options -x, -bogus") << QString() << false;
    // Left for the application object, which takes Qt's own options out before the line is
    // read again.
    row("Qt's own option", {QStringLiteral("-style"), QStringLiteral("fusion")})
        << false << 2 << QStringList() << QStringLiteral("tavimar: unknown option -style") << QString() << true;
    row("one file", {QStringLiteral("season 2/team.tvm")})
        << true << 0 << QStringList() << QString() << QStringLiteral("season 2/team.tvm") << false;
    row("one file, with a dot folder", {QStringLiteral("./a/../team.tvm")})
        << true << 0 << QStringList() << QString() << QStringLiteral("team.tvm") << false;
    row("a file after --", {QStringLiteral("--"), QStringLiteral("-odd.tvm")})
        << true << 0 << QStringList() << QString() << QStringLiteral("-odd.tvm") << false;
    row("two files", {QStringLiteral("a.tvm"), QStringLiteral("b.tvm")})
        << false << 2 << QStringList()
        << QStringLiteral("tavimar: one team file at a time, but 2 were given") << QString() << false;
    row("an empty name", {QString()}) << false << 2 << QStringList()
                                      << QStringLiteral("tavimar: the team file's name is empty") << QString() << false;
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
    QTest::addColumn<QString>("output");   // how standard output begins
    QTest::addColumn<QString>("error");    // how standard error begins
    QTest::newRow("--version") << QStringLiteral("--version") << 0 << QStringLiteral("Tavimar " TVM_VERSION_STRING "\n")
                               << QString();
    QTest::newRow("--help") << QStringLiteral("--help") << 0 << QStringLiteral("Usage: tavimar [OPTION] [TEAMFILE]\n")
                            << QString();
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

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
