#pragma once

#include <QString>

namespace tvm {

struct CommandLine;

// Runs the export the command line asks for, without a window: the team file (the one named,
// else the one remembered) is read only, never written, and OUT appears only when it is whole.
// Returns the exit code: 0 with one line for standard output saying what was written, else
// 1 with the reason for standard error.
int runCommandLineExport(const CommandLine &line, QString &output, QString &error);

}  // namespace tvm
