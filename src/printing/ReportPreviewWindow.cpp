#include "ReportPreviewWindow.h"

#include "JumpToPage.h"
#include "ReportPreviewIcons.h"
#include "ReportPreviewPage.h"
#include "ReportPreviewSpinBox.h"
#include "SelectDisplay.h"

#include "core/SystemUi.h"
#include "report/ReportEngine.h"
#include "ui/Fonts.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tvm {

namespace {

QFont previewFont() { return layoutFont(Face::Window, 10); }

constexpr Qt::WindowFlags previewFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                         | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;

}  // namespace

ReportPreviewWindow::ReportPreviewWindow(const QStringList &pageFiles, QWidget *parent)
    : QDialog(parent, previewFlags)
    , m_pages(pageFiles)
    , m_du(previewFont())
{
    setObjectName(QStringLiteral("showReportPreview"));
    setWindowTitle(QStringLiteral("Report Preview"));
    setWindowIcon(ReportPreviewIcons::printer());
    setFont(previewFont());
    setMinimumWidth(m_du.x(315));
    setSizeGripEnabled(false);

    // Every page is taken to have the first page's size. A first page that cannot be read
    // is shown as an empty Letter page, so the arithmetic always has a real size.
    const QScreen *scr = screen() ? screen() : QGuiApplication::primaryScreen();
    const double dpiX = scr ? scr->logicalDotsPerInchX() : 96.0;
    const double dpiY = scr ? scr->logicalDotsPerInchY() : 96.0;
    PageImage first;
    if (!m_pages.isEmpty())
        first.load(m_pages.first());
    m_natural = ReportPreviewPage::naturalSize(first, dpiX, dpiY);
    if (m_natural.isEmpty())
        m_natural = QSizeF(8.5 * dpiX, 11.0 * dpiY);
    m_logic.open(static_cast<long>(m_pages.size()),
                 static_cast<long>(m_du.unitsX(static_cast<int>(std::lround(m_natural.width())))),
                 static_cast<long>(m_du.unitsY(static_cast<int>(std::lround(m_natural.height())))));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildMenus();
    buildToolbar();
    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("pageArea"));
    m_area->setAutoFillBackground(true);
    QPalette grey = m_area->palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    m_area->setPalette(grey);
    m_area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_area->setMinimumSize(0, 0);
    m_area->installEventFilter(this);
    buildStatusBar();
    layout->addWidget(m_toolbar);
    layout->addWidget(m_area, 1);
    layout->addWidget(m_status);

    if (m_logic.pageCount == 1) {
        currentPage->setEnabled(false);
        pagesAcross->setEnabled(false);
        pagesDown->setEnabled(false);
        m_viewMenu->setEnabled(false);
        for (QAction *a : m_viewMenu->actions())
            a->setEnabled(false);
    } else {
        currentPage->setMaximum(static_cast<int>(std::min(m_logic.pageCount, 9999L)));
        currentPage->setStatusTip(QStringLiteral("Enter a page number from 1 to ")
                                  + QString::number(m_logic.pageCount));
    }

    m_logic.noZoom = true;
    fitToScreen();
    setWindowState(Qt::WindowMaximized);
    changeDisplay();

    // Page Up and Page Down page the report wherever the focus is in this window.
    qApp->installEventFilter(this);
}

ReportPreviewWindow::~ReportPreviewWindow() { qApp->removeEventFilter(this); }

// The size the window takes when it is not maximised: its design size where the screen has
// room for it, else the screen's free area less a margin for the window's frame.
void ReportPreviewWindow::fitToScreen()
{
    QSize size(m_du.x(600), m_du.y(400));
    if (const QScreen *scr = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QSize room = scr->availableGeometry().size() - QSize(40, 60);
        size = size.boundedTo(room).expandedTo(QSize(minimumWidth(), 200));
    }
    resize(size);
}

long ReportPreviewWindow::windowWidthUnits() const { return static_cast<long>(m_du.unitsX(m_area->width())); }

