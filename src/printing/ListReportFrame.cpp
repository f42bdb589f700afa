/*
 * Builds the page bands and the header and footer painters that a list report hands to its engine.
 * The painters draw in coordinates of their own band, from 0 to kBodyWidth, while layout places
 * the bands on the page.
 */
#include "ListReportFrame.h"

#include "RosterPage.h"

#include "ui/ReadableColour.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPointF>
#include <QRect>
#include <QString>

namespace tvm::listreport {

// For a header of 800 the body runs from 1400 to 10150 and the footer starts at 10250, which
// leaves 100 between them.
ReportLayout layout(int headerHeight)
{
    ReportLayout l;
    l.page = kPage;
    l.header = QRect(kMargin, kMargin, kBodyWidth, headerHeight);
    l.body = QRect(kMargin, bodyTop(headerHeight), kBodyWidth, bodyHeight(headerHeight));
    l.detail = QRect(0, 0, kBodyWidth, bodyHeight(headerHeight));  // one page of the report
    l.footer = QRect(kMargin, kPage.height() - kMargin - kFooterHeight, kBodyWidth, kFooterHeight);
    return l;
}

double centredBaseline(const QFontMetricsF &fm, double top, double height)
{
    // With ascent 90, descent 30 and a band of 175 from 0, the baseline is 27.5 + 90 = 117.5.
    return top + (height - fm.ascent() - fm.descent()) / 2 + fm.ascent();
}

PageBandPainter titledHeader(const QString &title, const QString &selection, const QFont &titleFont,
                             const QFont &textFont, int headerHeight)
{
    // Captured by value, since the painter runs after this call has returned.
    return [title, selection, titleFont, textFont, headerHeight](PageCanvas &canvas, int) {
        const QFontMetricsF titleMetrics(titleFont);
        const QFontMetricsF text(textFont);
        canvas.setPen(readableColour(Qt::black, Qt::white));
        canvas.setFont(titleFont);
        canvas.drawText(QPointF(0, titleMetrics.ascent()), title);
        canvas.setFont(textFont);
        canvas.drawText(QPointF(0, titleMetrics.height() + 60 + text.ascent()), selection);
        canvas.drawLine(0, headerHeight - 20, kBodyWidth, headerHeight - 20);
    };
}

PageBandPainter footer(const QFont &font)
{
    return [font](PageCanvas &canvas, int pageNumber) {
        const QFontMetricsF fm(font);
        const double baseline = centredBaseline(fm, 0, kFooterHeight);
        const QString page = RosterPage::pageNumberText(pageNumber);
        canvas.setPen(readableColour(Qt::black, Qt::white));
        canvas.setFont(font);
        canvas.drawText(QPointF(0, baseline), QStringLiteral("Tavimar"));
        canvas.drawText(QPointF(kBodyWidth - fm.horizontalAdvance(page), baseline), page);
    };
}

}  // namespace tvm::listreport
