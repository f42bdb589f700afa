#include "CommandLine.h"

#include "teamdata/DayNumber.h"
#include "teamdata/FixedText.h"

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
    static const QStringList kNames{QStringLiteral("platform"),      QStringLiteral("platformpluginpath"),
                                    QStringLiteral("platformtheme"), QStringLiteral("plugin"),
                                    QStringLiteral("qmljsdebugger"), QStringLiteral("qwindowgeometry"),
                                    QStringLiteral("qwindowicon"),   QStringLiteral("qwindowtitle"),
                                    QStringLiteral("reverse"),       QStringLiteral("session"),
                                    QStringLiteral("display"),       QStringLiteral("geometry"),
                                    QStringLiteral("style"),         QStringLiteral("stylesheet"),
                                    QStringLiteral("widgetcount"),   QStringLiteral("nograb"),
                                    QStringLiteral("dograb"),        QStringLiteral("name"),
                                    QStringLiteral("title"),         QStringLiteral("visual")};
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
                       "Without TEAMFILE the team file loaded last is opened again.\n"
                       "An export replaces OUT only once the new file is whole. OUT - is standard output\n"
                       "(the line saying what was written then goes to standard error); a FIFO or a\n"
                       "character device is written straight through, never replaced.\n"
                       "A symbolic link as OUT stays a link: the file it points to is replaced."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Print a summary of the command line and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Print the program's version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    // The exports run without a window and never write to the team file.
    const QCommandLineOption exportCsv(QStringLiteral("export-csv"),
                                       QStringLiteral("Write every roster's lineups to OUT as CSV and exit."),
                                       QStringLiteral("OUT"));
    const QCommandLineOption exportXlsx(
        QStringLiteral("export-xlsx"),
        QStringLiteral("Write the rosters, lineups and playing time to OUT as an "
                       "Excel workbook and exit."),
        QStringLiteral("OUT"));
    const QCommandLineOption exportPdf(
        QStringLiteral("export-pdf"),
        QStringLiteral("Write the roster sheets of the --date to OUT as PDF and exit."),
        QStringLiteral("OUT"));
    const QCommandLineOption playingTime(
        QStringLiteral("playing-time-csv"),
        QStringLiteral("Write the players' playing time to OUT as CSV and exit."), QStringLiteral("OUT"));
    const QCommandLineOption seasonRecord(
        QStringLiteral("season-record-csv"),
        QStringLiteral("Write the season's win-loss record to OUT as CSV and exit."), QStringLiteral("OUT"));
    const QCommandLineOption teamRoster(QStringLiteral("team-roster-csv"),
                                        QStringLiteral("Write the team roster (numbers, names, positions, "
                                                       "grades) to OUT as CSV and exit."),
                                        QStringLiteral("OUT"));
    const QCommandLineOption date(QStringLiteral("date"), QStringLiteral("The match date of --export-pdf."),
                                  QStringLiteral("M/D/YYYY"));
    const QCommandLineOption paper(QStringLiteral("paper"),
                                   QStringLiteral("The paper of --export-pdf: letter (the default) or a4."),
                                   QStringLiteral("SIZE"));
    const QCommandLineOption roster(
        QStringLiteral("roster"),
        QStringLiteral("--playing-time-csv and --season-record-csv count the rosters of this name only."),
        QStringLiteral("NAME"));
    const QCommandLineOption from(QStringLiteral("from"),
                                  QStringLiteral("Those exports count the matches from this date on."),
                                  QStringLiteral("M/D/YYYY"));
    const QCommandLineOption to(QStringLiteral("to"),
                                QStringLiteral("Those exports count the matches up to this date."),
                                QStringLiteral("M/D/YYYY"));
    for (const QCommandLineOption *o : {&exportCsv, &exportXlsx, &exportPdf, &playingTime, &seasonRecord,
                                        &teamRoster, &date, &paper, &roster, &from, &to})
        parser.addOption(*o);
    // The one option that writes to the team file: it adds the list's players to its team roster.
    const QCommandLineOption importPlayers(
        QStringLiteral("import-players"),
        QStringLiteral("Add the players of a list (CSV or .xlsx) to TEAMFILE's team roster, print what was "
                       "added, changed and skipped, and exit."),
        QStringLiteral("IN"));
    const QCommandLineOption dryRun(
        QStringLiteral("dry-run"),
        QStringLiteral("--import-players prints what it would do and writes nothing."));
    parser.addOption(importPlayers);
    parser.addOption(dryRun);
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
        return notUnderstood(program,
                             QStringLiteral("one team file at a time, but %1 were given").arg(files.size()));
    if (files.size() == 1) {
        if (files.first().isEmpty())
            return notUnderstood(program, QStringLiteral("the team file's name is empty"));
        out.teamFile = QDir::cleanPath(QFileInfo(files.first()).absoluteFilePath());
    }

    const std::pair<const QCommandLineOption *, CommandLine::Export> exports[] = {
        {&exportCsv, CommandLine::Export::Csv},
        {&exportXlsx, CommandLine::Export::Xlsx},
        {&exportPdf, CommandLine::Export::Pdf},
        {&playingTime, CommandLine::Export::PlayingTime},
        {&seasonRecord, CommandLine::Export::SeasonRecord},
        {&teamRoster, CommandLine::Export::TeamRoster}};
    QStringList given;
    for (const auto &[option, kind] : exports) {
        if (!parser.isSet(*option))
            continue;
        given << QStringLiteral("--") + option->names().first();
        const QStringList values = parser.values(*option);
        if (values.size() > 1 || given.size() > 1)
            return notUnderstood(program, QStringLiteral("one export at a time"));
        if (values.first().isEmpty())
            return notUnderstood(program,
                                 given.first() + QStringLiteral(" needs the name of the file to write"));
        out.exportKind = kind;
        // "-" is standard output; a name ending in a slash names a folder and keeps it, so
        // that the export refuses it rather than write a file of that name.
        const QString &value = values.first();
        out.exportFile = value == QLatin1String("-")
                             ? value
                             : QDir::cleanPath(QFileInfo(value).absoluteFilePath())
                                   + (value.endsWith(QLatin1Char('/')) && value != QLatin1String("/")
                                          ? QStringLiteral("/")
                                          : QString());
    }
    // A date option's value, or why it is not one; only the option's last value counts.
    const auto dayOf = [&](const QCommandLineOption &option, std::int32_t &day) -> QString {
        if (!parser.isSet(option))
            return {};
        const QString text = parser.value(option);
        const auto parsed = parseDateD1(text);
        if (!parsed)
            return QStringLiteral("--%1: '%2' is not a date (M/D/YYYY)").arg(option.names().first(), text);
        day = *parsed;
        return {};
    };
    // --paper's value, letter case aside, or why it is none.
    const auto paperOf = [&]() -> QString {
        if (!parser.isSet(paper))
            return {};
        const QString text = parser.value(paper);
        if (text.compare(QLatin1String("letter"), Qt::CaseInsensitive) == 0)
            out.paper = CommandLine::Paper::Letter;
        else if (text.compare(QLatin1String("a4"), Qt::CaseInsensitive) == 0)
            out.paper = CommandLine::Paper::A4;
        else
            return QStringLiteral("--paper: '%1' is not a paper size (letter or a4)").arg(text);
        return {};
    };
    const auto onlyWith = [&](const QCommandLineOption &option, CommandLine::Export kind, const char *owner) {
        // The selection of the counted rosters serves the season record as it does the playing time.
        const bool counts = kind == CommandLine::Export::PlayingTime
                            && out.exportKind == CommandLine::Export::SeasonRecord;
        return parser.isSet(option) && out.exportKind != kind && !counts
                   ? QStringLiteral("--%1 goes with %2 only")
                         .arg(option.names().first(), QLatin1String(owner))
                   : QString();
    };
    for (const QString &why :
         {onlyWith(date, CommandLine::Export::Pdf, "--export-pdf"),
          onlyWith(paper, CommandLine::Export::Pdf, "--export-pdf"),
          onlyWith(roster, CommandLine::Export::PlayingTime, "--playing-time-csv or --season-record-csv"),
          onlyWith(from, CommandLine::Export::PlayingTime, "--playing-time-csv or --season-record-csv"),
          onlyWith(to, CommandLine::Export::PlayingTime, "--playing-time-csv or --season-record-csv"),
          dayOf(date, out.printDay), dayOf(from, out.fromDay), dayOf(to, out.toDay), paperOf()}) {
        if (!why.isEmpty())
            return notUnderstood(program, why);
    }
    if (out.exportKind == CommandLine::Export::Pdf && out.printDay == 0)
        return notUnderstood(program,
                             QStringLiteral("--export-pdf needs the --date of the rosters to print"));
    if (out.fromDay != 0 && out.toDay != 0 && out.fromDay > out.toDay)
        return notUnderstood(program, QStringLiteral("--from is after --to"));
    if (parser.isSet(roster) && isBlankText(parser.value(roster)))
        return notUnderstood(program, QStringLiteral("--roster needs a roster name"));
    out.rosterGiven = parser.isSet(roster);
    out.rosterName = parser.value(roster);
    if (parser.isSet(dryRun) && !parser.isSet(importPlayers))
        return notUnderstood(program, QStringLiteral("--dry-run goes with --import-players only"));
    if (parser.isSet(importPlayers)) {
        const QStringList values = parser.values(importPlayers);
        if (values.size() > 1 || out.exportKind != CommandLine::Export::None)
            return notUnderstood(program, QStringLiteral("--import-players goes alone, one list at a time"));
        if (values.first().isEmpty())
            return notUnderstood(program,
                                 QStringLiteral("--import-players needs the name of the list to read"));
        if (out.teamFile.isEmpty())
            return notUnderstood(program,
                                 QStringLiteral("--import-players needs the TEAMFILE to import into"));
        out.importFile = QDir::cleanPath(QFileInfo(values.first()).absoluteFilePath());
        out.dryRun = parser.isSet(dryRun);
    }
    return out;
}

}  // namespace tvm
