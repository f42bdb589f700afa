#include "MainWindow.h"

#include "browser/MatchTableModel.h"
#include "browser/Resolution.h"
#include "platform/DialogUnits.h"
#include "platform/Fonts.h"
#include "platform/Settings.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QMetaObject>
#include <QPixmap>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cmath>

namespace tvm {

namespace {

const QColor kNavy(0x00, 0x00, 0x80);

// Draws a list cell with its column's "(n)" indent, in dialog units of the window font;
// the selection still covers the whole cell.
class IndentDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int units = index.model()->headerData(index.column(), Qt::Horizontal, MatchTableModel::IndentRole).toInt();
        if (units <= 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        const QWidget *view = o.widget;
        QStyle *style = view != nullptr ? view->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &o, painter, view);
        const int shift = DialogUnits(view != nullptr ? view->window()->font() : o.font).x(units);
        o.rect.adjust(shift, 0, 0, 0);
        style->drawControl(QStyle::CE_ItemViewItem, &o, painter, view);
    }
};

QString windowFontFamily() { return QStringLiteral("MS Sans Serif"); }

// Keeps a counter raised while the program itself moves tabs or rows, so only the
// user's own changes are reported as events.
class Quiet
{
public:
    explicit Quiet(int &counter) : m_counter(counter) { ++m_counter; }
    ~Quiet() { --m_counter; }
    Quiet(const Quiet &) = delete;
    Quiet &operator=(const Quiet &) = delete;

private:
    int &m_counter;
};

void paintNavy(QWidget *w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, kNavy);
    w->setPalette(p);
}