long ReportPreviewWindow::windowHeightUnits() const
{
    return PreviewLogic::toolbarHeight + static_cast<long>(m_du.unitsY(m_area->height()));
}

int ReportPreviewWindow::zoomViewportWidth() const
{
    // The vertical scroll bar is always there in zoom mode, so a page fitted to the width
    // is fitted to what is left beside it.
    if (m_zoomArea)
        return std::max(1, m_zoomArea->maximumViewportSize().width());
    return std::max(1, m_area->width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void ReportPreviewWindow::changeDisplay()
{
    if (m_changing)
        return;
    m_changing = true;
    const PreviewLogic::DisplayPlan plan = m_logic.changeDisplay(windowWidthUnits(), windowHeightUnits(),
                                                                 m_du.unitsX(zoomViewportWidth()));
    if (plan.destroyZoom)
        destroyZoomPage();
    if (plan.destroyThumbnails)
        destroyThumbnails();
    if (plan.createThumbnails > 0)
        createThumbnails(plan.createThumbnails);
    if (plan.createZoom)
        createZoomPage();
    if (m_logic.noZoom) {
        positionThumbnails();
        fillThumbnails();
    } else {
        fillZoomPage();
    }
    redisplayControls();
    m_changing = false;
}

void ReportPreviewWindow::createThumbnails(long count)
{
    const QCursor cursor = ReportPreviewIcons::zoomCursor();
    if (!m_pictures)
        m_pictures = std::make_unique<PagePictureCache>();
    m_boxes.reserve(static_cast<size_t>(count));
    m_thumbnails.reserve(static_cast<size_t>(count));
    for (long i = 0; i < count; ++i) {
        auto *box = new ReportPreviewBox(m_area);
        box->setObjectName(QStringLiteral("thumbnailBox"));
        box->hide();
        auto *page = new ReportPreviewPage(m_area);
        page->setObjectName(QStringLiteral("thumbnail"));
        page->setProperty("index", static_cast<qlonglong>(i));
        page->setCursor(cursor);
        page->setPictureCache(m_pictures.get());
        page->hide();
        connect(page, &ReportPreviewPage::clicked, this, [this, i] {
            // Handled after the click, since it destroys the control that was clicked.
            QMetaObject::invokeMethod(
                this, [this, i] { thumbnailClicked(i); }, Qt::QueuedConnection);
        });
        m_boxes.push_back(box);
        m_thumbnails.push_back(page);
    }
}

void ReportPreviewWindow::destroyThumbnails()
{
    for (size_t i = 0; i < m_thumbnails.size(); ++i) {
        m_thumbnails[i]->hide();
        m_boxes[i]->hide();
        delete m_thumbnails[i];
        delete m_boxes[i];
    }
    m_thumbnails.clear();
    m_boxes.clear();
}

void ReportPreviewWindow::positionThumbnails()
{
    for (size_t i = 0; i < m_thumbnails.size(); ++i) {
        const QRect r = m_logic.thumbnailRect(static_cast<long>(i));
        const QRect px(m_du.x(r.x()), m_du.y(r.y()), std::max(1, m_du.x(r.width())),
                       std::max(1, m_du.y(r.height())));
        m_boxes[i]->setGeometry(px);
        m_thumbnails[i]->setGeometry(px);
    }
}

void ReportPreviewWindow::fillThumbnails()
{
    for (size_t i = 0; i < m_thumbnails.size(); ++i) {
        const long page = m_logic.currentPage + static_cast<long>(i);
        if (m_logic.thumbnailShown(static_cast<long>(i))) {
            m_thumbnails[i]->load(m_pages.value(static_cast<qsizetype>(page - 1)));
            if (m_boxes[i]->isHidden())
                m_boxes[i]->show();
            if (m_thumbnails[i]->isHidden())
                m_thumbnails[i]->show();
        } else {
            if (!m_boxes[i]->isHidden())
                m_boxes[i]->hide();
            if (!m_thumbnails[i]->isHidden())
                m_thumbnails[i]->hide();
        }
    }
}

void ReportPreviewWindow::createZoomPage()
{
    m_zoomArea = new QScrollArea(m_area);
    m_zoomArea->setObjectName(QStringLiteral("zoomPicture"));
    m_zoomArea->setFrameShape(QFrame::NoFrame);
    m_zoomArea->setWidgetResizable(false);
    m_zoomArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_zoomArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette white = m_zoomArea->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    m_zoomArea->setPalette(white);
    m_zoomArea->viewport()->setBackgroundRole(QPalette::Base);
    m_zoomArea->viewport()->setAutoFillBackground(true);
    const QCursor cursor = ReportPreviewIcons::zoomCursor();
    m_zoomArea->viewport()->setCursor(cursor);
    m_zoomArea->viewport()->installEventFilter(this);

    m_zoomPage = new ReportPreviewPage;
    m_zoomPage->setObjectName(QStringLiteral("zoomPage"));
    m_zoomPage->setCursor(cursor);
    connect(m_zoomPage, &ReportPreviewPage::clicked, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { zoomClicked(); }, Qt::QueuedConnection);
    });
    m_zoomArea->setWidget(m_zoomPage);
    m_zoomArea->setGeometry(m_area->rect());
    m_zoomArea->show();
}

