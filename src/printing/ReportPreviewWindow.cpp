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
#include <QActionGroup>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSaveFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tvm {

namespace {

QFont previewFont()
{
    return layoutFont(Face::Window, 10);
}

constexpr Qt::WindowFlags previewFlags = Qt::Window | Qt::WindowTitleHint
    | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;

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

ReportPreviewWindow::~ReportPreviewWindow()
{
    qApp->removeEventFilter(this);
}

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

void ReportPreviewWindow::allowSavingPdf(SystemUi &ui, const QString &proposedName)
{
    m_ui = &ui;
    m_pdfName = proposedName;
    SAVEPDF->setEnabled(true);
    SAVEPDFBUTTON->setEnabled(true);
}

bool ReportPreviewWindow::savePdf(const QString &fileName, QString *error) const
{
    QSaveFile file(fileName);
    QString why;
    bool ok = file.open(QIODevice::WriteOnly);
    if (!ok)
        why = file.errorString();
    else if (!(ok = ReportEngine::writePdf(m_pages, file, QStringLiteral("Tavimar Match Roster"), &why)))
        file.cancelWriting();
    else if (!(ok = file.commit()))
        why = file.errorString();
    if (error)
        *error = why;
    return ok;
}

void ReportPreviewWindow::savePdfPressed()
{
    if (!m_ui)
        return;
    QString file = m_ui->saveFileName(QStringLiteral("Save as PDF"), m_pdfName, QStringLiteral("PDF|*.pdf|ALL|*.*"));
    if (file.isEmpty())
        return;
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".pdf");
    if (QFileInfo::exists(file)
        && m_ui->message(file + QStringLiteral(" already exists.\nDo you want to replace it?"), QStringLiteral("Save as PDF"),
                         SystemUi::Icon::Question, SystemUi::Yes | SystemUi::No, SystemUi::No)
               != SystemUi::Yes)
        return;
    QString error;
    if (!savePdf(file, &error)) {
        m_ui->message(QStringLiteral("The PDF file could not be written: ") + file + QStringLiteral("\n") + error,
                      QStringLiteral("Save Error"), SystemUi::Icon::Exclamation, SystemUi::Ok, SystemUi::Ok);
    }
}

void ReportPreviewWindow::buildMenus()
{
    auto *bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("menuBar"));
    layout()->setMenuBar(bar);

    auto item = [this](QMenu *menu, const QString &name, const QString &text,
                       const QString &status) {
        QAction *a = menu->addAction(text);
        a->setObjectName(name);
        if (!status.isEmpty())
            a->setStatusTip(status);
        return a;
    };

    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("fileMenu"));
    PRINT = item(file, QStringLiteral("PRINT"), QStringLiteral("&Print"),
                 QStringLiteral("Print the report"));
    SAVEPDF = item(file, QStringLiteral("SAVEPDF"), QStringLiteral("Save as P&DF..."),
                   QStringLiteral("Save the report as a PDF file"));
    SAVEPDF->setEnabled(false);
    EXIT = item(file, QStringLiteral("EXIT"), QStringLiteral("E&xit"),
                QStringLiteral("Exit without printing the report"));

    m_viewMenu = bar->addMenu(QStringLiteral("&View"));
    m_viewMenu->setObjectName(QStringLiteral("viewMenu"));
    NEXT = item(m_viewMenu, QStringLiteral("NEXT"), QStringLiteral("&Next Page(s)"),
                QStringLiteral("View the next page or pages of the report"));
    PREVIOUS = item(m_viewMenu, QStringLiteral("PREVIOUS"), QStringLiteral("&Previous Page(s)"),
                    QString());
    JUMP = item(m_viewMenu, QStringLiteral("JUMP"), QStringLiteral("&Jump to a page"),
                QStringLiteral("Jump to a specific page of the report"));
    CHANGEDISPLAYITEM = item(m_viewMenu, QStringLiteral("CHANGEDISPLAY"),
                             QStringLiteral("&Change Display"),
                             QStringLiteral("Change the number of pages displayed"));

    QMenu *zoom = bar->addMenu(QStringLiteral("&Zoom"));
    zoom->setObjectName(QStringLiteral("zoomMenu"));
    struct ZoomItem
    {
        QAction *&action;
        const char *name;
        const char *text;
        PreviewLogic::ZoomMode mode;
    };
    const ZoomItem zoomItems[] = {
        {ZOOMNOZOOM, "ZOOMNOZOOM", "No &Zoom", PreviewLogic::NoZoom},
        {ZOOMPAGEWIDTH, "ZOOMPAGEWIDTH", "Page &Width", PreviewLogic::PageWidth},
        {ZOOM50, "ZOOM50", "&50 Percent", PreviewLogic::Zoom50},
        {ZOOM75, "ZOOM75", "&75 Percent", PreviewLogic::Zoom75},
        {ZOOM100, "ZOOM100", "&100 Percent", PreviewLogic::Zoom100},
        {ZOOM200, "ZOOM200", "&200 Percent", PreviewLogic::Zoom200},
        {ZOOM300, "ZOOM300", "&300 Percent", PreviewLogic::Zoom300},
    };
    for (const ZoomItem &z : zoomItems) {
        z.action = item(zoom, QLatin1String(z.name), QLatin1String(z.text), QString());
        z.action->setCheckable(true);
        const PreviewLogic::ZoomMode mode = z.mode;
        connect(z.action, &QAction::triggered, this, [this, mode] { chooseZoom(mode); });
    }

    connect(PRINT, &QAction::triggered, this, [this] {
        m_logic.RETURNVALUE = true;
        accept();
    });
    connect(SAVEPDF, &QAction::triggered, this, &ReportPreviewWindow::savePdfPressed);
    connect(EXIT, &QAction::triggered, this, &QDialog::reject);
    connect(NEXT, &QAction::triggered, this, &ReportPreviewWindow::nextPressed);
    connect(PREVIOUS, &QAction::triggered, this, &ReportPreviewWindow::previousPressed);
    connect(JUMP, &QAction::triggered, this, &ReportPreviewWindow::jumpPressed);
    connect(CHANGEDISPLAYITEM, &QAction::triggered, this,
            &ReportPreviewWindow::changeDisplayPressed);
}