// The window definition: the layout of a window at most 429 units wide, the arrangement of
// the wide one at the design's scale, with the four buttons in two rows so they keep their
// 50 x 50. RESOLUTION replaces the coordinates it names and keeps the rest.
const std::vector<MainWindow::Place> &definitionTable()
{
    static const std::vector<MainWindow::Place> table = {
        {"SHEET", 3, 5, 417, 245},
        {"LISTTITLE", 70, 22, -1, -1},
        {"GOLFLIST", 9, 38, 223, 182},
        {"PANEL", 239, 20, 175, 223},
        {"LISTBY", 12, 228, -1, -1},
        {"LISTBYSCORE", 12, 228, -1, -1},
        {"LBCOURSE", 57, 229, -1, -1},
        {"LBSCORE", 111, 229, -1, -1},
        {"LBDATE", 157, 229, -1, -1},
        {"TOTSTATS", 256, 25, -1, -1},
        {"NEW", 245, 42, 50, 50},
        {"EDITROUND", 298, 42, 50, 50},
        {"COPYROUND", 245, 95, 50, 50},
        {"DELETE", 298, 95, 50, 50},
        {"ROSTERLIST", 354, 42, -1, -1},
        {"PLAYERLIST", 354, 54, 55, 183},
        {"GHOLE", 245, 150, -1, -1},
    };
    return table;
}

}  // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("DISPLAYORVANDE"));
    setFont(layoutFont(windowFontFamily(), 8));
    setWindowIcon(QIcon(QStringLiteral(":/images/volleyball.ico")));
    buildMenus();
    buildControls();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildMenus()
{
    struct Item
    {
        const char *name;     // objectName, empty for the items without a label
        QString text;
        const char *shortcut;
        void (MainWindow::*signal)();
    };
    const auto addItems = [this](QMenu *menu, const std::vector<Item> &items) {
        for (const Item &item : items) {
            if (item.signal == nullptr) {
                menu->addSeparator();
                continue;
            }
            auto *action = menu->addAction(item.text);
            if (item.name[0] != '\0')
                action->setObjectName(QLatin1String(item.name));
            if (item.shortcut[0] != '\0') {
                action->setShortcut(QKeySequence(QLatin1String(item.shortcut)));
                action->setShortcutContext(Qt::WindowShortcut);
            }
            connect(action, &QAction::triggered, this, item.signal);
        }
    };

    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("FILE"));
    addItems(file, {
        {"FILENEW", QStringLiteral("&New Team File...\tCtrl F"), "Ctrl+F", &MainWindow::fileNewRequested},
        {"FILEOPEN", QStringLiteral("&Open Existing Team File ...\tCtrl O"), "Ctrl+O", &MainWindow::fileOpenRequested},
        {"FILESAVEAS", QStringLiteral("&Save Team File As ...\tCtrl S"), "Ctrl+S", &MainWindow::fileSaveAsRequested},
        {"", QString(), "", nullptr},
        {"FILEEXIT", QStringLiteral("E&xit"), "", &MainWindow::exitRequested},
    });

    QMenu *round = menuBar()->addMenu(QStringLiteral("&Match"));
    round->setObjectName(QStringLiteral("ROUND"));
    addItems(round, {
        {"ROUNDNEW", QStringLiteral("&New Match Roster\tCtrl N"), "Ctrl+N", &MainWindow::newRosterRequested},
        {"EDIT", QStringLiteral("Edit Match Roster\tCtrl E"), "Ctrl+E", &MainWindow::editRosterRequested},
        {"COPY", QStringLiteral("Copy Match Roster\tCtrl C"), "Ctrl+C", &MainWindow::copyRosterRequested},
        {"ROUNDDELETE", QStringLiteral("&Delete Match Roster\tCtrl D"), "Ctrl+D", &MainWindow::deleteRosterRequested},
    });

    QMenu *reports = menuBar()->addMenu(QStringLiteral("&Reports"));
    addItems(reports, {
        {"FIVEINNINGREPORT", QStringLiteral("Print Match Roster"), "", &MainWindow::printRequested},
    });

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("HELP"));
    addItems(help, {
        {"", QStringLiteral("&How to Use Tavimar..."), "", &MainWindow::helpContentsRequested},
        {"", QStringLiteral("&Search Tavimar Help..."), "", &MainWindow::helpSearchRequested},
        {"", QString(), "", nullptr},
        {"HELPABOUT", QStringLiteral("&About Tavimar..."), "", &MainWindow::aboutRequested},
        {"", QString(), "", nullptr},
        {"WEBSITE", QStringLiteral("&Go to ") + settings::webSiteName() + QStringLiteral("..."), "",
         &MainWindow::webSiteRequested},
    });
}

