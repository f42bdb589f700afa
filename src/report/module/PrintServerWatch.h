#pragma once

#include "core/PrintModule.h"

namespace tvm {

// The watch over the print server the module was built with (CUPS); one that finds nothing
// wrong where there is none. Printers that write a file are never watched.
class PrintServerWatch final : public PrintJobWatch
{
public:
    void before(const QPrinter &printer) override;
    QString after(const QPrinter &printer) override;

    // True when a print server answers (a test that needs one skips without it).
    static bool serverAnswers();

private:
    int m_newestJob = 0;  // the newest of our jobs on the queue before this one
};

}  // namespace tvm
