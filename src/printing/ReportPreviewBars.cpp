// The preview window's menus, toolbar and status bar, and saving its pages as a PDF file.
#include "ReportPreviewWindow.h"

#include "ReportPreviewIcons.h"
#include "ReportPreviewSpinBox.h"

#include "core/SystemUi.h"
#include "report/ReportEngine.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSaveFile>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tvm {

void ReportPreviewWindow::allowSavingPdf(SystemUi &ui, const QString &proposedName)
{
    m_ui = &ui;
    m_pdfName = proposedName;
    savePdfAction->setEnabled(true);
    savePdfButton->setEnabled(true);
}

bool ReportPreviewWindow::savePdf(const QString &fileName, QString *error) const
{
    QSaveFile file(fileName);
    QString why;
    const bool opened = file.open(QIODevice::WriteOnly);
    const bool written = opened
                         && ReportEngine::writePdf(m_pages, file, QStringLiteral("Tavimar Match Roster"),
                                                   &why);
    if (opened && !written)
        file.cancelWriting();  // writePdf said why
    const bool ok = written && file.commit();
    if (!ok && written == opened)
        why = file.errorString();  // the open or the commit failed
    if (error)
        *error = why;
    return ok;
}

void ReportPreviewWindow::savePdfPressed()
{
    if (!m_ui)
        return;
    QString file = m_ui->saveFileName(QStringLiteral("Save as PDF"), m_pdfName,
                                      QStringLiteral("PDF|*.pdf|ALL|*.*"));
    if (file.isEmpty())
        return;
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".pdf");
    if (QFileInfo::exists(file)
        && m_ui->message(file + QStringLiteral(" already exists.\nDo you want to replace it?"),
                         QStringLiteral("Save as PDF"), SystemUi::Icon::Question,
                         SystemUi::Yes | SystemUi::No, SystemUi::No)
               != SystemUi::Yes)
        return;
    QString error;
    if (!savePdf(file, &error)) {
        m_ui->message(QStringLiteral("The PDF file could not be written: ") + file + QStringLiteral("\n")
                          + error,
                      QStringLiteral("Save Error"), SystemUi::Icon::Exclamation, SystemUi::Ok, SystemUi::Ok);
    }
}

void ReportPreviewWindow::buildMenus()
{
    auto *bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("menuBar"));
    layout()->setMenuBar(bar);

    auto item = [](QMenu *menu, const QString &name, const QString &text, const QString &status) {
        QAction *a = menu->addAction(text);
        a->setObjectName(name);
        if (!status.isEmpty())
            a->setStatusTip(status);
        return a;
    };

    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("fileMenu"));
    printAction = item(file, QStringLiteral("printAction"), QStringLiteral("&Print"),
                       QStringLiteral("Print the report"));
    savePdfAction = item(file, QStringLiteral("savePdfAction"), QStringLiteral("Save as P&DF..."),
                         QStringLiteral("Save the report as a PDF file"));
    savePdfAction->setEnabled(false);
    exitAction = item(file, QStringLiteral("exitAction"), QStringLiteral("E&xit"),
                      QStringLiteral("Exit without printing the report"));

    m_viewMenu = bar->addMenu(QStringLiteral("&View"));
    m_viewMenu->setObjectName(QStringLiteral("viewMenu"));
    nextAction = item(m_viewMenu, QStringLiteral("nextAction"), QStringLiteral("&Next Page(s)"),
                      QStringLiteral("View the next page or pages of the report"));
    previousAction = item(m_viewMenu, QStringLiteral("previousAction"), QStringLiteral("&Previous Page(s)"),
                          QString());
    jumpAction = item(m_viewMenu, QStringLiteral("jumpAction"), QStringLiteral("&Jump to a page"),
                      QStringLiteral("Jump to a specific page of the report"));
    changeDisplayAction = item(m_viewMenu, QStringLiteral("changeDisplay"), QStringLiteral("&Change Display"),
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
        {noZoom, "noZoom", "No &Zoom", PreviewLogic::NoZoom},
        {zoomPageWidth, "zoomPageWidth", "Page &Width", PreviewLogic::PageWidth},
        {zoom50, "zoom50", "&50 Percent", PreviewLogic::Zoom50},
        {zoom75, "zoom75", "&75 Percent", PreviewLogic::Zoom75},
        {zoom100, "zoom100", "&100 Percent", PreviewLogic::Zoom100},
        {zoom200, "zoom200", "&200 Percent", PreviewLogic::Zoom200},
        {zoom300, "zoom300", "&300 Percent", PreviewLogic::Zoom300},
    };
    for (const ZoomItem &z : zoomItems) {
        z.action = item(zoom, QLatin1String(z.name), QLatin1String(z.text), QString());
        z.action->setCheckable(true);
        const PreviewLogic::ZoomMode mode = z.mode;
        connect(z.action, &QAction::triggered, this, [this, mode] { chooseZoom(mode); });
    }

    connect(printAction, &QAction::triggered, this, [this] {
        m_logic.printChosen = true;
        accept();
    });
    connect(savePdfAction, &QAction::triggered, this, &ReportPreviewWindow::savePdfPressed);
    connect(exitAction, &QAction::triggered, this, &QDialog::reject);
    connect(nextAction, &QAction::triggered, this, &ReportPreviewWindow::nextPressed);
    connect(previousAction, &QAction::triggered, this, &ReportPreviewWindow::previousPressed);
    connect(jumpAction, &QAction::triggered, this, &ReportPreviewWindow::jumpPressed);
    connect(changeDisplayAction, &QAction::triggered, this, &ReportPreviewWindow::changeDisplayPressed);
}