QToolButton *MainWindow::makeRosterButton(const char *name, const QString &text, const QString &tip,
                                          const QString &icon)
{
    auto *button = new QToolButton(centralWidget());
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolTip(tip);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFont(layoutFont(windowFontFamily(), 6));
    button->setAutoRaise(false);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

void MainWindow::buildControls()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("WORKAREA"));
    setCentralWidget(central);

    SHEET = new QTabWidget(central);
    SHEET->setObjectName(QStringLiteral("SHEET"));
    SHEET->setFocusPolicy(Qt::TabFocus);
    {
        auto *all = new QWidget;
        all->setObjectName(QStringLiteral("ALL"));
        SHEET->addTab(all, QStringLiteral("ALL"));
    }
    connect(SHEET, &QTabWidget::currentChanged, this, [this] {
        if (m_quiet == 0)
            Q_EMIT tabChangeRequested();
    });

    PANEL = new QFrame(central);
    PANEL->setObjectName(QStringLiteral("PANEL"));
    PANEL->setFrameStyle(QFrame::Panel | QFrame::Raised);
    PANEL->setLineWidth(2);

    LISTTITLE = new QLabel(QStringLiteral("Match Listing"), central);
    LISTTITLE->setObjectName(QStringLiteral("LISTTITLE"));
    LISTTITLE->setFont(layoutFont(QStringLiteral("Arial"), 14, true, true));
    paintNavy(LISTTITLE);

    GOLFLIST = new QTreeView(central);
    GOLFLIST->setObjectName(QStringLiteral("GOLFLIST"));
    GOLFLIST->setRootIsDecorated(false);
    GOLFLIST->setItemsExpandable(false);
    GOLFLIST->setUniformRowHeights(true);
    GOLFLIST->setAllColumnsShowFocus(true);
    GOLFLIST->setSelectionMode(QAbstractItemView::SingleSelection);
    GOLFLIST->setSelectionBehavior(QAbstractItemView::SelectRows);
    GOLFLIST->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GOLFLIST->setSortingEnabled(false);
    GOLFLIST->setTextElideMode(Qt::ElideNone);
    GOLFLIST->header()->setStretchLastSection(false);
    GOLFLIST->header()->setSectionsMovable(false);
    GOLFLIST->installEventFilter(this);
    GOLFLIST->setItemDelegate(new IndentDelegate(GOLFLIST));

    ROSTERLIST = new QLabel(QStringLiteral("Player List"), central);
    ROSTERLIST->setObjectName(QStringLiteral("ROSTERLIST"));
    ROSTERLIST->setFont(layoutFont(windowFontFamily(), 11, true, true));
    paintNavy(ROSTERLIST);

    PLAYERLIST = new QListView(central);
    PLAYERLIST->setObjectName(QStringLiteral("PLAYERLIST"));
    PLAYERLIST->setUniformItemSizes(true);
    PLAYERLIST->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PLAYERLIST->setSelectionMode(QAbstractItemView::SingleSelection);

    TOTSTATS = new QLabel(QStringLiteral("The Tavimar"), central);
    TOTSTATS->setObjectName(QStringLiteral("TOTSTATS"));
    TOTSTATS->setFont(layoutFont(QStringLiteral("Arial"), 11, true));
    paintNavy(TOTSTATS);

    LISTBY = new QLabel(QStringLiteral("List By:"), central);
    LISTBY->setObjectName(QStringLiteral("LISTBY"));
    LISTBY->setFont(layoutFont(QStringLiteral("Arial"), 14, true));
    paintNavy(LISTBY);

    LISTBYSCORE = new QWidget(central);
    LISTBYSCORE->setObjectName(QStringLiteral("LISTBYSCORE"));
    LBCOURSE = new QRadioButton(QStringLiteral("Roster Name"), LISTBYSCORE);
    LBCOURSE->setObjectName(QStringLiteral("LBCOURSE"));
    LBSCORE = new QRadioButton(QStringLiteral("Opponent"), LISTBYSCORE);
    LBSCORE->setObjectName(QStringLiteral("LBSCORE"));
    LBDATE = new QRadioButton(QStringLiteral("Date"), LISTBYSCORE);
    LBDATE->setObjectName(QStringLiteral("LBDATE"));
    m_order = new QButtonGroup(this);
    m_order->addButton(LBCOURSE, 1);
    m_order->addButton(LBSCORE, 2);
    m_order->addButton(LBDATE, 3);
    LBCOURSE->setChecked(true);
    connect(m_order, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked && m_quiet == 0)
            Q_EMIT orderChangeRequested(id);
    });

    NEW = makeRosterButton("NEW", QStringLiteral("New Match Roster"), QStringLiteral("Add New Match Roster"),
                           QStringLiteral(":/images/volleyball.ico"));
    EDITROUND = makeRosterButton("EDITROUND", QStringLiteral("Edit Match Roster"),
                                 QStringLiteral("View/Edit Match Roster"), QStringLiteral(":/images/editroster.ICO"));
    COPYROUND = makeRosterButton("COPYROUND", QStringLiteral("Copy Match Roster"),
                                 QStringLiteral("Copy Match Roster"), QStringLiteral(":/images/copyroster.ICO"));
    DELETE = makeRosterButton("DELETE", QStringLiteral("Delete Roster"), QStringLiteral("Delete Match Roster"),
                              QStringLiteral(":/images/cancel.ICO"));
    connect(NEW, &QToolButton::clicked, this, &MainWindow::newRosterRequested);
    connect(EDITROUND, &QToolButton::clicked, this, &MainWindow::editRosterRequested);
    connect(COPYROUND, &QToolButton::clicked, this, &MainWindow::copyRosterRequested);
    connect(DELETE, &QToolButton::clicked, this, &MainWindow::deleteRosterRequested);

    GHOLE = new QLabel(central);
    GHOLE->setObjectName(QStringLiteral("GHOLE"));
    GHOLE->setPixmap(QPixmap(QStringLiteral(":/images/volleyballnet.gif")));

    // The sheet lies under everything, the panel under its group; the rest on top. The
    // "List By:" caption shares its corner with the radio group, so it goes over it.
    PANEL->lower();
    SHEET->lower();
    LISTBY->raise();

    setTabOrder(GOLFLIST, LBCOURSE);
    setTabOrder(LBCOURSE, NEW);
    setTabOrder(NEW, EDITROUND);
    setTabOrder(EDITROUND, COPYROUND);
    setTabOrder(COPYROUND, DELETE);
    setTabOrder(DELETE, PLAYERLIST);

    applyDefinitionLayout();
}

