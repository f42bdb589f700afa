// Print support, the module libtavimar-print.so: everything of the program that needs Qt's
// print support (and through it the print server's libraries) is here, so that the program
// maps none of it until it first prints.
#include "PrintServerWatch.h"

#include "core/PrintModule.h"
#include "core/SystemUi.h"

#include <QPageLayout>
#include <QPageRanges>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRectF>

#include <algorithm>

namespace tvm {

namespace {

class PrintSupport final : public PrintModule
{
public:
    bool chooseAndPrint(SystemUi &ui, const QSizeF &page, const QString &documentName,
                        const PrintPages &pages, PrintJobWatch *watch, QString &error) const override
    {
        error.clear();
        QPrinter printer(QPrinter::HighResolution);
        // Thousandths of an inch to inches: a page of 8500 by 11000 becomes 8.5 by 11. Size and
        // orientation are set before the dialog, so they are what the user starts from.
        const QSizeF inches(page.width() / 1000.0, page.height() / 1000.0);
        printer.setPageSize(QPageSize(inches, QPageSize::Inch, QString(), QPageSize::FuzzyMatch));
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setFullPage(true);
        if (!documentName.isEmpty())
            printer.setDocName(documentName);
        // A cancelled choice returns false with error still empty, which is how a caller tells it
        // from a failure.
        if (!ui.choosePrinter(printer))
            return false;
        return print(printer, pages, watch, error);
    }

    bool print(QPrinter &printer, const PrintPages &pages, PrintJobWatch *watch,
               QString &error) const override
    {
        error.clear();
        const std::vector<int> order = printOrder(printer, pages.pageCount());
        // Happens for an empty report, or for pages 7 to 9 of a report of five. Checked before the
        // painter starts, so no empty document is sent.
        if (order.empty()) {
            error = QStringLiteral("None of the pages asked for is in the report");
            return false;
        }
        // Stands in when the caller brings no watch; it lives to the end of the function because
        // before() and after() must be called on the same object.
        PrintServerWatch server;
        if (watch == nullptr)
            watch = &server;
        printer.setFullPage(true);
        // Must come before the painter begins the document, or the new job could be counted among
        // the old ones.
        watch->before(printer);
        QPainter painter;
        if (!painter.begin(&printer)) {
            error = QStringLiteral("The printer could not be started");
            return false;
        }
        // Full-page mode: the painter's origin is the paper's corner. The sheet goes where
        // the pages' placement puts it on this paper, in thousandths of an inch, turned into
        // the device's pixels.
        QPageLayout paper = printer.pageLayout();
        // Has to precede the two reads below, which give their values in the layout's current
        // units.
        paper.setUnits(QPageLayout::Inch);
        const QRectF full = paper.fullRect();
        const QRectF printable = full.marginsRemoved(paper.minimumMargins());
        // Letter paper with margins of 0.25 inch gives a printable part at 250, 250 that is 8000
        // wide and 10500 high.
        const QRectF place = pages.placement(full.size() * 1000.0,
                                             QRectF(printable.topLeft() * 1000.0, printable.size() * 1000.0));
        // At 600 dpi the factor is 0.6, so a width of 8500 becomes 5100 pixels. Each axis has its
        // own factor, as the resolutions may differ.
        const double kx = printer.logicalDpiX() / 1000.0;
        const double ky = printer.logicalDpiY() / 1000.0;
        const QRectF target(place.x() * kx, place.y() * ky, place.width() * kx, place.height() * ky);
        bool ok = pages.paint(painter, printer, order, target, error);
        // end() is called even when painting failed, so the document is closed either way; the
        // error from paint() is then kept.
        if (!painter.end() && ok) {
            error = QStringLiteral("The printer could not finish the document");
            ok = false;
        }
        if (ok && printer.printerState() == QPrinter::Error) {
            error = QStringLiteral("The printer reported an error");
            ok = false;
        }
        if (ok) {
            // Only asked once end() has finished the document, and before anything else talks to
            // the server, since after() reads the status of the last request.
            const QString refused = watch->after(printer);
            if (!refused.isEmpty()) {
                error = refused;
                ok = false;
            }
        }
        return ok;
    }

    std::vector<int> printOrder(const QPrinter &printer, int pageCount) const override
    {
        std::vector<int> once;
        const QPageRanges ranges = printer.pageRanges();
        // A page range mode with no ranges set counts as all pages, as does every other mode.
        const bool chosen = printer.printRange() == QPrinter::PageRange && !ranges.isEmpty();
        for (int page = 1; page <= pageCount; ++page) {
            // The ranges count from 1, the result from 0. Walking the report's pages drops those
            // beyond its end, and a page named twice comes once.
            if (!chosen || ranges.contains(page))
                once.push_back(page - 1);
        }
        // A print server makes the copies and the reverse order itself; a PDF file gets them here.
        const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
        if (toFile && printer.pageOrder() == QPrinter::LastPageFirst)
            std::reverse(once.begin(), once.end());
        const int copies = toFile ? std::max(1, printer.copyCount()) : 1;
        if (copies == 1)
            return once;
        std::vector<int> order;
        order.reserve(once.size() * static_cast<std::size_t>(copies));
        // Pages 0 and 1 in two copies give 0, 1, 0, 1 when collated and 0, 0, 1, 1 when not.
        if (printer.collateCopies()) {
            for (int c = 0; c < copies; ++c)
                order.insert(order.end(), once.begin(), once.end());
        } else {
            for (const int page : once)
                order.insert(order.end(), static_cast<std::size_t>(copies), page);
        }
        return order;
    }

    bool printDialog(QPrinter &printer, QWidget *parent) const override
    {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }

    std::unique_ptr<PrintJobWatch> serverWatch() const override
    {
        // A new watch for each call, owned by the caller, because it remembers the newest job from
        // one before() to the matching after().
        return std::make_unique<PrintServerWatch>();
    }

    bool serverAnswers() const override { return PrintServerWatch::serverAnswers(); }
};

}  // namespace

}  // namespace tvm

extern "C" {

__attribute__((visibility("default"))) int tvm_module_interface() { return tvm::PrintModule::kInterface; }

// The object is made at the first call and belongs to the module: callers must not delete it, nor
// use it once the library is unloaded.
__attribute__((visibility("default"))) const tvm::PrintModule *tvm_print_module()
{
    static const tvm::PrintSupport support;
    return &support;
}
}