void ReportPreviewWindow::destroyZoomPage()
{
    if (!m_zoomArea)
        return;
    m_zoomArea->hide();
    delete m_zoomArea;
    m_zoomArea = nullptr;
    m_zoomPage = nullptr;
    m_zoomShownPage = 0;
}

void ReportPreviewWindow::fillZoomPage()
{
    m_zoomArea->setGeometry(m_area->rect());
    m_zoomArea->setHorizontalScrollBarPolicy(m_logic.horizontalScrollBar() ? Qt::ScrollBarAsNeeded
                                                                           : Qt::ScrollBarAlwaysOff);
    const int viewportWidth = zoomViewportWidth();
    m_logic.fitZoomScale(m_du.unitsX(viewportWidth));
    m_zoomPage->load(m_pages.value(static_cast<qsizetype>(m_logic.currentPage - 1)));
    // Page Width takes the visible width exactly; the fixed scales scale the natural size.
    QSize size;
    if (m_logic.zoomPageWidth) {
        size = QSize(viewportWidth,
                     static_cast<int>(std::lround(viewportWidth * m_natural.height() / m_natural.width())));
    } else {
        size = QSize(static_cast<int>(std::lround(m_natural.width() * m_logic.zoomScale)),
                     static_cast<int>(std::lround(m_natural.height() * m_logic.zoomScale)));
    }
    m_zoomPage->resize(size.expandedTo(QSize(1, 1)));
    // Another page starts at its top, as a page turned on paper does.
    if (m_zoomShownPage != m_logic.currentPage)
        m_zoomArea->verticalScrollBar()->setValue(0);
    m_zoomShownPage = m_logic.currentPage;
}

void ReportPreviewWindow::redisplayControls()
{
    m_pageIndicator->setText(m_logic.pageIndicator());
    m_zoomIndicator->setText(m_logic.zoomIndicator());

    noZoom->setChecked(m_logic.noZoom);
    zoomPageWidth->setChecked(m_logic.zoomPageWidth);
    zoom50->setChecked(m_logic.zoom50);
    zoom75->setChecked(m_logic.zoom75);
    zoom100->setChecked(m_logic.zoom100);
    zoom200->setChecked(m_logic.zoom200);
    zoom300->setChecked(m_logic.zoom300);

    if (m_logic.viewEnabled()) {
        nextAction->setEnabled(m_logic.nextEnabled());
        previousAction->setEnabled(m_logic.previousEnabled());
    }
    // Across and Down, with their prompts, rest while a page is zoomed.
    const bool grid = m_logic.gridBoxesEnabled();
    for (QWidget *box : {static_cast<QWidget *>(pagesAcross), static_cast<QWidget *>(pagesDown)}) {
        box->setEnabled(grid);
        for (QLabel *prompt : m_toolbar->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
            if (prompt->buddy() == box)
                prompt->setEnabled(grid);
        }
    }

    const QSignalBlocker b1(currentPage);
    const QSignalBlocker b2(pagesAcross);
    const QSignalBlocker b3(pagesDown);
    currentPage->setValue(static_cast<int>(m_logic.currentPage));
    pagesAcross->setValue(static_cast<int>(m_logic.pagesAcross));
    pagesDown->setValue(static_cast<int>(m_logic.pagesDown));
}