void MainWindow::setModels(QAbstractItemModel *matches, QAbstractItemModel *players)
{
    GOLFLIST->setModel(matches);
    PLAYERLIST->setModel(players);
    // Each format brings its own column widths (dialog units in the header's WidthRole).
    connect(matches, &QAbstractItemModel::modelReset, this, &MainWindow::applyColumnWidths);
    applyColumnWidths();
    // Like the list control, the list keeps its selected row number over a reset of its
    // table, cut back to the last row.
    connect(matches, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_rowBeforeReset = selectedRow(); });
    connect(matches, &QAbstractItemModel::modelReset, this, [this] {
        const int rows = GOLFLIST->model()->rowCount();
        selectRow(rows == 0 ? 0 : std::clamp(m_rowBeforeReset, 1, rows));
    });
    connect(GOLFLIST->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &, const QItemSelection &deselected) {
                if (m_quiet != 0)
                    return;
                // The highlighted row is the current roster, which Edit and Delete work on:
                // a Ctrl+click or Ctrl+Space that would leave no row highlighted selects
                // that row again instead.
                if (selectedRow() == 0 && !deselected.isEmpty()) {
                    selectRow(deselected.indexes().constFirst().row() + 1);
                    return;
                }
                Q_EMIT rowSelected();
            });
}

void MainWindow::applyColumnWidths()
{
    QAbstractItemModel *model = GOLFLIST->model();
    if (model == nullptr)
        return;
    const DialogUnits du(font());
    for (int c = 0; c < model->columnCount(); ++c) {
        const QVariant units = model->headerData(c, Qt::Horizontal, MatchTableModel::WidthRole);
        if (units.isValid())
            GOLFLIST->setColumnWidth(c, du.x(units.toInt()));
    }
}

double MainWindow::widthInUnits() const
{
    return DialogUnits(font()).unitsX(width());
}

void MainWindow::place(const std::vector<Place> &table)
{
    const DialogUnits du(font());
    for (const Place &p : table) {
        auto *w = centralWidget()->findChild<QWidget *>(QLatin1String(p.control));
        if (w == nullptr)
            continue;
        QPoint at(du.x(p.x), du.y(p.y));
        // The radio buttons lie in their group; the table gives window positions.
        if (w->parentWidget() == LISTBYSCORE)
            at -= LISTBYSCORE->pos();
        if (w == LISTBYSCORE) {
            w->move(at);
            continue;
        }
        const QSize size(p.w < 0 ? w->sizeHint().width() : du.x(p.w),
                         p.h < 0 ? w->sizeHint().height() : du.y(p.h));
        w->setGeometry(QRect(at, size));
    }
    fitRadioGroup();
}

