#include "ReportEngine.h"

#include "core/SystemUi.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QRectF>
#include <QTemporaryDir>

#include <algorithm>
#include <utility>

namespace tvm {

namespace {

// Page-image names travel through a table of 80-character entries.
constexpr int maxPageNameLength = 80;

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

    std::unique_ptr<QTemporaryDir> folder;
    QStringList *preview = nullptr;
    QStringList pages;
    std::vector<DetailPainter> pending;   // details of the page in progress
    QString error;

};

ReportEngine::ReportEngine(ReportLayout layout, PageBandPainter header, PageBandPainter footer)
    : d(std::make_unique<Impl>())
{
    d->layout = layout;
    d->header = std::move(header);
    d->footer = std::move(footer);
}

ReportEngine::~ReportEngine() { close(); }

bool ReportEngine::open()
{
    close();
    d->error.clear();
    // The longest name is the folder, "/page", a page number of (normally) four digits and
    // ".pgi"; a system temp folder too deep for that falls back to /tmp.
    const QStringList bases{QDir::tempPath(), QStringLiteral("/tmp")};
    for (const QString &base : bases) {
        auto dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/tvm-report-XXXXXX"));
        if (!dir->isValid())
            continue;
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
    if (detail.height() <= 0)
        return 1;
    return std::max(1, (body.height() - detail.y()) / detail.height());
}

bool ReportEngine::printDetail(DetailPainter detail)
{
    if (!isOpen())
        return false;
    bool ok = true;
    if (static_cast<int>(d->pending.size()) >= detailsPerPage())
        ok = endPage();
    d->pending.push_back(std::move(detail));
    return ok;
}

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
    d->pending.clear();
    const QString file = pageFileName(d->folder->path(), pageNumber);
    if (file.size() > maxPageNameLength || !image.save(file)) {
        d->error = QStringLiteral("A page image could not be written: ") + file;
        return false;
    }
    d->pages.append(file);
    if (d->preview)
        d->preview->append(file);
    return true;
}


void ReportEngine::paintPage(QPainter &painter, int pageNumber, const std::vector<DetailPainter> &details) const
{
    PainterCanvas canvas(painter);
    paintPage(canvas, pageNumber, details);
}

void ReportEngine::paintPage(PageCanvas &painter, int pageNumber, const std::vector<DetailPainter> &details) const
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

bool ReportEngine::flush(SystemUi &ui)
{
    d->error.clear();
    if (d->pages.isEmpty())
        return true;
    QPrinter printer(QPrinter::HighResolution);
    const QSizeF inches(d->layout.page.width() / 1000.0, d->layout.page.height() / 1000.0);
    printer.setPageSize(QPageSize(inches, QPageSize::Inch, QString(), QPageSize::FuzzyMatch));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(true);
    if (!d->documentName.isEmpty())
        printer.setDocName(d->documentName);
    if (!ui.choosePrinter(printer))
        return false;
    return print(printer);
}

bool ReportEngine::print(QPrinter &printer)
{
    d->error.clear();
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) {
        d->error = QStringLiteral("The printer could not be started");
        return false;
    }
    // Full-page mode: the painter's origin is the paper's corner, so the layout's
    // measures from the page corner hold on any paper.
    const QRectF target(0, 0, d->layout.page.width() / 1000.0 * printer.logicalDpiX(),
                        d->layout.page.height() / 1000.0 * printer.logicalDpiY());
    bool ok = true;
    for (qsizetype i = 0; i < d->pages.size() && ok; ++i) {
        if (i > 0 && !printer.newPage()) {
            d->error = QStringLiteral("The printer refused a new page");
            ok = false;
            break;
        }
        PageImage page;
        if (!loadPage(d->pages.at(i), page)) {
            d->error = QStringLiteral("A page image could not be read: ") + d->pages.at(i);
            ok = false;
            break;
        }
        drawPage(painter, page, target);
    }
    if (!painter.end() && ok) {
        d->error = QStringLiteral("The printer could not finish the document");
        ok = false;
    }
    if (ok && printer.printerState() == QPrinter::Error) {
        d->error = QStringLiteral("The printer reported an error");
        ok = false;
    }
    return ok;
}

void ReportEngine::close()
{
    d->pending.clear();
    d->pages.clear();
    d->preview = nullptr;
    d->folder.reset();   // removes the folder and the page images in it
}

int ReportEngine::pageCount() const { return static_cast<int>(d->pages.size()); }
QStringList ReportEngine::pageFiles() const { return d->pages; }
QString ReportEngine::lastError() const { return d->error; }
const ReportLayout &ReportEngine::layout() const { return d->layout; }
void ReportEngine::setDocumentName(const QString &name) { d->documentName = name; }

bool ReportEngine::loadPage(const QString &fileName, PageImage &page)
{
    return page.load(fileName);
}

void ReportEngine::drawPage(QPainter &painter, const PageImage &page, const QRectF &target)
{
    const QRect bounds = page.pageRect();
    if (bounds.isEmpty() || target.isEmpty())
        return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / bounds.width(), target.height() / bounds.height());
    painter.translate(-bounds.topLeft());
    page.replay(painter);
    painter.restore();
}

}  // namespace tvm
