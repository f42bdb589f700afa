#pragma once

#include <QString>
#include <QStringList>

namespace tvm {

// The program's command line, `tavimar [OPTION] [TEAMFILE]`, read without any window: what
// to print and where to end, or the team file to start with.
struct CommandLine
{
    bool run = true;          // false: print and end with exitCode, no window
    int exitCode = 0;         // 0 for --help and --version, 2 for a line not understood
    QString output;           // for standard output (help, version)
    QString error;            // for standard error
    QString teamFile;         // TEAMFILE as an absolute path, "" for the remembered file
    // The line holds an option of Qt's own (-style, -platform, ...), which only the
    // application object understands and takes out: the line is judged again after it.
    bool forQt = false;
};

// arguments as argv or QCoreApplication::arguments() gives them, the program's own name
// first. A relative TEAMFILE is resolved against the current folder.
CommandLine parseCommandLine(const QStringList &arguments);

}  // namespace tvm
