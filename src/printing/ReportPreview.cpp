#include "ReportPreview.h"

#include "ReportPreviewWindow.h"

#include "core/SystemUi.h"
#include "report/ReportEngine.h"
#include "teamdata/DayNumber.h"

#include <QDate>

namespace tvm {

namespace {

bool showPreview(SystemUi &ui, const QStringList &pages, const QString &pdfName)
{
    if (pages.isEmpty())
        return false;  // nothing to show, so nothing to print
    ReportPreviewWindow window(pages, ui.parentWindow());
    window.allowSavingPdf(ui, pdfName);
    window.exec();
    return window.printChosen();
}

}  // namespace

QString rostersPdfName(const QString &storedDate)
{
    bool number = false;
    const int day = storedDate.trimmed().toInt(&number);
    const QDate date = number && day > 0 ? dateFromDayNumber(day) : QDate();
    if (!date.isValid())
        return QStringLiteral("Rosters.pdf");
    return QStringLiteral("Rosters ") + date.toString(Qt::ISODate) + QStringLiteral(".pdf");
}

bool showReportPreview(SystemUi &ui, const QStringList &pageFiles, const QString &storedDate)
{
    return showPreview(ui, pageFiles, rostersPdfName(storedDate));
}

void previewAndPrint(SystemUi &ui, ReportEngine &report, const QStringList &pages, const QString &pdfName,
                     const ReportPreviewHook &preview)
{
    const bool printChosen = preview ? preview(pages) : showPreview(ui, pages, pdfName);
    if (printChosen && !report.flush(ui) && !report.lastError().isEmpty()) {
        ui.message(QStringLiteral("The report could not be printed: ") + report.lastError()
                       + QLatin1Char('.'),
                   QStringLiteral("Print Error"), SystemUi::Icon::Exclamation, SystemUi::Ok, SystemUi::Ok);
    }
}

void reportRenderFailure(SystemUi &ui, const ReportEngine &report)
{
    ui.message(QStringLiteral("The report could not be rendered: ") + report.lastError() + QLatin1Char('.'),
               QStringLiteral("Report Error"), SystemUi::Icon::Exclamation, SystemUi::Ok, SystemUi::Ok);
}

void printReportPages(SystemUi &ui, ReportEngine &report, std::vector<DetailPainter> pages,
                      const QString &pdfName, const ReportPreviewHook &preview)
{
    QStringList queue;
    bool rendered = report.open();
    if (rendered) {
        report.setPreview(&queue);
        for (DetailPainter &page : pages) {
            if (!report.printDetail(std::move(page))) {
                rendered = false;
                break;
            }
        }
        rendered = rendered && report.endPage();
    }
    if (rendered)
        previewAndPrint(ui, report, queue, pdfName, preview);
    else
        reportRenderFailure(ui, report);
    report.close();
}

}  // namespace tvm
