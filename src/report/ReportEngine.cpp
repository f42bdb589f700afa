/*
 * Collects detail painters into pages, records each finished page as an image file in a private
 * folder, and replays those images onto a printer, a PDF document or another painter. Details wait
 * in memory until their page is ended; the page is then painted once into a recorder, saved, and
 * listed. Printing and PDF output see finished pages only, so a caller opens, adds details, ends
 * the last page itself, and prints or writes before closing. Printing goes out through the print
 * module, which calls back for the pages; PDF output uses the same replay directly. Coordinates
 * stay in thousandths of an inch until a replay scales them.
 */
#include "ReportEngine.h"

#include "PageFolder.h"
#include "PrintServer.h"

#include "core/PrintModule.h"
#include "core/SystemUi.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tvm {

namespace {

// Page-image names travel through a table of 80-character entries.
constexpr int maxPageNameLength = 80;

// The finished pages of a report that stay in memory beside their image files, so that
// printing them does not read every file back; pages past these are read from their files.
constexpr std::size_t kPagesInMemory = 200;

// Page 7 becomes "/page0007.pgi". The padding is a minimum, so page 10000 gets five digits and a
// name one character longer.
QString pageFileName(const QString &folder, int pageNumber)
{
    return folder + QStringLiteral("/page") + QStringLiteral("%1").arg(pageNumber, 4, 10, QLatin1Char('0'))
           + QStringLiteral(".pgi");
}

}  // namespace

struct ReportEngine::Impl
{
    ReportLayout layout;
    PageBandPainter header;
    PageBandPainter footer;
    QString documentName;

    // Null while the engine is closed; isOpen() tests nothing else.
    std::unique_ptr<PageFolder> folder;
    // The caller's list, not owned: it has to stay alive until close() or another setPreview()
    // lets go of it.
    QStringList *preview = nullptr;
    // File names, page n at index n - 1. kept grows in step with this list, so one index serves
    // both.
    QStringList pages;
    std::vector<std::shared_ptr<const PageImage>> kept;  // by page; null past kPagesInMemory
    std::vector<DetailPainter> pending;                  // details of the page in progress
    QString error;
    std::unique_ptr<PrintJobWatch> jobWatch;  // null: the print server's own
};

ReportEngine::ReportEngine(ReportLayout layout, PageBandPainter header, PageBandPainter footer)
    : d(std::make_unique<Impl>())
{
    d->layout = layout;
    d->header = std::move(header);
    d->footer = std::move(footer);
}

ReportEngine::~ReportEngine() { close(); }

// Starts from nothing: a report still open is closed first, which drops its pages and also the
// preview queue, so setPreview() has to come after open().
bool ReportEngine::open()
{
    close();
    d->error.clear();
    // The longest name is the folder, "/page", a page number of (normally) four digits and
    // ".pgi"; a system temp folder too deep for that falls back to /tmp.
    for (const QString &base : PageFolder::bases()) {
        auto dir = std::make_unique<PageFolder>(base);
        if (!dir->isValid())
            continue;
        // The part behind the folder takes 13 characters, so a folder path of up to 67 fits into
        // the 80. A folder rejected here is removed again as dir goes out of scope.
        if (pageFileName(dir->path(), 9999).size() > maxPageNameLength)
            continue;
        d->folder = std::move(dir);
        return true;
    }
    d->error = QStringLiteral("No temporary folder for the page images");
    return false;
}

bool ReportEngine::isOpen() const { return d->folder != nullptr; }

void ReportEngine::setPreview(QStringList *queue) { d->preview = queue; }

int ReportEngine::detailsPerPage() const
{
    const QRect &body = d->layout.body;
    const QRect &detail = d->layout.detail;
    // Guards the division below; a layout without a detail height gets one detail a page.
    if (detail.height() <= 0)
        return 1;
    // Only whole details count: a body 9000 high with details starting at 100 and 300 high gives
    // 8900 / 300, so 29. A detail taller than the body still gets a page, or printDetail() could
    // never place it.
    return std::max(1, (body.height() - detail.y()) / detail.height());
}