void MainWindow::fitPicture(int roomWidth, int roomHeight)
{
    // The picture keeps its natural size unless it would run out of the panel.
    const QPixmap pic(QStringLiteral(":/images/volleyballnet.gif"));
    if (pic.isNull())
        return;
    const QSize room(std::max(roomWidth, 16), std::max(roomHeight, 16));
    if (pic.width() <= room.width() && pic.height() <= room.height()) {
        GHOLE->setPixmap(pic);
        GHOLE->resize(pic.size());
        return;
    }
    const QPixmap fitted = pic.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    GHOLE->setPixmap(fitted);
    GHOLE->resize(fitted.size());
}

std::vector<std::pair<QWidget *, QRect>> MainWindow::resolutionRects() const
{
    // Every coordinate the table sets replaces the definition's; the rest stays.
    const DialogUnits du(font());
    QWidget *central = centralWidget();
    std::vector<std::pair<QWidget *, QRect>> rects;
    const auto rectOf = [&](QWidget *w) -> QRect & {
        for (auto &[widget, rect] : rects)
            if (widget == w)
                return rect;
        rects.emplace_back(w, QRect(w->mapTo(central, QPoint(0, 0)), w->size()));
        return rects.back().second;
    };
    for (const ResolutionEntry &e : resolutionTable()) {
        auto *w = central->findChild<QWidget *>(QLatin1String(e.control));
        if (w == nullptr)
            continue;
        QRect &r = rectOf(w);
        switch (e.coordinate) {
        case ResolutionEntry::Coordinate::X: r.moveLeft(du.x(e.value())); break;
        case ResolutionEntry::Coordinate::Y: r.moveTop(du.y(e.value())); break;
        case ResolutionEntry::Coordinate::Width: r.setWidth(du.x(e.value())); break;
        case ResolutionEntry::Coordinate::Height: r.setHeight(du.y(e.value())); break;
        }
    }
    return rects;
}

bool MainWindow::wideLayoutFits() const
{
    QRect extent;
    for (const auto &[w, r] : resolutionRects())
        extent |= r;
    return centralWidget()->rect().contains(extent);
}

void MainWindow::applyResolution()
{
    m_wide = true;
    TOTSTATS->setFont(layoutFont(QStringLiteral("Arial"), TOTSTATS_POINT_SIZE, true));
    TOTSTATS->resize(TOTSTATS->sizeHint());
    QWidget *central = centralWidget();
    const std::vector<std::pair<QWidget *, QRect>> rects = resolutionRects();
    // Groups first, so their buttons are placed relative to the group's new place.
    for (const auto &[w, r] : rects)
        if (w->parentWidget() == central)
            w->setGeometry(r);
    for (const auto &[w, r] : rects)
        if (w->parentWidget() != central)
            w->setGeometry(QRect(w->parentWidget()->mapFrom(central, r.topLeft()), r.size()));
    fitRadioGroup();
    // Room for the picture: from its place to the panel's inner right and bottom edges.
    fitPicture(PANEL->geometry().right() - 4 - GHOLE->x(), PANEL->geometry().bottom() - 4 - GHOLE->y());
}

void MainWindow::applyDefinitionLayout()
{
    m_wide = false;
    TOTSTATS->setFont(layoutFont(QStringLiteral("Arial"), 11, true));
    place(definitionTable());
    fitPicture(PANEL->geometry().right() - 4 - GHOLE->x(), PANEL->geometry().bottom() - 4 - GHOLE->y());
}

void MainWindow::fitRadioGroup()
{
    // The group spans its three buttons, so each stays clickable.
    QRect span;
    for (QRadioButton *b : {LBCOURSE, LBSCORE, LBDATE})
        span |= b->geometry();
    LISTBYSCORE->resize(span.right() + 1, span.bottom() + 1);
}

void MainWindow::setListOrder(int order)
{
    const Quiet quiet(m_quiet);
    if (QAbstractButton *b = m_order->button(order))
        b->setChecked(true);
}