void ReportPreviewWindow::nextPressed()
{
    if (m_logic.next())
        changeDisplay();
}

void ReportPreviewWindow::previousPressed()
{
    if (m_logic.previous())
        changeDisplay();
}

void ReportPreviewWindow::jumpPressed()
{
    m_logic.setCurrentPage(previewBoxes::jumpToPage(m_logic.currentPage, m_logic.pageCount, this));
    changeDisplay();
}

void ReportPreviewWindow::changeDisplayPressed()
{
    previewBoxes::changeReportDisplay(m_logic.pagesAcross, m_logic.pagesDown, this);
    m_logic.setGridKeepingMode(m_logic.pagesAcross, m_logic.pagesDown);
    changeDisplay();
}

void ReportPreviewWindow::zoomPopup()
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("zoomPopup"));
    int answer = 0;
    const QStringList items = m_logic.popupText().split(QLatin1Char('|'));
    for (const QString &entry : items) {
        if (entry == QLatin1String("-")) {
            menu.addSeparator();
            continue;
        }
        QAction *a = menu.addAction(entry.mid(1));
        a->setCheckable(true);
        a->setChecked(entry.startsWith(QLatin1Char('+')));
        a->setData(++answer);
    }
    const QAction *chosen = menu.exec(QCursor::pos());
    if (chosen && m_logic.popupChoice(chosen->data().toInt()))
        changeDisplay();
}

void ReportPreviewWindow::chooseZoom(PreviewLogic::ZoomMode mode)
{
    m_logic.setZoom(mode);
    changeDisplay();
}

void ReportPreviewWindow::thumbnailClicked(long i)
{
    m_logic.clickThumbnail(i);
    changeDisplay();
}

void ReportPreviewWindow::zoomClicked()
{
    if (!m_logic.zoomed())
        return;
    m_logic.clickZoom();
    changeDisplay();
}

double ReportPreviewWindow::timeGridChange(long across, long down)
{
    QElapsedTimer timer;
    timer.start();
    m_logic.setGridKeepingMode(across, down);
    changeDisplay();
    m_area->repaint();
    return static_cast<double>(timer.nsecsElapsed()) / 1.0e6;
}

bool ReportPreviewWindow::event(QEvent *event)
{
    if (event->type() == QEvent::StatusTip) {
        m_status->showMessage(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

bool ReportPreviewWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_PageUp && key->key() != Qt::Key_PageDown)
            break;
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            break;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || widget->window() != this)
            break;
        if (key->key() == Qt::Key_PageUp)
            previousPressed();
        else
            nextPressed();
        return true;
    }
    case QEvent::Resize:
        if (watched == m_area)
            changeDisplay();
        break;
    case QEvent::MouseButtonPress:
        if (m_zoomArea && watched == m_zoomArea->viewport()
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            QMetaObject::invokeMethod(
                this, [this] { zoomClicked(); }, Qt::QueuedConnection);
            return true;
        }
        break;
    case QEvent::FocusIn:
        if (watched == currentPage || watched == pagesAcross || watched == pagesDown)
            m_status->showMessage(static_cast<QWidget *>(watched)->statusTip());
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace tvm