// Stores the painter without running it; it runs in endPage(), so whatever it refers to must live
// until then.
bool ReportEngine::printDetail(DetailPainter detail)
{
    if (!isOpen())
        return false;
    bool ok = true;
    // A full page is written when the next detail arrives, not when its last slot fills. The last
    // page therefore stays pending until the caller ends it. If writing fails, the new detail is
    // still accepted, for the page after.
    if (static_cast<int>(d->pending.size()) >= detailsPerPage())
        ok = endPage();
    d->pending.push_back(std::move(detail));
    return ok;
}

// With nothing pending this succeeds and makes no page, so an extra call adds no blank sheet.
bool ReportEngine::endPage()
{
    if (!isOpen() || d->pending.empty())
        return true;
    const int pageNumber = static_cast<int>(d->pages.size()) + 1;
    PageImage image(QRect(QPoint(0, 0), d->layout.page));
    {
        PageRecorder recorder(image);
        paintPage(recorder, pageNumber, d->pending);
    }
    // Cleared before the save is tried: the details of a page that cannot be written are gone, and
    // calling again reports success with nothing to do.
    d->pending.clear();
    const QString file = pageFileName(d->folder->path(), pageNumber);
    // open() tested the length with four digits, so names from page 10000 on need this second
    // test. A failed page is not listed, and the next one takes over its number.
    if (file.size() > maxPageNameLength || !image.save(file)) {
        d->error = QStringLiteral("A page image could not be written: ") + file;
        return false;
    }
    d->pages.append(file);
    // The image is moved away only after it was saved. Later pages add a null, which keeps the
    // indexes in line with pages and sends replay to the file.
    d->kept.push_back(d->kept.size() < kPagesInMemory ? std::make_shared<const PageImage>(std::move(image))
                                                      : nullptr);
    if (d->preview)
        d->preview->append(file);
    return true;
}

void ReportEngine::paintPage(QPainter &painter, int pageNumber,
                             const std::vector<DetailPainter> &details) const
{
    PainterCanvas canvas(painter);
    paintPage(canvas, pageNumber, details);
}

// Shared by live painting and recording, so both issue the same calls. The save and restore around
// each band keep its offset and pen from reaching the next.
void ReportEngine::paintPage(PageCanvas &painter, int pageNumber,
                             const std::vector<DetailPainter> &details) const
{
    const ReportLayout &l = d->layout;
    painter.save();
    painter.translate(l.header.topLeft());
    if (d->header)
        d->header(painter, pageNumber);
    painter.restore();

    int slot = 0;
    for (const DetailPainter &detail : details) {
        painter.save();
        // With the body at 1000, the first detail 100 below it and a height of 300, the third
        // detail (slot 2) starts at 1000 + 100 + 600 = 1700.
        painter.translate(l.body.topLeft() + l.detail.topLeft() + QPoint(0, slot * l.detail.height()));
        detail(painter);
        painter.restore();
        ++slot;
    }

    painter.save();
    painter.translate(l.footer.topLeft());
    if (d->footer)
        d->footer(painter, pageNumber);
    painter.restore();
}

QRectF ReportEngine::sheetPlacement(const ReportLayout &layout, const QSizeF &paper, const QRectF &printable)
{
    const QSizeF page(layout.page);
    // Paper within a hundredth of an inch of the layout's page is that page.
    if (std::abs(paper.width() - page.width()) <= 10 && std::abs(paper.height() - page.height()) <= 10)
        return QRectF(QPointF(0, 0), page);
    // The bands, not the whole page, have to fit the printable area; the page's blank margins may
    // fall outside it.
    const QRectF bands = QRectF(layout.header) | QRectF(layout.body) | QRectF(layout.footer);
    if (bands.isEmpty() || printable.isEmpty())
        return QRectF(QPointF(0, 0), page);
    // The 1.0 keeps a page from being enlarged on bigger paper.
    const qreal scale = std::min(
        {1.0, printable.width() / bands.width(), printable.height() / bands.height()});
    // Puts the centre of the bands on the centre of the printable area. Bands centred at x 4250,
    // unscaled, on an area centred at 4134 give an origin of -116, so a negative origin is normal.
    const QPointF origin = printable.center() - bands.center() * scale;
    return QRectF(origin, page * scale);
}

