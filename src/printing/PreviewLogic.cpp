#include "PreviewLogic.h"

#include <QStringList>

#include <algorithm>

namespace tvm {

namespace {

const QString basePopupText = QStringLiteral("-No Zoom|-|-Page Width|-50%|-75%|-100%|-200%|-300%");

}  // namespace

long PreviewLogic::pulled(long value, long low, long high)
{
    return std::clamp(value, low, std::max(low, high));
}

void PreviewLogic::open(long imageCount, long imageWidth, long imageHeight)
{
    *this = PreviewLogic{};
    naturalWidth = std::max(1L, imageWidth);
    naturalHeight = std::max(1L, imageHeight);
    pageAspectRatio = static_cast<double>(naturalHeight) / static_cast<double>(naturalWidth);
    pageCount = std::max(1L, imageCount);
}

PreviewLogic::DisplayPlan PreviewLogic::changeDisplay(long windowWidth, long windowHeight, double zoomWidth)
{
    DisplayPlan plan;
    if (noZoom) {
        plan.destroyZoom = zoomPresent;
        zoomPresent = false;
        if (displayedDown != pagesDown || displayedAcross != pagesAcross) {
            plan.destroyThumbnails = thumbnailCount > 0;
            thumbnailCount = pagesAcross * pagesDown;
            plan.createThumbnails = thumbnailCount;
            displayedAcross = pagesAcross;
            displayedDown = pagesDown;
        }
        positionThumbnails(windowWidth, windowHeight);
        fillThumbnailState();
        m_zoomIndicator = QStringLiteral("No Zoom");
    } else {
        plan.destroyThumbnails = thumbnailCount > 0;
        thumbnailCount = 0;
        plan.createZoom = !zoomPresent;
        zoomPresent = true;
        fillZoomState();
        fitZoomScale(zoomWidth);
        displayedAcross = 0;
        displayedDown = 0;
    }
    return plan;
}

void PreviewLogic::fillThumbnailState()
{
    lastShownPage = std::min(currentPage + thumbnailCount - 1, pageCount);
    if (pageCount > 1) {
        m_previousEnabled = currentPage != 1;
        m_nextEnabled = !(currentPage + thumbnailCount > pageCount);
    }
    if (thumbnailCount > 1 && currentPage != pageCount) {
        m_pageIndicator =
            QStringLiteral("Pages %1-%2 of %3").arg(currentPage).arg(lastShownPage).arg(pageCount);
    } else {
        m_pageIndicator = QStringLiteral("Page %1 of %2").arg(currentPage).arg(pageCount);
    }
}

void PreviewLogic::fillZoomState()
{
    lastShownPage = currentPage;
    // The zoomed view shows one page, so Next and Previous follow that page.
    if (pageCount > 1) {
        m_previousEnabled = currentPage > 1;
        m_nextEnabled = currentPage < pageCount;
    }
    m_pageIndicator = QStringLiteral("Page %1 of %2").arg(currentPage).arg(pageCount);
}

void PreviewLogic::fitZoomScale(double zoomWidth)
{
    if (zoomPageWidth) {
        zoomScale = std::max(zoomWidth, 1.0) / static_cast<double>(naturalWidth);
        m_horizontalScrollBar = false;
        m_zoomIndicator = QStringLiteral("Zoom (Page Width)");
        return;
    }
    struct Fixed
    {
        bool flag;
        double modifier;
        const char *text;
    };
    const Fixed fixed[] = {
        {zoom50, 0.5, "Zoom (50%)"},   {zoom75, 0.75, "Zoom (75%)"},  {zoom100, 1.0, "Zoom (100%)"},
        {zoom200, 2.0, "Zoom (200%)"}, {zoom300, 3.0, "Zoom (300%)"},
    };
    for (const Fixed &f : fixed) {
        if (f.flag) {
            zoomScale = f.modifier;
            m_horizontalScrollBar = true;
            m_zoomIndicator = QLatin1String(f.text);
            return;
        }
    }
}

void PreviewLogic::positionThumbnails(long windowWidth, long windowHeight)
{
    separationX = 3 * pagesAcross - 1;
    separationY = 3 * pagesDown - 1;
    // A window too small for the grid still gets cells of at least one unit, so the
    // layout and the ratios below stay defined.
    thumbnailWidth = std::max(1L, (windowWidth - separationX) / pagesAcross);
    thumbnailHeight = std::max(1L, (windowHeight - toolbarHeight - separationY) / pagesDown);
    thumbnailAspectRatio = static_cast<double>(thumbnailHeight) / static_cast<double>(thumbnailWidth);
    if (pageAspectRatio > thumbnailAspectRatio)
        thumbnailWidth = static_cast<long>(static_cast<double>(thumbnailHeight) / pageAspectRatio);
    else
        thumbnailHeight = static_cast<long>(static_cast<double>(thumbnailWidth) * pageAspectRatio);
    thumbnailWidth = std::max(1L, thumbnailWidth);
    thumbnailHeight = std::max(1L, thumbnailHeight);
}

QRect PreviewLogic::thumbnailRect(long i) const
{
    const long across = std::max(1L, pagesAcross);
    const long column = i % across;
    const long row = i / across;
    return QRect(static_cast<int>(1 + column * (thumbnailWidth + 3)),
                 static_cast<int>(1 + row * (thumbnailHeight + 3)), static_cast<int>(thumbnailWidth),
                 static_cast<int>(thumbnailHeight));
}

void PreviewLogic::toNextPage()
{
    if (noZoom) {
        if (currentPage + thumbnailCount <= pageCount)
            currentPage += thumbnailCount;
    } else if (currentPage < pageCount) {
        ++currentPage;
    }
}

void PreviewLogic::toPreviousPage()
{
    if (noZoom) {
        currentPage = std::max(1L, currentPage - thumbnailCount);
    } else if (currentPage > 1) {
        --currentPage;
    }
}

void PreviewLogic::clearZoomFlags()
{
    noZoom = zoomPageWidth = zoom50 = zoom75 = zoom100 = zoom200 = zoom300 = false;
}

void PreviewLogic::setZoom(ZoomMode mode)
{
    clearZoomFlags();
    switch (mode) {
    case NoZoom:
        noZoom = true;
        break;
    case PageWidth:
        zoomPageWidth = true;
        break;
    case Zoom50:
        zoom50 = true;
        break;
    case Zoom75:
        zoom75 = true;
        break;
    case Zoom100:
        zoom100 = true;
        break;
    case Zoom200:
        zoom200 = true;
        break;
    case Zoom300:
        zoom300 = true;
        break;
    case NoMode:
        noZoom = true;
        break;  // never leave every flag off
    }
}

PreviewLogic::ZoomMode PreviewLogic::zoomMode() const
{
    if (noZoom)
        return NoZoom;
    if (zoomPageWidth)
        return PageWidth;
    if (zoom50)
        return Zoom50;
    if (zoom75)
        return Zoom75;
    if (zoom100)
        return Zoom100;
    if (zoom200)
        return Zoom200;
    if (zoom300)
        return Zoom300;
    return NoMode;
}

void PreviewLogic::clickThumbnail(long i)
{
    if (i < 0 || !thumbnailShown(i))
        return;
    currentPage += i;
    setZoom(PageWidth);
}

void PreviewLogic::clickZoom() { setZoom(NoZoom); }

void PreviewLogic::setGridFromToolbar(long across, long down)
{
    setGridKeepingMode(across, down);
    setZoom(NoZoom);
}

void PreviewLogic::setGridKeepingMode(long across, long down)
{
    pagesAcross = pulled(across, 1, maxGrid);
    pagesDown = pulled(down, 1, maxGrid);
}

void PreviewLogic::setCurrentPage(long page) { currentPage = pulled(page, 1, pageCount); }

bool PreviewLogic::next()
{
    if (!viewEnabled() || !m_nextEnabled)
        return false;
    toNextPage();
    return true;
}

bool PreviewLogic::previous()
{
    if (!viewEnabled() || !m_previousEnabled)
        return false;
    toPreviousPage();
    return true;
}

QString PreviewLogic::popupText() const
{
    QString text = basePopupText;
    const ZoomMode mode = zoomMode();
    if (mode == NoMode)
        return text;
    // Item positions in the text: the separator after No Zoom takes index 1.
    QStringList items = text.split(QLatin1Char('|'));
    const qsizetype item = mode == NoZoom ? 0 : static_cast<qsizetype>(mode);
    items[item][0] = QLatin1Char('+');
    return items.join(QLatin1Char('|'));
}

bool PreviewLogic::popupChoice(int answer)
{
    if (answer < NoZoom || answer > Zoom300)
        return false;
    setZoom(static_cast<ZoomMode>(answer));
    return true;
}

}  // namespace tvm
