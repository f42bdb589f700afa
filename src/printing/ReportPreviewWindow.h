#pragma once

#include "PreviewLogic.h"

#include "ui/DialogUnits.h"

#include <QDialog>
#include <QSizeF>
#include <QStringList>

#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class QStatusBar;
class QToolButton;

namespace tvm {

class SystemUi;
class PagePictureCache;
class ReportPreviewBox;
class ReportPreviewPage;
class ReportPreviewSpinBox;

// The "Report Preview" window: thumbnails of the pages or one zoomed page, the page and grid
// boxes, Print and Exit. showReportPreview runs it with exec(); printChosen() is the answer.
//
// Benchmark hook: construct it on a page list, resize() and show() it (no exec() needed),
// then call timeGridChange(10, 10). That sets the grid the way the Change Display dialog
// does, runs changeDisplay(), paints the page area at once and returns the milliseconds taken.
class ReportPreviewWindow final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportPreviewWindow)

public:
    explicit ReportPreviewWindow(const QStringList &pageFiles, QWidget *parent = nullptr);
    ~ReportPreviewWindow() override;

    bool printChosen() const { return m_logic.printChosen; }
    const PreviewLogic &logic() const { return m_logic; }
    // The first page's size on screen in pixels, which 100% zoom shows.
    QSizeF naturalPixelSize() const { return m_natural; }

    double timeGridChange(long across, long down);

    // Turns on Save as PDF: its save dialog and its messages go through ui, and the dialog
    // proposes proposedName. Without this the item and its button stay disabled.
    void allowSavingPdf(SystemUi &ui, const QString &proposedName);
    // Writes the pages to fileName as a PDF document; false, with error set, when it could
    // not be written (an existing file is then left as it was).
    bool savePdf(const QString &fileName, QString *error) const;

    void changeDisplay();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildStatusBar();

    void createThumbnails(long count);
    void destroyThumbnails();
    void positionThumbnails();
    void fillThumbnails();
    void createZoomPage();
    void destroyZoomPage();
    void fillZoomPage();
    void redisplayControls();

    long windowWidthUnits() const;
    long windowHeightUnits() const;
    int zoomViewportWidth() const;

    void fitToScreen();
    void savePdfPressed();
    void nextPressed();
    void previousPressed();
    void jumpPressed();
    void changeDisplayPressed();
    void zoomPopup();
    void chooseZoom(PreviewLogic::ZoomMode mode);
    void thumbnailClicked(long i);
    void zoomClicked();

    const QStringList m_pages;
    PreviewLogic m_logic;
    DialogUnits m_du;
    QSizeF m_natural;

    QWidget *m_toolbar = nullptr;
    QWidget *m_area = nullptr;  // the client area below the toolbar
    QStatusBar *m_status = nullptr;
    QLabel *m_pageIndicator = nullptr;  // zone 2
    QLabel *m_zoomIndicator = nullptr;  // zone 3

    std::vector<ReportPreviewBox *> m_boxes;
    std::vector<ReportPreviewPage *> m_thumbnails;
    std::unique_ptr<PagePictureCache> m_pictures;  // the thumbnails' pictures, kept across grids
    QScrollArea *m_zoomArea = nullptr;
    ReportPreviewPage *m_zoomPage = nullptr;

    QMenu *m_viewMenu = nullptr;
    QAction *printAction = nullptr;
    QAction *savePdfAction = nullptr;
    QAction *exitAction = nullptr;
    QAction *nextAction = nullptr;
    QAction *previousAction = nullptr;
    QAction *jumpAction = nullptr;
    QAction *changeDisplayAction = nullptr;
    QAction *noZoom = nullptr;
    QAction *zoomPageWidth = nullptr;
    QAction *zoom50 = nullptr;
    QAction *zoom75 = nullptr;
    QAction *zoom100 = nullptr;
    QAction *zoom200 = nullptr;
    QAction *zoom300 = nullptr;

    QToolButton *printButton = nullptr;
    QToolButton *savePdfButton = nullptr;
    QToolButton *exitButton = nullptr;
    QToolButton *zoomButton = nullptr;
    ReportPreviewSpinBox *currentPage = nullptr;
    ReportPreviewSpinBox *pagesAcross = nullptr;
    ReportPreviewSpinBox *pagesDown = nullptr;

    SystemUi *m_ui = nullptr;
    QString m_pdfName;
    long m_zoomShownPage = 0;  // the page the zoom picture shows; 0 = none yet

    bool m_changing = false;
};

}  // namespace tvm