namespace {

// Replays the pages of a report (their image files; kept, where not null, holds pages still in
// memory by index) onto a painter that is open on device, one sheet each, every page filling
// target(page). False, with error set, at the first page that fails.
template <typename Target>
bool replayPages(QPainter &painter, QPagedPaintDevice &device, const QStringList &files,
                 const std::vector<std::shared_ptr<const PageImage>> *kept, const std::vector<int> &order,
                 Target target, QString &error)
{
    // Reused for each page read from a file; page may point into it, which holds until the next
    // load.
    PageImage read;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Beginning the painter already opened the first sheet, so a new one is asked for only
        // from the second on.
        if (i > 0 && !device.newPage()) {
            error = QStringLiteral("The printer refused a new page");
            return false;
        }
        const auto index = static_cast<std::size_t>(order[i]);
        const PageImage *page = kept != nullptr && index < kept->size() ? (*kept)[index].get() : nullptr;
        if (page == nullptr) {
            const QString &file = files.at(order[i]);
            if (!ReportEngine::loadPage(file, read)) {
                error = QStringLiteral("A page image could not be read: ") + file;
                return false;
            }
            page = &read;
        }
        ReportEngine::drawPage(painter, *page, target(*page));
    }
    return true;
}

// Writes the pages as a PDF document, one sheet each: of paper's size (thousandths of an
// inch) with every page filling place on it, or, where paper is empty, of the first page's
// size with every page filling its sheet.
bool writePdfPages(const QStringList &pageFiles, const std::vector<std::shared_ptr<const PageImage>> *kept,
                   QIODevice &device, const QString &title, const QSizeF &paper, const QRectF &place,
                   QString *error)
{
    QString failure;
    PageImage read;
    const PageImage *first = kept != nullptr && !kept->empty() ? kept->front().get() : nullptr;
    if (first == nullptr && !pageFiles.isEmpty() && ReportEngine::loadPage(pageFiles.constFirst(), read))
        first = &read;
    if (first == nullptr) {
        failure = pageFiles.isEmpty()
                      ? QStringLiteral("The report has no pages")
                      : QStringLiteral("A page image could not be read: ") + pageFiles.constFirst();
    } else {
        const QSizeF sheet = paper.isEmpty() ? QSizeF(first->pageRect().size()) : paper;
        QPdfWriter writer(&device);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Tavimar"));
        writer.setResolution(1200);
        // Page sizes are in thousandths of an inch, so 8500 by 11000 becomes 8.5 by 11 inches.
        writer.setPageSize(QPageSize(QSizeF(sheet.width() / 1000.0, sheet.height() / 1000.0), QPageSize::Inch,
                                     QString(), QPageSize::FuzzyMatch));
        // Without margins the painter's origin is the corner of the sheet, which the target
        // rectangles count from.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&writer)) {
            failure = QStringLiteral("The PDF document could not be started");
        } else {
            std::vector<int> order(static_cast<std::size_t>(pageFiles.size()));
            for (std::size_t i = 0; i < order.size(); ++i)
                order[i] = static_cast<int>(i);
            // Device units for a thousandth of an inch: 1200 / 1000 = 1.2, so a width of 8500
            // becomes 10200.
            const double k = writer.resolution() / 1000.0;
            const bool ok = replayPages(
                painter, writer, pageFiles, kept, order,
                [k, &paper, &place](const PageImage &page) {
                    if (!paper.isEmpty())
                        return QRectF(place.topLeft() * k, place.size() * k);
                    return QRectF(QPointF(0, 0), QSizeF(page.pageRect().size()) * k);
                },
                failure);
            // end() runs even after a failed replay, but its own failure is reported only if the
            // replay succeeded, so the first message survives.
            if (!painter.end() && ok)
                failure = QStringLiteral("The PDF document could not be finished");
        }
    }
    // Also written on success, as an empty string, which clears an older message.
    if (error)
        *error = failure;
    return failure.isEmpty();
}