void ReportPreviewWindow::buildToolbar()
{
    m_toolbar = new QWidget(this);
    m_toolbar->setObjectName(QStringLiteral("toolbar"));
    m_toolbar->setFixedHeight(m_du.y(PreviewLogic::toolbarHeight));

    auto button = [this](const QString &name, const QIcon &icon, const QString &accessible, const QString &tip,
                         double x) {
        auto *b = new QToolButton(m_toolbar);
        b->setObjectName(name);
        b->setGeometry(m_du.rect(x, 2, 14, 14));
        b->setIcon(icon);
        const int side = std::max(8, std::min(b->width(), b->height()) - 6);
        b->setIconSize(QSize(side, side));
        b->setToolTip(tip);
        b->setAccessibleName(accessible);
        b->setAutoRaise(false);
        b->setFocusPolicy(Qt::TabFocus);
        return b;
    };
    // Save as PDF sits beside Print; everything after it moves along by one button.
    constexpr double shift = 16;
    PRINTBUTTON = button(QStringLiteral("PRINTBUTTON"), ReportPreviewIcons::printer(), QStringLiteral("Print"),
                         QStringLiteral("Print this report"), 3);
    SAVEPDFBUTTON = button(QStringLiteral("SAVEPDFBUTTON"), ReportPreviewIcons::pdfDocument(),
                           QStringLiteral("Save as PDF"), QStringLiteral("Save this report as a PDF file"), 19);
    SAVEPDFBUTTON->setEnabled(false);
    EXITBUTTON = button(QStringLiteral("EXITBUTTON"), ReportPreviewIcons::crossedPrinter(), QStringLiteral("Exit"),
                        QStringLiteral("Exit without printing the report"), 19 + shift);
    ZOOMBUTTON = button(QStringLiteral("ZOOMBUTTON"), ReportPreviewIcons::magnifier(), QStringLiteral("Zoom"),
                        QStringLiteral("Zoom in on a page of the report"), 37 + shift);
    connect(PRINTBUTTON, &QToolButton::clicked, PRINT, &QAction::trigger);
    connect(SAVEPDFBUTTON, &QToolButton::clicked, SAVEPDF, &QAction::trigger);
    connect(EXITBUTTON, &QToolButton::clicked, EXIT, &QAction::trigger);
    connect(ZOOMBUTTON, &QToolButton::clicked, this, &ReportPreviewWindow::zoomPopup);

    auto spin = [this](const QString &name, const QString &prompt, double promptX, int digits,
                       const QRect &geometry, int maximum, const QString &status) {
        auto *label = new QLabel(prompt, m_toolbar);
        label->move(m_du.x(promptX), m_du.y(4));
        label->adjustSize();
        auto *box = new ReportPreviewSpinBox(digits, m_toolbar);
        box->setObjectName(name);
        box->setGeometry(geometry);
        box->setRange(1, maximum);
        box->setSingleStep(1);
        box->setValue(1);
        box->setStatusTip(status);
        box->installEventFilter(this);
        label->setBuddy(box);
        return box;
    };
    CURRENTPAGE = spin(QStringLiteral("CURRENTPAGE"), QStringLiteral("&Page:"), 60 + shift, 4,
                       m_du.rect(85 + shift, 3, 33, 12), 1, QString());
    PAGESACROSS = spin(QStringLiteral("PAGESACROSS"), QStringLiteral("&Across:"), 123 + shift, 2,
                       m_du.rect(152 + shift, 3, 20, 12), int(PreviewLogic::maxGrid),
                       QStringLiteral("Select the number of thumbnails in a row"));
    PAGESDOWN = spin(QStringLiteral("PAGESDOWN"), QStringLiteral("&Down:"), 177 + shift, 2,
                     m_du.rect(202 + shift, 3, 20, 12), int(PreviewLogic::maxGrid),
                     QStringLiteral("Select the number of thumbnails in a column"));

    connect(CURRENTPAGE, &QSpinBox::valueChanged, this, [this](int value) {
        m_logic.setCurrentPage(value);
        CHANGEDISPLAY();
    });
    connect(PAGESACROSS, &QSpinBox::valueChanged, this, [this](int value) {
        m_logic.setGridFromToolbar(value, m_logic.PAGESDOWN);
        CHANGEDISPLAY();
    });
    connect(PAGESDOWN, &QSpinBox::valueChanged, this, [this](int value) {
        m_logic.setGridFromToolbar(m_logic.PAGESACROSS, value);
        CHANGEDISPLAY();
    });
}

