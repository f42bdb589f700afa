#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace tvm {

// The program's command line, `tavimar [OPTION] [TEAMFILE]`, read without any window: what
// to print and where to end, an export to write without a window, or the team file to start with.
struct CommandLine
{
    enum class Export { None, Csv, Xlsx, Pdf, PlayingTime, SeasonRecord, TeamRoster };
    enum class Paper { Letter, A4 };

    bool run = true;   // false: print and end with exitCode, no window
    int exitCode = 0;  // 0 for --help and --version, 2 for a line not understood
    QString output;    // for standard output (help, version)
    QString error;     // for standard error
    QString teamFile;  // TEAMFILE as an absolute path, "" for the remembered file
    // The line holds an option of Qt's own (-style, -platform, ...), which only the
    // application object understands and takes out: the line is judged again after it.
    bool forQt = false;

    // An export instead of the window (run stays true): what to write and where to.
    Export exportKind = Export::None;
    QString exportFile;           // OUT as an absolute path ("/" last when given so), or "-"
    std::int32_t printDay = 0;    // --date of --export-pdf, a day number
    Paper paper = Paper::Letter;  // --paper of --export-pdf
    QString rosterName;           // --roster of --playing-time-csv and --season-record-csv, "" for all
    bool rosterGiven = false;
    std::int32_t fromDay = 0;  // --from, --to: day numbers, 0 for an open end
    std::int32_t toDay = 0;

    // --import-players IN: a list of players to bring into TEAMFILE's team roster instead of
    // the window (run stays true); with dryRun, what it would do is printed and nothing written.
    QString importFile;  // IN as an absolute path, "" for no import
    bool dryRun = false;
};

// arguments as argv or QCoreApplication::arguments() gives them, the program's own name
// first. A relative TEAMFILE is resolved against the current folder.
CommandLine parseCommandLine(const QStringList &arguments);

}  // namespace tvm