int MainWindow::listOrder() const { return m_order->checkedId(); }

void MainWindow::focusList() { GOLFLIST->setFocus(Qt::OtherFocusReason); }

int MainWindow::tabCount() const { return SHEET->count(); }

void MainWindow::appendTab()
{
    const Quiet quiet(m_quiet);
    SHEET->addTab(new QWidget, QString());
}

void MainWindow::removeTab(int tab)
{
    if (tab < 1 || tab > SHEET->count())
        return;
    const Quiet quiet(m_quiet);
    QWidget *page = SHEET->widget(tab - 1);
    SHEET->removeTab(tab - 1);
    delete page;
}

// A tab label takes "&" as the mark of its shortcut letter; a roster name such as
// "Boys & Girls" is shown as typed, so its ampersands are doubled on the tab.
void MainWindow::setTabText(int tab, const QString &text)
{
    if (tab >= 1 && tab <= SHEET->count())
        SHEET->setTabText(tab - 1, QString(text).replace(QLatin1Char('&'), QLatin1String("&&")));
}

QString MainWindow::tabText(int tab) const
{
    if (tab < 1 || tab > SHEET->count())
        return {};
    return SHEET->tabText(tab - 1).replace(QLatin1String("&&"), QLatin1String("&"));
}

int MainWindow::selectedTab() const { return SHEET->currentIndex() + 1; }

void MainWindow::selectTab(int tab)
{
    if (tab < 1 || tab > SHEET->count())
        return;
    const Quiet quiet(m_quiet);
    SHEET->setCurrentIndex(tab - 1);
}

void MainWindow::postTabChange()
{
    QMetaObject::invokeMethod(this, [this] { Q_EMIT tabChangeRequested(); }, Qt::QueuedConnection);
}

int MainWindow::selectedRow() const
{
    const QItemSelectionModel *sel = GOLFLIST->selectionModel();
    if (sel == nullptr)
        return 0;
    const QModelIndexList rows = sel->selectedRows();
    return rows.isEmpty() ? 0 : rows.first().row() + 1;
}

void MainWindow::selectRow(int row)
{
    QAbstractItemModel *model = GOLFLIST->model();
    QItemSelectionModel *sel = GOLFLIST->selectionModel();
    if (model == nullptr || sel == nullptr)
        return;
    const Quiet quiet(m_quiet);
    if (row < 1 || row > model->rowCount()) {
        sel->clear();
        return;
    }
    const QModelIndex index = model->index(row - 1, 0);
    sel->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    GOLFLIST->scrollTo(index);
}

void MainWindow::listReset()
{
    // The model resets itself; the columns of the new format get their widths again.
    applyColumnWidths();
    GOLFLIST->viewport()->update();
}

void MainWindow::redisplay()
{
    GOLFLIST->viewport()->update();
    PLAYERLIST->viewport()->update();
}

void MainWindow::setWindowTitleText(const QString &title) { setWindowTitle(title); }

void MainWindow::postNewTeamFile()
{
    QMetaObject::invokeMethod(this, [this] { Q_EMIT fileNewRequested(); }, Qt::QueuedConnection);
}

void MainWindow::closeForGood()
{
    m_mayClose = true;
    close();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Closing the window ends the event loop like Exit; the start-up then closes it.
    if (m_mayClose) {
        event->accept();
        return;
    }
    event->ignore();
    Q_EMIT exitRequested();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == GOLFLIST && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            // Insert and Delete post the menu commands; they run once this event is done.
            if (key->key() == Qt::Key_Insert) {
                QMetaObject::invokeMethod(this, [this] { Q_EMIT newRosterRequested(); }, Qt::QueuedConnection);
                return true;
            }
            if (key->key() == Qt::Key_Delete) {
                QMetaObject::invokeMethod(this, [this] { Q_EMIT deleteRosterRequested(); }, Qt::QueuedConnection);
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace tvm
