#pragma once

#include <QString>

namespace tvm {

struct CommandLine;

// Runs the export the command line asks for, without a window: the team file (the one named,
// else the one remembered) is read only, never written, and OUT appears only when it is whole
// (a FIFO or a device is written straight through, OUT "-" is standard output; see
// ExportOutput). Returns the exit code: 0 with one line saying what was written, for standard
// output (for standard error when the export itself goes to standard output), else 1 with
// the reason for standard error.
int runCommandLineExport(const CommandLine &line, QString &output, QString &error);

}  // namespace tvm