void ReportPreviewWindow::buildStatusBar()
{
    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("statusBar"));
    m_status->setSizeGripEnabled(true);
    m_pageIndicator = new QLabel(m_status);
    m_pageIndicator->setObjectName(QStringLiteral("pageIndicator"));
    m_pageIndicator->setFixedWidth(m_du.x(90));
    m_zoomIndicator = new QLabel(m_status);
    m_zoomIndicator->setObjectName(QStringLiteral("zoomIndicator"));
    m_zoomIndicator->setFixedWidth(m_du.x(70));
    m_status->addPermanentWidget(m_pageIndicator);
    m_status->addPermanentWidget(m_zoomIndicator);
}

long ReportPreviewWindow::windowWidthUnits() const
{
    return static_cast<long>(m_du.unitsX(m_area->width()));
}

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
    const PreviewLogic::DisplayPlan plan = m_logic.CHANGEDISPLAY(
        windowWidthUnits(), windowHeightUnits(), m_du.unitsX(zoomViewportWidth()));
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
            QMetaObject::invokeMethod(this, [this, i] { thumbnailClicked(i); },
                                      Qt::QueuedConnection);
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
        QMetaObject::invokeMethod(this, [this] { zoomClicked(); }, Qt::QueuedConnection);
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
    m_zoomArea->setHorizontalScrollBarPolicy(m_logic.horizontalScrollBar()
                                                 ? Qt::ScrollBarAsNeeded
                                                 : Qt::ScrollBarAlwaysOff);
    const int viewportWidth = zoomViewportWidth();
    m_logic.CONFIGUREZOOMRATIO(m_du.unitsX(viewportWidth));
    m_zoomPage->load(m_pages.value(static_cast<qsizetype>(m_logic.CURRENTPAGE - 1)));
    // Page Width takes the visible width exactly; the fixed scales scale the natural size.
    QSize size;
    if (m_logic.ZOOMPAGEWIDTH) {
        size = QSize(viewportWidth, static_cast<int>(std::lround(
                                        viewportWidth * m_natural.height() / m_natural.width())));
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
            QMetaObject::invokeMethod(this, [this] { zoomClicked(); }, Qt::QueuedConnection);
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
