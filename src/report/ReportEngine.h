#pragma once

#include "PageCanvas.h"
#include "PageImage.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QRectF;

namespace tvm {

class PrintJobWatch;
class SystemUi;

// The bands of a report page, in thousandths of an inch. Header, body and footer are
// placed from the page's top-left corner; the detail band's position is its offset inside
// the body area, its size the space one detail takes there.
struct ReportLayout
{
    QSize page{8500, 11000};  // Letter
    QRect header;
    QRect body;
    QRect detail;
    QRect footer;
};

// Paints one band with the canvas's origin at the band's top-left corner, one unit a
// thousandth of an inch. A detail painter carries its own copy of the data it shows: the
// page is painted when it is finished, after the data source has moved on.
using DetailPainter = std::function<void(PageCanvas &)>;
using PageBandPainter = std::function<void(PageCanvas &, int pageNumber)>;

// The report engine: places detail bands on pages with automatic page breaks, records each
// finished page as a page image (a PageImage file in a private temporary folder, its page
// rect the whole page) and prints those images afterwards. The first pages stay in memory
// as well, so that printing them needs no second read of their files.
class ReportEngine
{
public:
    ReportEngine(ReportLayout layout, PageBandPainter header, PageBandPainter footer);
    ~ReportEngine();
    ReportEngine(const ReportEngine &) = delete;
    ReportEngine &operator=(const ReportEngine &) = delete;

    // Starts a report: a fresh page folder, page numbers from 1. False (see lastError())
    // when no folder can be made whose page-image names stay within 80 characters.
    bool open();
    bool isOpen() const;
    // From now on every finished page's image file name is appended to queue as well.
    void setPreview(QStringList *queue);
    // Places one detail band; when it does not fit below the bands already on the page,
    // the page is finished (footer) and a new one started (header). False when the
    // report is not open or the finished page's image could not be written.
    bool printDetail(DetailPainter detail);
    // Finishes the page in progress, if any. False when its image could not be written.
    bool endPage();
    // Prints the finished pages, in order, on a printer the user chooses. False when the
    // choice was cancelled (lastError() empty) or printing failed (lastError() says why,
    // also when print support is missing: it is a module loaded at the first print).
    bool flush(SystemUi &ui);
    // Prints the finished pages on an already set-up printer (full-page mode is set here):
    // the pages and copies its print dialog asked for, each page placed by sheetPlacement().
    // False when nothing could be printed or the print server refused the job (lastError()
    // says why, in the server's words where it gives them).
    bool print(QPrinter &printer);
    // Writes the finished pages as a PDF document, one a sheet of the layout's page size, or
    // of paper (thousandths of an inch) when it is given: there each page goes where
    // sheetPlacement() puts it on paper that is printable to its edges.
    bool writePdf(QIODevice &device, const QSizeF &paper = QSizeF());
    // Releases the page images and their folder; the engine can be opened again.
    void close();

    int pageCount() const;
    QStringList pageFiles() const;
    QString lastError() const;
    const ReportLayout &layout() const;
    void setDocumentName(const QString &name);

    // The one paint routine of a page: header, the given details one below the other in
    // the body area, footer. Used for the page images and wherever a page is drawn live.
    void paintPage(PageCanvas &canvas, int pageNumber, const std::vector<DetailPainter> &details) const;
    // The same, straight onto a painter.
    void paintPage(QPainter &painter, int pageNumber, const std::vector<DetailPainter> &details) const;
    // How many detail bands one page takes (at least one).
    int detailsPerPage() const;

    // What watches a job on its way to the print server (PrintServer.h); the default asks
    // the server print support was built with, tests put their own in.
    void setJobWatch(std::unique_ptr<PrintJobWatch> watch);

    // The pages (0-based, in print order) that printer was set up for out of pageCount:
    // the dialog's page range or page list, else all. Copies are made by the print server;
    // a printer writing a PDF file has none, so there every page comes copyCount() times,
    // collated or not as asked.
    static std::vector<int> printOrder(const QPrinter &printer, int pageCount);
    // Where a page of layout goes on paper (thousandths of an inch from the paper's corner,
    // printable the part of the paper the printer reaches): on paper of the layout's page
    // size exactly as laid out; on any other the bands are centred on the printable part
    // and, where they do not fit there, scaled down whole, keeping their proportions.
    // Returns the rectangle the layout's whole page fills.
    static QRectF sheetPlacement(const ReportLayout &layout, const QSizeF &paper, const QRectF &printable);

    // Page images.
    static bool loadPage(const QString &fileName, PageImage &page);
    // Replays a page image so that its page rect fills target (in the painter's current
    // coordinates), whatever the resolution of the device the painter is on.
    static void drawPage(QPainter &painter, const PageImage &page, const QRectF &target);
    // Writes page-image files as a PDF document, one sheet of the first page's size each.
    // False, with error set, when a page cannot be read or the document not written.
    static bool writePdf(const QStringList &pageFiles, QIODevice &device, const QString &title,
                         QString *error);

    // Paints the finished pages of order (0-based) on device, one sheet each, each filling
    // target. False, with error set, at the first page that fails.
    bool replay(QPainter &painter, QPagedPaintDevice &device, const std::vector<int> &order,
                const QRectF &target, QString &error) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace tvm