// The engine's finished pages as print support sends them.
class EnginePages final : public PrintPages
{
public:
    // Keeps a reference to the engine. print() and flush() make this object for a single call, so
    // print support must not hold on to it afterwards.
    explicit EnginePages(const ReportEngine &engine) : m_engine(engine) {}
    int pageCount() const override { return m_engine.pageCount(); }
    QRectF placement(const QSizeF &paper, const QRectF &printable) const override
    {
        return ReportEngine::sheetPlacement(m_engine.layout(), paper, printable);
    }
    bool paint(QPainter &painter, QPagedPaintDevice &device, const std::vector<int> &order,
               const QRectF &target, QString &error) const override
    {
        return m_engine.replay(painter, device, order, target, error);
    }

private:
    const ReportEngine &m_engine;
};

}  // namespace

bool ReportEngine::replay(QPainter &painter, QPagedPaintDevice &device, const std::vector<int> &order,
                          const QRectF &target, QString &error) const
{
    return replayPages(
        painter, device, d->pages, &d->kept, order, [&](const PageImage &) { return target; }, error);
}

bool ReportEngine::print(QPrinter &printer)
{
    d->error.clear();
    const PrintModule *support = printModule(d->error);
    if (support == nullptr)
        return false;
    const EnginePages pages(*this);
    return support->print(printer, pages, d->jobWatch.get(), d->error);
}

// A report without finished pages counts as done: the print module is not even asked for. Details
// still pending are not printed.
bool ReportEngine::flush(SystemUi &ui)
{
    d->error.clear();
    if (d->pages.isEmpty())
        return true;
    const PrintModule *support = printModule(d->error);
    if (support == nullptr)
        return false;
    const EnginePages pages(*this);
    return support->chooseAndPrint(ui, QSizeF(d->layout.page), d->documentName, pages, d->jobWatch.get(),
                                   d->error);
}

// Without print support the order is empty and the reason is dropped.
std::vector<int> ReportEngine::printOrder(const QPrinter &printer, int pageCount)
{
    QString why;
    const PrintModule *support = printModule(why);
    return support != nullptr ? support->printOrder(printer, pageCount) : std::vector<int>();
}

bool ReportEngine::writePdf(QIODevice &device, const QSizeF &paper)
{
    d->error.clear();
    // The whole paper counts as printable here, so the bands may reach its edges. Empty paper
    // leaves place unused, and the sheet takes the first page's size.
    const QRectF place = paper.isEmpty() ? QRectF()
                                         : sheetPlacement(d->layout, paper, QRectF(QPointF(0, 0), paper));
    return writePdfPages(d->pages, &d->kept, device, d->documentName, paper, place, &d->error);
}

// Works from the files alone, with no pages in memory, so each one must still exist.
bool ReportEngine::writePdf(const QStringList &pageFiles, QIODevice &device, const QString &title,
                            QString *error)
{
    return writePdfPages(pageFiles, nullptr, device, title, QSizeF(), QRectF(), error);
}

void ReportEngine::setJobWatch(std::unique_ptr<PrintJobWatch> watch) { d->jobWatch = std::move(watch); }

// Pending details are dropped, not written, and file names handed out earlier stop being valid.
// The layout, document name, job watch and last error stay.
void ReportEngine::close()
{
    d->pending.clear();
    d->pages.clear();
    d->kept.clear();
    d->preview = nullptr;
    d->folder.reset();  // removes the folder and the page images in it
}

int ReportEngine::pageCount() const { return static_cast<int>(d->pages.size()); }
QStringList ReportEngine::pageFiles() const { return d->pages; }
QString ReportEngine::lastError() const { return d->error; }
const ReportLayout &ReportEngine::layout() const { return d->layout; }
void ReportEngine::setDocumentName(const QString &name) { d->documentName = name; }

bool ReportEngine::loadPage(const QString &fileName, PageImage &page) { return page.load(fileName); }

void ReportEngine::drawPage(QPainter &painter, const PageImage &page, const QRectF &target)
{
    const QRect bounds = page.pageRect();
    if (bounds.isEmpty() || target.isEmpty())
        return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / bounds.width(), target.height() / bounds.height());
    // The transform set last applies first: the page's corner moves to zero, is scaled, then lands
    // on the target's corner. Width and height scale separately, so a target of other proportions
    // stretches the page.
    painter.translate(-bounds.topLeft());
    page.replay(painter);
    painter.restore();
}

}  // namespace tvm
