#pragma once

#include <QRect>
#include <QString>

namespace tvm {

// The state and arithmetic of the report preview, without a widget: paging, the thumbnail
// grid and its layout, the zoom mode and scale, the indicator and pop-up texts. The preview
// window keeps one of these and turns each changeDisplay() result into widgets.
// Sizes and positions are window (dialog) units; page numbers are 1-based.
class PreviewLogic
{
public:
    // The display modes, numbered as the zoom pop-up answers them.
    enum ZoomMode { NoMode = 0, NoZoom = 1, PageWidth, Zoom50, Zoom75, Zoom100, Zoom200, Zoom300 };

    static constexpr long maxGrid = 10;        // thumbnails per row and per column
    static constexpr long toolbarHeight = 18;  // the toolbar across the top of the window

    // What changeDisplay() asks of the window, in this order.
    struct DisplayPlan
    {
        bool destroyZoom = false;
        bool destroyThumbnails = false;
        long createThumbnails = 0;  // pairs to create, 0 = keep what exists
        bool createZoom = false;
    };

    // Opening: the page count and the first page's natural size. A size of 0 or less is
    // taken as 1 so that nothing divides by zero; the window substitutes a real default.
    void open(long imageCount, long imageWidth, long imageHeight);

    // Brings the state in line for the current mode. windowWidth/windowHeight are the
    // client area (toolbar included); zoomWidth is the width a zoomed page may take, which
    // is what Page Width fits the page into.
    DisplayPlan changeDisplay(long windowWidth, long windowHeight, double zoomWidth);

    void toNextPage();
    void toPreviousPage();
    void clearZoomFlags();
    void fitZoomScale(double zoomWidth);
    void positionThumbnails(long windowWidth, long windowHeight);

    // Mode flags.
    void setZoom(ZoomMode mode);  // clears the zoom flags, then sets that one
    ZoomMode zoomMode() const;    // the first flag set, in pop-up order
    bool zoomed() const { return !noZoom; }

    // Events.
    void clickThumbnail(long i);                      // that page, zoomed to page width
    void clickZoom();                                 // back to the grid at the zoomed page
    void setGridFromToolbar(long across, long down);  // returns to thumbnail mode
    void setGridKeepingMode(long across, long down);  // the Change Display dialog's way
    void setCurrentPage(long page);                   // pulled into 1..pageCount
    bool next();                                      // Next pressed: false when it is disabled
    bool previous();                                  // Previous pressed: false when it is disabled

    // Zoom pop-up: its text with "+" on the current mode, and the answer 1..7 (0 = none).
    QString popupText() const;
    bool popupChoice(int answer);  // true when the mode changed

    // Results for the window.
    QRect thumbnailRect(long i) const;  // cell i (row by row), below the toolbar
    bool thumbnailShown(long i) const { return currentPage + i <= pageCount; }
    QString pageIndicator() const { return m_pageIndicator; }  // status zone 2
    QString zoomIndicator() const { return m_zoomIndicator; }  // status zone 3
    bool viewEnabled() const { return pageCount > 1; }         // View menu, spin boxes
    // Across and Down: they set the thumbnail grid, which a zoomed page does not show.
    bool gridBoxesEnabled() const { return viewEnabled() && noZoom; }
    bool nextEnabled() const { return m_nextEnabled; }
    bool previousEnabled() const { return m_previousEnabled; }
    bool horizontalScrollBar() const { return m_horizontalScrollBar; }

    long pageCount = 0;
    long currentPage = 1;
    long pagesAcross = 1;
    long pagesDown = 1;
    long displayedAcross = 0;
    long displayedDown = 0;
    long thumbnailCount = 0;
    bool zoomPresent = false;
    bool noZoom = true;
    bool zoomPageWidth = false;
    bool zoom50 = false;
    bool zoom75 = false;
    bool zoom100 = false;
    bool zoom200 = false;
    bool zoom300 = false;
    double zoomScale = 1.0;
    long naturalWidth = 1;
    long naturalHeight = 1;
    double pageAspectRatio = 1.0;
    long thumbnailWidth = 1;
    long thumbnailHeight = 1;
    double thumbnailAspectRatio = 1.0;
    long separationX = 2;
    long separationY = 2;
    long lastShownPage = 0;
    bool printChosen = false;

private:
    void fillThumbnailState();
    void fillZoomState();
    static long pulled(long value, long low, long high);

    QString m_pageIndicator;
    QString m_zoomIndicator;
    bool m_nextEnabled = true;
    bool m_previousEnabled = true;
    bool m_horizontalScrollBar = true;
};

}  // namespace tvm
