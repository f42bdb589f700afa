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

ReportPreviewWindow::ReportPreviewWindow(const QStringList &PRINTPREVIEWQUEUE, QWidget *parent)
    : QDialog(parent, previewFlags)
    , m_pages(PRINTPREVIEWQUEUE)
    , m_du(previewFont())
{
    setObjectName(QStringLiteral("REPORTPREVIEW"));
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

    if (m_logic.IMAGECOUNT == 1) {
        CURRENTPAGE->setEnabled(false);
        PAGESACROSS->setEnabled(false);
        PAGESDOWN->setEnabled(false);
        m_viewMenu->setEnabled(false);
        for (QAction *a : m_viewMenu->actions())
            a->setEnabled(false);
    } else {
        CURRENTPAGE->setMaximum(static_cast<int>(std::min(m_logic.IMAGECOUNT, 9999L)));
        CURRENTPAGE->setStatusTip(QStringLiteral("Enter a page number from 1 to ")
                                  + QString::number(m_logic.IMAGECOUNT));
    }

    m_logic.ZOOMNOZOOM = true;
    fitToScreen();
    setWindowState(Qt::WindowMaximized);
    CHANGEDISPLAY();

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

void ReportPreviewWindow::CHANGEDISPLAY()
{
    if (m_changing)
        return;
    m_changing = true;
    const PreviewLogic::DisplayPlan plan = m_logic.CHANGEDISPLAY(windowWidthUnits(), windowHeightUnits(),
                                                                 m_du.unitsX(zoomViewportWidth()));
    if (plan.destroyZoom)
        DESTROYZOOMCONTROL();
    if (plan.destroyThumbnails)
        DESTROYTHUMBNAILS();
    if (plan.createThumbnails > 0)
        CREATETHUMBNAILS(plan.createThumbnails);
    if (plan.createZoom)
        CREATEZOOMCONTROL();
    if (m_logic.ZOOMNOZOOM) {
        POSITIONTHUMBNAILS();
        FILLTHUMBNAILS();
    } else {
        FILLZOOMCONTROL();
    }
    redisplayControls();
    m_changing = false;
}

void ReportPreviewWindow::CREATETHUMBNAILS(long count)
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

void ReportPreviewWindow::DESTROYTHUMBNAILS()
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

void ReportPreviewWindow::POSITIONTHUMBNAILS()
{
    for (size_t i = 0; i < m_thumbnails.size(); ++i) {
        const QRect r = m_logic.thumbnailRect(static_cast<long>(i));
        const QRect px(m_du.x(r.x()), m_du.y(r.y()), std::max(1, m_du.x(r.width())),
                       std::max(1, m_du.y(r.height())));
        m_boxes[i]->setGeometry(px);
        m_thumbnails[i]->setGeometry(px);
    }
}

void ReportPreviewWindow::FILLTHUMBNAILS()
{
    for (size_t i = 0; i < m_thumbnails.size(); ++i) {
        const long page = m_logic.CURRENTPAGE + static_cast<long>(i);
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

void ReportPreviewWindow::CREATEZOOMCONTROL()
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

void ReportPreviewWindow::DESTROYZOOMCONTROL()
{
    if (!m_zoomArea)
        return;
    m_zoomArea->hide();
    delete m_zoomArea;
    m_zoomArea = nullptr;
    m_zoomPage = nullptr;
    m_zoomShownPage = 0;
}

void ReportPreviewWindow::FILLZOOMCONTROL()
{
    m_zoomArea->setGeometry(m_area->rect());
    m_zoomArea->setHorizontalScrollBarPolicy(m_logic.horizontalScrollBar() ? Qt::ScrollBarAsNeeded
                                                                           : Qt::ScrollBarAlwaysOff);
    const int viewportWidth = zoomViewportWidth();
    m_logic.CONFIGUREZOOMRATIO(m_du.unitsX(viewportWidth));
    m_zoomPage->load(m_pages.value(static_cast<qsizetype>(m_logic.CURRENTPAGE - 1)));
    // Page Width takes the visible width exactly; the fixed scales scale the natural size.
    QSize size;
    if (m_logic.ZOOMPAGEWIDTH) {
        size = QSize(viewportWidth,
                     static_cast<int>(std::lround(viewportWidth * m_natural.height() / m_natural.width())));
    } else {
        size = QSize(static_cast<int>(std::lround(m_natural.width() * m_logic.ZOOMMODIFIER)),
                     static_cast<int>(std::lround(m_natural.height() * m_logic.ZOOMMODIFIER)));
    }
    m_zoomPage->resize(size.expandedTo(QSize(1, 1)));
    // Another page starts at its top, as a page turned on paper does.
    if (m_zoomShownPage != m_logic.CURRENTPAGE)
        m_zoomArea->verticalScrollBar()->setValue(0);
    m_zoomShownPage = m_logic.CURRENTPAGE;
}

void ReportPreviewWindow::redisplayControls()
{
    m_pageIndicator->setText(m_logic.pageIndicator());
    m_zoomIndicator->setText(m_logic.zoomIndicator());

    ZOOMNOZOOM->setChecked(m_logic.ZOOMNOZOOM);
    ZOOMPAGEWIDTH->setChecked(m_logic.ZOOMPAGEWIDTH);
    ZOOM50->setChecked(m_logic.ZOOM50);
    ZOOM75->setChecked(m_logic.ZOOM75);
    ZOOM100->setChecked(m_logic.ZOOM100);
    ZOOM200->setChecked(m_logic.ZOOM200);
    ZOOM300->setChecked(m_logic.ZOOM300);

    if (m_logic.viewEnabled()) {
        NEXT->setEnabled(m_logic.nextEnabled());
        PREVIOUS->setEnabled(m_logic.previousEnabled());
    }
    // Across and Down, with their prompts, rest while a page is zoomed.
    const bool grid = m_logic.gridBoxesEnabled();
    for (QWidget *box : {static_cast<QWidget *>(PAGESACROSS), static_cast<QWidget *>(PAGESDOWN)}) {
        box->setEnabled(grid);
        for (QLabel *prompt : m_toolbar->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
            if (prompt->buddy() == box)
                prompt->setEnabled(grid);
        }
    }

    const QSignalBlocker b1(CURRENTPAGE);
    const QSignalBlocker b2(PAGESACROSS);
    const QSignalBlocker b3(PAGESDOWN);
    CURRENTPAGE->setValue(static_cast<int>(m_logic.CURRENTPAGE));
    PAGESACROSS->setValue(static_cast<int>(m_logic.PAGESACROSS));
    PAGESDOWN->setValue(static_cast<int>(m_logic.PAGESDOWN));
}

void ReportPreviewWindow::nextPressed()
{
    if (m_logic.next())
        CHANGEDISPLAY();
}

void ReportPreviewWindow::previousPressed()
{
    if (m_logic.previous())
        CHANGEDISPLAY();
}

void ReportPreviewWindow::jumpPressed()
{
    m_logic.setCurrentPage(PREVIEW::JUMPTOPAGE(m_logic.CURRENTPAGE, m_logic.IMAGECOUNT, this));
    CHANGEDISPLAY();
}

void ReportPreviewWindow::changeDisplayPressed()
{
    PREVIEW::SELECTDISPLAY(m_logic.PAGESACROSS, m_logic.PAGESDOWN, this);
    m_logic.setGridKeepingMode(m_logic.PAGESACROSS, m_logic.PAGESDOWN);
    CHANGEDISPLAY();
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
    if (chosen && m_logic.POPUPCHOICE(chosen->data().toInt()))
        CHANGEDISPLAY();
}

void ReportPreviewWindow::chooseZoom(PreviewLogic::ZoomMode mode)
{
    m_logic.setZoom(mode);
    CHANGEDISPLAY();
}

void ReportPreviewWindow::thumbnailClicked(long i)
{
    m_logic.clickThumbnail(i);
    CHANGEDISPLAY();
}

void ReportPreviewWindow::zoomClicked()
{
    if (!m_logic.zoomed())
        return;
    m_logic.clickZoom();
    CHANGEDISPLAY();
}

double ReportPreviewWindow::timeGridChange(long across, long down)
{
    QElapsedTimer timer;
    timer.start();
    m_logic.setGridKeepingMode(across, down);
    CHANGEDISPLAY();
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
            CHANGEDISPLAY();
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
        if (watched == CURRENTPAGE || watched == PAGESACROSS || watched == PAGESDOWN)
            m_status->showMessage(static_cast<QWidget *>(watched)->statusTip());
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace tvm
