#pragma once

#include "report/ReportEngine.h"

#include <QSize>

class QFont;
class QFontMetricsF;
class QString;

// The frame the program's list reports share (Playing Time, the Season Record, the team
// roster): a Letter page with half-inch margins, the report's header band, the body below it,
// and a footer naming the program and the page. Lengths in thousandths of an inch.
namespace tvm::listreport {

inline constexpr QSize kPage(8500, 11000);
inline constexpr int kMargin = 500;
inline constexpr int kFooterHeight = 250;
inline constexpr int kBodyWidth = kPage.width() - 2 * kMargin;
constexpr int bodyTop(int headerHeight) { return kMargin + headerHeight + 100; }
constexpr int bodyHeight(int headerHeight)
{
    return kPage.height() - kMargin - kFooterHeight - 100 - bodyTop(headerHeight);
}

// The page's bands for a header headerHeight high; each detail fills the body.
ReportLayout layout(int headerHeight);
// The baseline that centres a line of fm in the band from top, height high.
double centredBaseline(const QFontMetricsF &fm, double top, double height);
// The report's title, the choice it counts under it, and a rule at the band's foot.
PageBandPainter titledHeader(const QString &title, const QString &selection, const QFont &titleFont,
                             const QFont &textFont, int headerHeight);
// "Tavimar" on the left and "Page n" on the right.
PageBandPainter footer(const QFont &font);

}  // namespace tvm::listreport
