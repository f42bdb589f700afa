#pragma once

#include <QString>

class QPrinter;

namespace tvm {

// Watches one job on its way to a print server. A printer queue may refuse a job (it is
// rejecting jobs, it is gone) or take it and abort it at once; the painter says nothing of
// either, so the engine asks before and after it sends the pages.
class PrintJobWatch
{
public:
    virtual ~PrintJobWatch() = default;
    // Called before the first page is painted.
    virtual void before(const QPrinter &printer) = 0;
    // Called once the document is finished: empty when the server took the job, else a
    // sentence that says what happened, with the server's own reason where it gives one.
    virtual QString after(const QPrinter &printer) = 0;
};

// The watch over the print server the program was built with (CUPS); one that finds
// nothing wrong where there is none. Printers that write a file are never watched.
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
