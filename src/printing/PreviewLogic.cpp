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
    IMAGEWIDTH = std::max(1L, imageWidth);
    IMAGEHEIGHT = std::max(1L, imageHeight);
    IMAGEASPECTRATIO = static_cast<double>(IMAGEHEIGHT) / static_cast<double>(IMAGEWIDTH);
    IMAGECOUNT = std::max(1L, imageCount);
}

PreviewLogic::DisplayPlan PreviewLogic::CHANGEDISPLAY(long windowWidth, long windowHeight, double zoomWidth)
{
    DisplayPlan plan;
    if (ZOOMNOZOOM) {
        plan.destroyZoom = ZOOMPRESENT;
        ZOOMPRESENT = false;
        if (DISPLAYEDPAGESDOWN != PAGESDOWN || DISPLAYEDPAGESACROSS != PAGESACROSS) {
            plan.destroyThumbnails = THUMBNAILSPRESENT > 0;
            THUMBNAILSPRESENT = PAGESACROSS * PAGESDOWN;
            plan.createThumbnails = THUMBNAILSPRESENT;
            DISPLAYEDPAGESACROSS = PAGESACROSS;
            DISPLAYEDPAGESDOWN = PAGESDOWN;
        }
        POSITIONTHUMBNAILS(windowWidth, windowHeight);
        fillThumbnailState();
        m_zoomIndicator = QStringLiteral("No Zoom");
    } else {
        plan.destroyThumbnails = THUMBNAILSPRESENT > 0;
        THUMBNAILSPRESENT = 0;
        plan.createZoom = !ZOOMPRESENT;
        ZOOMPRESENT = true;
        fillZoomState();
        CONFIGUREZOOMRATIO(zoomWidth);
        DISPLAYEDPAGESACROSS = 0;
        DISPLAYEDPAGESDOWN = 0;
    }
    return plan;
}

void PreviewLogic::fillThumbnailState()
{
    PROCESSEDPAGE = std::min(CURRENTPAGE + THUMBNAILSPRESENT - 1, IMAGECOUNT);
    if (IMAGECOUNT > 1) {
        m_previousEnabled = CURRENTPAGE != 1;
        m_nextEnabled = !(CURRENTPAGE + THUMBNAILSPRESENT > IMAGECOUNT);
    }
    if (THUMBNAILSPRESENT > 1 && CURRENTPAGE != IMAGECOUNT) {
        m_pageIndicator =
            QStringLiteral("Pages %1-%2 of %3").arg(CURRENTPAGE).arg(PROCESSEDPAGE).arg(IMAGECOUNT);
    } else {
        m_pageIndicator = QStringLiteral("Page %1 of %2").arg(CURRENTPAGE).arg(IMAGECOUNT);
    }
}

void PreviewLogic::fillZoomState()
{
    PROCESSEDPAGE = CURRENTPAGE;
    // The zoomed view shows one page, so Next and Previous follow that page.
    if (IMAGECOUNT > 1) {
        m_previousEnabled = CURRENTPAGE > 1;
        m_nextEnabled = CURRENTPAGE < IMAGECOUNT;
    }
    m_pageIndicator = QStringLiteral("Page %1 of %2").arg(CURRENTPAGE).arg(IMAGECOUNT);
}

void PreviewLogic::CONFIGUREZOOMRATIO(double zoomWidth)
{
    if (ZOOMPAGEWIDTH) {
        ZOOMMODIFIER = std::max(zoomWidth, 1.0) / static_cast<double>(IMAGEWIDTH);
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
        {ZOOM50, 0.5, "Zoom (50%)"},   {ZOOM75, 0.75, "Zoom (75%)"},  {ZOOM100, 1.0, "Zoom (100%)"},
        {ZOOM200, 2.0, "Zoom (200%)"}, {ZOOM300, 3.0, "Zoom (300%)"},
    };
    for (const Fixed &f : fixed) {
        if (f.flag) {
            ZOOMMODIFIER = f.modifier;
            m_horizontalScrollBar = true;
            m_zoomIndicator = QLatin1String(f.text);
            return;
        }
    }
}

