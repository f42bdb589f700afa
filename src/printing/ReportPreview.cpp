#include "ReportPreview.h"

#include "ReportPreviewWindow.h"

#include "core/SystemUi.h"
#include "teamdata/DayNumber.h"
#include "teamdata/Globals.h"

#include <QDate>

namespace tvm {

namespace {

// "Rosters 2024-10-05.pdf" for the rosters of 5 October 2024: the name a saved sheet is
// proposed under, from the date the report printed.
QString pdfName(const QString &storedDate)
{
    bool number = false;
    const int day = storedDate.trimmed().toInt(&number);
    const QDate date = number && day > 0 ? dateFromDayNumber(day) : QDate();
    if (!date.isValid())
        return QStringLiteral("Rosters.pdf");
    return QStringLiteral("Rosters ") + date.toString(Qt::ISODate) + QStringLiteral(".pdf");
}

}  // namespace

void REPORTPREVIEW(Globals &g, const QStringList &PRINTPREVIEWQUEUE)
{
    g.GLOBALRESPONSE = 2;
    if (PRINTPREVIEWQUEUE.isEmpty())
        return;  // nothing to show, so nothing to print
    ReportPreviewWindow window(PRINTPREVIEWQUEUE, g.ui.parentWindow());
    window.allowSavingPdf(g.ui, pdfName(g.GLF.DATE.get()));
    window.exec();
    g.GLOBALRESPONSE = window.printChosen() ? 1 : 2;
}

}  // namespace tvm
