#pragma once

#include <QString>

namespace tvm {

// A part of the program built as a shared library of its own (print support, the workbook
// writer), loaded the first time it is used, so that a start-up maps none of the libraries it
// brings. A module is looked for in the program's own module folder only, found from the
// executable's own place: never from a path a file or the environment could name.
//
// The module's entry (a C function named entry) is returned, once the module has given its
// interface version and that is iface; nullptr, with why saying what went wrong in a
// sentence for the user, when the module is missing, does not load or is of another build.
// A module once loaded stays loaded.
void *moduleEntry(const char *module, const char *entry, int iface, QString &why);

// The folder modules are looked for in: the installed folder beside the executable
// (lib/tavimar from its bin folder) where that exists, else, for an executable of the build
// tree, the build's own module folder; empty when the executable's own file is gone.
QString moduleFolder();

}  // namespace tvm