void PreviewLogic::POSITIONTHUMBNAILS(long windowWidth, long windowHeight)
{
    TOTALXSEPARATION = 3 * PAGESACROSS - 1;
    TOTALYSEPARATION = 3 * PAGESDOWN - 1;
    // A window too small for the grid still gets cells of at least one unit, so the
    // layout and the ratios below stay defined.
    THUMBNAILWIDTH = std::max(1L, (windowWidth - TOTALXSEPARATION) / PAGESACROSS);
    THUMBNAILHEIGHT = std::max(1L, (windowHeight - toolbarHeight - TOTALYSEPARATION) / PAGESDOWN);
    THUMBNAILASPECTRATIO = static_cast<double>(THUMBNAILHEIGHT) / static_cast<double>(THUMBNAILWIDTH);
    if (IMAGEASPECTRATIO > THUMBNAILASPECTRATIO)
        THUMBNAILWIDTH = static_cast<long>(static_cast<double>(THUMBNAILHEIGHT) / IMAGEASPECTRATIO);
    else
        THUMBNAILHEIGHT = static_cast<long>(static_cast<double>(THUMBNAILWIDTH) * IMAGEASPECTRATIO);
    THUMBNAILWIDTH = std::max(1L, THUMBNAILWIDTH);
    THUMBNAILHEIGHT = std::max(1L, THUMBNAILHEIGHT);
}

QRect PreviewLogic::thumbnailRect(long i) const
{
    const long across = std::max(1L, PAGESACROSS);
    const long column = i % across;
    const long row = i / across;
    return QRect(static_cast<int>(1 + column * (THUMBNAILWIDTH + 3)),
                 static_cast<int>(1 + row * (THUMBNAILHEIGHT + 3)), static_cast<int>(THUMBNAILWIDTH),
                 static_cast<int>(THUMBNAILHEIGHT));
}

void PreviewLogic::GETNEXTPAGE()
{
    if (ZOOMNOZOOM) {
        if (CURRENTPAGE + THUMBNAILSPRESENT <= IMAGECOUNT)
            CURRENTPAGE += THUMBNAILSPRESENT;
    } else if (CURRENTPAGE < IMAGECOUNT) {
        ++CURRENTPAGE;
    }
}

void PreviewLogic::GETPREVPAGE()
{
    if (ZOOMNOZOOM) {
        CURRENTPAGE = std::max(1L, CURRENTPAGE - THUMBNAILSPRESENT);
    } else if (CURRENTPAGE > 1) {
        --CURRENTPAGE;
    }
}

void PreviewLogic::CLEARZOOMVALUES()
{
    ZOOMNOZOOM = ZOOMPAGEWIDTH = ZOOM50 = ZOOM75 = ZOOM100 = ZOOM200 = ZOOM300 = false;
}

void PreviewLogic::setZoom(ZoomMode mode)
{
    CLEARZOOMVALUES();
    switch (mode) {
    case NoZoom:
        ZOOMNOZOOM = true;
        break;
    case PageWidth:
        ZOOMPAGEWIDTH = true;
        break;
    case Zoom50:
        ZOOM50 = true;
        break;
    case Zoom75:
        ZOOM75 = true;
        break;
    case Zoom100:
        ZOOM100 = true;
        break;
    case Zoom200:
        ZOOM200 = true;
        break;
    case Zoom300:
        ZOOM300 = true;
        break;
    case NoMode:
        ZOOMNOZOOM = true;
        break;  // never leave every flag off
    }
}

PreviewLogic::ZoomMode PreviewLogic::zoomMode() const
{
    if (ZOOMNOZOOM)
        return NoZoom;
    if (ZOOMPAGEWIDTH)
        return PageWidth;
    if (ZOOM50)
        return Zoom50;
    if (ZOOM75)
        return Zoom75;
    if (ZOOM100)
        return Zoom100;
    if (ZOOM200)
        return Zoom200;
    if (ZOOM300)
        return Zoom300;
    return NoMode;
}

void PreviewLogic::clickThumbnail(long i)
{
    if (i < 0 || !thumbnailShown(i))
        return;
    CURRENTPAGE += i;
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
    PAGESACROSS = pulled(across, 1, maxGrid);
    PAGESDOWN = pulled(down, 1, maxGrid);
}

void PreviewLogic::setCurrentPage(long page) { CURRENTPAGE = pulled(page, 1, IMAGECOUNT); }

bool PreviewLogic::next()
{
    if (!viewEnabled() || !m_nextEnabled)
        return false;
    GETNEXTPAGE();
    return true;
}

bool PreviewLogic::previous()
{
    if (!viewEnabled() || !m_previousEnabled)
        return false;
    GETPREVPAGE();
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

bool PreviewLogic::POPUPCHOICE(int answer)
{
    if (answer < NoZoom || answer > Zoom300)
        return false;
    setZoom(static_cast<ZoomMode>(answer));
    return true;
}

}  // namespace tvm
