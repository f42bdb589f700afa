#pragma once

#include <QString>

namespace tvm {

struct CommandLine;

// Runs --import-players without a window: reads the list, matches it with the team roster of
// TEAMFILE (opened as the program opens it, so a file open in the program is refused), and
// unless dryRun writes the new team roster in one transaction. Returns the exit code: 0 with one
// line per row of the list and a total line for standard output, else 1 with the reason for
// standard error and nothing written.
int runCommandLineImport(const CommandLine &line, QString &output, QString &error);

}  // namespace tvm
