#pragma once

#include <QString>

#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QRectF;
class QSizeF;
class QWidget;

namespace tvm {

class SystemUi;

// Watches one job on its way to a print server. A printer queue may refuse a job (it is
// rejecting jobs, it is gone) or take it and abort it at once; the painter says nothing of
// either, so the print asks before and after it sends the pages.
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

// The pages of a report as a print sends them: the report engine holds them.
class PrintPages
{
public:
    virtual ~PrintPages() = default;
    virtual int pageCount() const = 0;
    // Where a page goes on paper (thousandths of an inch from its corner), printable the part
    // of the paper the printer reaches.
    virtual QRectF placement(const QSizeF &paper, const QRectF &printable) const = 0;
    // Paints the pages of order (0-based) on device, a new sheet before each but the first,
    // each filling target. False, with error set, at the first page that fails.
    virtual bool paint(QPainter &painter, QPagedPaintDevice &device, const std::vector<int> &order,
                       const QRectF &target, QString &error) const = 0;
};

// Print support, a module of the program's own (libtavimar-print.so, src/core/Module.h): the
// printer, its dialog and the print server's answers, with the libraries they bring.
class PrintModule
{
public:
    static constexpr int kInterface = 1;

    // A printer for pages of page's size (thousandths of an inch), named for the print queue,
    // set up by the user through ui's print dialog, then printed as print() prints. False when
    // the choice was cancelled (error empty) or the print failed (error says why).
    virtual bool chooseAndPrint(SystemUi &ui, const QSizeF &page, const QString &documentName,
                                const PrintPages &pages, PrintJobWatch *watch, QString &error) const = 0;
    // Prints on an already set-up printer (full-page mode is set here): the pages and copies
    // its print dialog asked for, watched by watch where it is not null, else by the print
    // server's own watch. False when nothing could be printed or the server refused the job.
    virtual bool print(QPrinter &printer, const PrintPages &pages, PrintJobWatch *watch,
                       QString &error) const = 0;
    // The pages (0-based, in print order) that printer was set up for out of pageCount: the
    // dialog's page range or page list, else all. Copies are made by the print server; a
    // printer writing a PDF file has none, so there every page comes copyCount() times,
    // collated or not as asked.
    virtual std::vector<int> printOrder(const QPrinter &printer, int pageCount) const = 0;
    // The print dialog over parent: false when cancelled.
    virtual bool printDialog(QPrinter &printer, QWidget *parent) const = 0;
    // The watch over the print server the module was built with; one that finds nothing
    // wrong where there is none. Printers that write a file are never watched.
    virtual std::unique_ptr<PrintJobWatch> serverWatch() const = 0;
    // True when a print server answers.
    virtual bool serverAnswers() const = 0;

protected:
    ~PrintModule() = default;
};

// Print support, loaded the first time it is asked for; nullptr, with why saying so in a
// sentence for the user, when it is missing or does not load.
const PrintModule *printModule(QString &why);

}  // namespace tvm
