#pragma once

#include "report/ReportEngine.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace tvm {

class ReportEngine;
class SystemUi;

// Shows the rendered pages (pageFiles: the page-image file names in page order, at least
// one); true when the user chose Print. A PDF saved from it is named by storedDate, the
// printed rosters' date (see rostersPdfName).
// A page image is a PageImage file (report/PageImage.h): the page's paint calls recorded
// in thousandths of an inch, its pageRect() the whole page; its natural size on screen is
// that size at the screen's logical resolution.
bool showReportPreview(SystemUi &ui, const QStringList &pageFiles, const QString &storedDate);

// "Rosters 2024-10-05.pdf" for a stored date of 5 October 2024, "Rosters.pdf" without one:
// the name the preview proposes for the roster sheets saved as a PDF.
QString rostersPdfName(const QString &storedDate);

// Stands in for the preview where it is set, so that a test can look at the finished pages
// (their image files, in order) and answer for the coach: true for Print. Empty: the real
// preview is shown.
using ReportPreviewHook = std::function<bool(const QStringList &pages)>;

// Shows report's finished pages (their image files, in order) in the preview, which proposes
// pdfName when the coach saves them as a PDF, or hands them to preview when that is set (it
// answers whether Print was chosen); when Print was chosen, prints them on the printer the
// coach chooses and reports a failure in a box.
void previewAndPrint(SystemUi &ui, ReportEngine &report, const QStringList &pages, const QString &pdfName,
                     const ReportPreviewHook &preview);

// Tells the coach, in a box, that report's pages could not be rendered, and why.
void reportRenderFailure(SystemUi &ui, const ReportEngine &report);

// Opens report, renders one page for each painter, and shows them as previewAndPrint does (or
// tells of the failure as reportRenderFailure does); the report is closed at the end.
void printReportPages(SystemUi &ui, ReportEngine &report, std::vector<DetailPainter> pages,
                      const QString &pdfName, const ReportPreviewHook &preview);

}  // namespace tvm
