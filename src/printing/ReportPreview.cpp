#include "ReportPreview.h"

#include "ReportPreviewWindow.h"

#include "core/SystemUi.h"
#include "report/ReportEngine.h"
#include "teamdata/DayNumber.h"
#include "teamdata/Globals.h"

#include <QDate>

namespace tvm {

namespace {

void showPreview(Globals &g, const QStringList &pages, const QString &pdfName)
{
    g.dialogResponse = 2;
    if (pages.isEmpty())
        return;  // nothing to show, so nothing to print
    ReportPreviewWindow window(pages, g.ui.parentWindow());
    window.allowSavingPdf(g.ui, pdfName);
    window.exec();
    g.dialogResponse = window.printChosen() ? 1 : 2;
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

void showReportPreview(Globals &g, const QStringList &pageFiles)
{
    showPreview(g, pageFiles, rostersPdfName(g.record.date.get()));
}

void previewAndPrint(Globals &g, ReportEngine &report, const QStringList &pages, const QString &pdfName)
{
    if (g.reportPreview)
        g.reportPreview(g, pages);
    else
        showPreview(g, pages, pdfName);
    if (g.dialogResponse == 1 && !report.flush(g.ui) && !report.lastError().isEmpty()) {
        g.ui.message(QStringLiteral("The report could not be printed: ") + report.lastError()
                         + QLatin1Char('.'),
                     QStringLiteral("Print Error"), SystemUi::Icon::Exclamation, SystemUi::Ok, SystemUi::Ok);
    }
}

void reportRenderFailure(SystemUi &ui, const ReportEngine &report)
{
    ui.message(QStringLiteral("The report could not be rendered: ") + report.lastError() + QLatin1Char('.'),
               QStringLiteral("Report Error"), SystemUi::Icon::Exclamation, SystemUi::Ok, SystemUi::Ok);
}

}  // namespace tvm