void ReportPreviewWindow::buildToolbar()
{
    m_toolbar = new QWidget(this);
    m_toolbar->setObjectName(QStringLiteral("toolbar"));
    m_toolbar->setFixedHeight(m_du.y(PreviewLogic::toolbarHeight));

    auto button = [this](const QString &name, const QIcon &icon, const QString &accessible,
                         const QString &tip, double x) {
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
    printButton = button(QStringLiteral("printButton"), ReportPreviewIcons::printer(),
                         QStringLiteral("Print"), QStringLiteral("Print this report"), 3);
    savePdfButton = button(QStringLiteral("savePdfButton"), ReportPreviewIcons::pdfDocument(),
                           QStringLiteral("Save as PDF"), QStringLiteral("Save this report as a PDF file"),
                           19);
    savePdfButton->setEnabled(false);
    exitButton = button(QStringLiteral("exitButton"), ReportPreviewIcons::crossedPrinter(),
                        QStringLiteral("Exit"), QStringLiteral("Exit without printing the report"),
                        19 + shift);
    zoomButton = button(QStringLiteral("zoomButton"), ReportPreviewIcons::magnifier(), QStringLiteral("Zoom"),
                        QStringLiteral("Zoom in on a page of the report"), 37 + shift);
    connect(printButton, &QToolButton::clicked, printAction, &QAction::trigger);
    connect(savePdfButton, &QToolButton::clicked, savePdfAction, &QAction::trigger);
    connect(exitButton, &QToolButton::clicked, exitAction, &QAction::trigger);
    connect(zoomButton, &QToolButton::clicked, this, &ReportPreviewWindow::zoomPopup);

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
    currentPage = spin(QStringLiteral("currentPage"), QStringLiteral("&Page:"), 60 + shift, 4,
                       m_du.rect(85 + shift, 3, 33, 12), 1, QString());
    pagesAcross = spin(QStringLiteral("pagesAcross"), QStringLiteral("&Across:"), 123 + shift, 2,
                       m_du.rect(152 + shift, 3, 20, 12), int(PreviewLogic::maxGrid),
                       QStringLiteral("Select the number of thumbnails in a row"));
    pagesDown = spin(QStringLiteral("pagesDown"), QStringLiteral("&Down:"), 177 + shift, 2,
                     m_du.rect(202 + shift, 3, 20, 12), int(PreviewLogic::maxGrid),
                     QStringLiteral("Select the number of thumbnails in a column"));

    connect(currentPage, &QSpinBox::valueChanged, this, [this](int value) {
        m_logic.setCurrentPage(value);
        changeDisplay();
    });
    connect(pagesAcross, &QSpinBox::valueChanged, this, [this](int value) {
        m_logic.setGridFromToolbar(value, m_logic.pagesDown);
        changeDisplay();
    });
    connect(pagesDown, &QSpinBox::valueChanged, this, [this](int value) {
        m_logic.setGridFromToolbar(m_logic.pagesAcross, value);
        changeDisplay();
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

}  // namespace tvm
