#include "CommandLine.h"

#include <tvm/Version.h>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace tvm {

namespace {

constexpr int kNotUnderstood = 2;

// The generic options that QGuiApplication and QApplication take from the command line.
bool isQtOption(const QString &name)
{
    static const QStringList kNames{
        QStringLiteral("platform"), QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"), QStringLiteral("qmljsdebugger"), QStringLiteral("qwindowgeometry"),
        QStringLiteral("qwindowicon"), QStringLiteral("qwindowtitle"), QStringLiteral("reverse"),
        QStringLiteral("session"), QStringLiteral("display"), QStringLiteral("geometry"), QStringLiteral("style"),
        QStringLiteral("stylesheet"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
        QStringLiteral("dograb"), QStringLiteral("name"), QStringLiteral("title"), QStringLiteral("visual")};
    return kNames.contains(name);
}

// An unknown option as the coach typed it ("--bogus", "-x"), found by the name the parser
// reports; the name with two dashes when it cannot be found.
QString asTyped(const QStringList &arguments, const QString &name)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (a == QLatin1String("--"))
            break;
        QString bare = a.section(QLatin1Char('='), 0, 0);
        while (bare.startsWith(QLatin1Char('-')))
            bare.remove(0, 1);
        if (a.startsWith(QLatin1Char('-')) && bare == name)
            return a.section(QLatin1Char('='), 0, 0);
    }
    return QStringLiteral("--") + name;
}

CommandLine notUnderstood(const QString &program, const QString &why)
{
    CommandLine out;
    out.run = false;
    out.exitCode = kNotUnderstood;
    out.error = program + QStringLiteral(": ") + why + QStringLiteral("\nTry '") + program
                + QStringLiteral(" --help' for more information.\n");
    return out;
}

}  // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    const QString program = arguments.isEmpty() || QFileInfo(arguments.first()).fileName().isEmpty()
                                ? QStringLiteral("tavimar")
                                : QFileInfo(arguments.first()).fileName();
    QCommandLineParser parser;
    // "-help" reads as "--help", not as the letters h, e, l, p; Qt's own options look alike.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Keeps, prints and looks up the match rosters of a volleyball team.\n"
                       "Without TEAMFILE the team file loaded last is opened again."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Print a summary of the command line and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Print the program's version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("TEAMFILE"), QStringLiteral("The team file to open (*.tvm)."),
                                 QStringLiteral("[TEAMFILE]"));

    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (unknown.isEmpty())
            return notUnderstood(program, parser.errorText());
        QStringList typed;
        bool forQt = false;
        for (const QString &name : unknown) {
            typed << asTyped(arguments, name);
            forQt = forQt || isQtOption(name);
        }
        CommandLine out = notUnderstood(program, (typed.size() == 1 ? QStringLiteral("unknown option ")
                                                                    : QStringLiteral("unknown options "))
                                                     + typed.join(QStringLiteral(", ")));
        out.forQt = forQt;
        return out;
    }

    CommandLine out;
    if (parser.isSet(help)) {
        out.run = false;
        // The parser's own usage line names the executable by its path; the rest is its table.
        out.output = QStringLiteral("Usage: ") + program + QStringLiteral(" [OPTION] [TEAMFILE]\n")
                     + parser.helpText().section(QLatin1Char('\n'), 1);
        return out;
    }
    if (parser.isSet(version)) {
        out.run = false;
        out.output = QStringLiteral("Tavimar " TVM_VERSION_STRING "\n");
        return out;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return notUnderstood(program, QStringLiteral("one team file at a time, but %1 were given").arg(files.size()));
    if (files.size() == 1) {
        if (files.first().isEmpty())
            return notUnderstood(program, QStringLiteral("the team file's name is empty"));
        out.teamFile = QDir::cleanPath(QFileInfo(files.first()).absoluteFilePath());
    }
    return out;
}

}  // namespace tvm
