#include "MainWindow.h"

#include "browser/MatchTableModel.h"
#include "core/Settings.h"
#include "ui/AccessibleNames.h"
#include "ui/DialogUnits.h"
#include "ui/Fonts.h"
#include "ui/ReadableColour.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHeaderView>
#include <QHelpEvent>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>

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
        const int units =
            index.model()->headerData(index.column(), Qt::Horizontal, MatchTableModel::IndentRole).toInt();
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

// The captions lie over the sheet: its page is what they are read against.
void paintNavy(QWidget *w, const QTabWidget *sheet) { setFixedTextColourOnSheet(w, kNavy, sheet); }

}  // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("DISPLAYORVANDE"));
    setFont(layoutFont(Face::Window, 8));
    setWindowIcon(QIcon(QStringLiteral(":/images/volleyball.ico")));
    buildMenus();
    buildControls();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildMenus()
{
    struct Item
    {
        const char *name;  // objectName, empty for the items without a label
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
    addItems(
        file,
        {
            {"FILENEW", QStringLiteral("&New Team File...\tCtrl F"), "Ctrl+F", &MainWindow::fileNewRequested},
            {"FILEOPEN", QStringLiteral("&Open Existing Team File ...\tCtrl O"), "Ctrl+O",
             &MainWindow::fileOpenRequested},
            {"FILESAVEAS", QStringLiteral("&Save Team File As ...\tCtrl S"), "Ctrl+S",
             &MainWindow::fileSaveAsRequested},
            {"FILEEXPORT", QStringLiteral("&Export Rosters..."), "", &MainWindow::fileExportRequested},
            {"", QString(), "", nullptr},
            {"FILEEXIT", QStringLiteral("E&xit"), "Ctrl+Q", &MainWindow::exitRequested},
        });

    QMenu *round = menuBar()->addMenu(QStringLiteral("&Match"));
    round->setObjectName(QStringLiteral("ROUND"));
    addItems(
        round,
        {
            {"ROUNDNEW", QStringLiteral("&New Match Roster\tCtrl N"), "Ctrl+N",
             &MainWindow::newRosterRequested},
            {"EDIT", QStringLiteral("Edit Match Roster\tCtrl E"), "Ctrl+E", &MainWindow::editRosterRequested},
            {"COPY", QStringLiteral("Copy Match Roster\tCtrl C"), "Ctrl+C", &MainWindow::copyRosterRequested},
            {"ROUNDDELETE", QStringLiteral("&Delete Match Roster\tCtrl D"), "Ctrl+D",
             &MainWindow::deleteRosterRequested},
        });

    QMenu *reports = menuBar()->addMenu(QStringLiteral("&Reports"));
    addItems(reports,
             {
                 {"FIVEINNINGREPORT", QStringLiteral("Print Match Roster"), "", &MainWindow::printRequested},
                 {"PLAYINGTIME", QStringLiteral("&Playing Time..."), "", &MainWindow::playingTimeRequested},
             });

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("HELP"));
    addItems(help,
             {
                 {"", QStringLiteral("&How to Use Tavimar..."), "F1", &MainWindow::helpContentsRequested},
                 {"", QStringLiteral("&Search Tavimar Help..."), "", &MainWindow::helpSearchRequested},
                 {"", QString(), "", nullptr},
                 {"HELPABOUT", QStringLiteral("&About Tavimar..."), "", &MainWindow::aboutRequested},
                 {"", QString(), "", nullptr},
                 {"WEBSITE", QStringLiteral("&Go to ") + settings::webSiteName() + QStringLiteral("..."), "",
                  &MainWindow::webSiteRequested},
             });

    // Moving between the name tabs from anywhere in the window, as tabbed windows do; these
    // keys are in no menu, so the menus keep their items.
    const auto addTabMove = [this](const char *name, const char *keys, const char *pageKeys, int step) {
        auto *move = new QAction(this);
        move->setObjectName(QLatin1String(name));
        move->setShortcuts({QKeySequence(QLatin1String(keys)), QKeySequence(QLatin1String(pageKeys))});
        move->setShortcutContext(Qt::WindowShortcut);
        addAction(move);
        connect(move, &QAction::triggered, this, [this, step] { moveTab(step); });
    };
    addTabMove("NEXTTAB", "Ctrl+Tab", "Ctrl+PgDown", 1);
    addTabMove("PREVIOUSTAB", "Ctrl+Shift+Tab", "Ctrl+PgUp", -1);
}

void MainWindow::moveTab(int step)
{
    // Round the sheet, from the last name tab on to "ALL"; the change is the user's own.
    const int count = SHEET->count();
    if (count > 1)
        SHEET->setCurrentIndex((SHEET->currentIndex() + step + count) % count);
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
    button->setFont(layoutFont(Face::Window, 6));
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
    LISTTITLE->setFont(layoutFont(Face::Heading, 14, true, true));
    paintNavy(LISTTITLE, SHEET);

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
    GOLFLIST->viewport()->installEventFilter(this);
    GOLFLIST->setItemDelegate(new IndentDelegate(GOLFLIST));
    nameByLabel(LISTTITLE, GOLFLIST);

    ROSTERLIST = new QLabel(QStringLiteral("Player List"), central);
    ROSTERLIST->setObjectName(QStringLiteral("ROSTERLIST"));
    ROSTERLIST->setFont(layoutFont(Face::Window, 11, true, true));
    paintNavy(ROSTERLIST, SHEET);

    PLAYERLIST = new QListView(central);
    PLAYERLIST->setObjectName(QStringLiteral("PLAYERLIST"));
    PLAYERLIST->setUniformItemSizes(true);
    PLAYERLIST->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PLAYERLIST->setSelectionMode(QAbstractItemView::SingleSelection);
    PLAYERLIST->viewport()->installEventFilter(this);
    PLAYERLIST->installEventFilter(this);
    nameByLabel(ROSTERLIST, PLAYERLIST);
    // Right click, the menu key, Shift+F10 or F2 on a name: rename or merge that player.
    m_renamePlayer = new QAction(QStringLiteral("&Rename or Merge Player\u2026"), PLAYERLIST);
    m_renamePlayer->setObjectName(QStringLiteral("RENAMEPLAYER"));
    m_renamePlayer->setShortcut(QKeySequence(Qt::Key_F2));
    m_renamePlayer->setShortcutContext(Qt::WidgetShortcut);
    PLAYERLIST->addAction(m_renamePlayer);
    connect(m_renamePlayer, &QAction::triggered, this, &MainWindow::requestPlayerRename);
    PLAYERLIST->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(PLAYERLIST, &QWidget::customContextMenuRequested, this, &MainWindow::playerMenu);

    TOTSTATS = new QLabel(QStringLiteral("The Tavimar"), central);
    TOTSTATS->setObjectName(QStringLiteral("TOTSTATS"));
    TOTSTATS->setFont(layoutFont(Face::Heading, 11, true));
    paintNavy(TOTSTATS, SHEET);

    LISTBY = new QLabel(QStringLiteral("List By:"), central);
    LISTBY->setObjectName(QStringLiteral("LISTBY"));
    LISTBY->setFont(layoutFont(Face::Heading, 14, true));
    paintNavy(LISTBY, SHEET);

    LISTBYSCORE = new QWidget(central);
    LISTBYSCORE->setObjectName(QStringLiteral("LISTBYSCORE"));
    nameByLabel(LISTBY, LISTBYSCORE);
    LBCOURSE = new QRadioButton(QStringLiteral("Roster Name"), LISTBYSCORE);
    LBCOURSE->setObjectName(QStringLiteral("LBCOURSE"));
    LBSCORE = new QRadioButton(QStringLiteral("Opponent"), LISTBYSCORE);
    LBSCORE->setObjectName(QStringLiteral("LBSCORE"));
    LBDATE = new QRadioButton(QStringLiteral("Date"), LISTBYSCORE);
    LBDATE->setObjectName(QStringLiteral("LBDATE"));
    m_order = new QButtonGroup(this);
    // The buttons' ids are the orders' numbers.
    m_order->addButton(LBCOURSE, static_cast<int>(ListOrder::RosterName));
    m_order->addButton(LBSCORE, static_cast<int>(ListOrder::Opponent));
    m_order->addButton(LBDATE, static_cast<int>(ListOrder::Date));
    LBCOURSE->setChecked(true);
    connect(m_order, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked && m_quiet == 0)
            Q_EMIT orderChangeRequested(static_cast<ListOrder>(id));
    });

    NEW = makeRosterButton("NEW", QStringLiteral("New Match Roster"), QStringLiteral("Add New Match Roster"),
                           QStringLiteral(":/images/volleyball.ico"));
    EDITROUND = makeRosterButton("EDITROUND", QStringLiteral("Edit Match Roster"),
                                 QStringLiteral("View/Edit Match Roster"),
                                 QStringLiteral(":/images/editroster.ICO"));
    COPYROUND = makeRosterButton("COPYROUND", QStringLiteral("Copy Match Roster"),
                                 QStringLiteral("Copy Match Roster"),
                                 QStringLiteral(":/images/copyroster.ICO"));
    DELETE = makeRosterButton("DELETE", QStringLiteral("Delete Roster"),
                              QStringLiteral("Delete Match Roster"), QStringLiteral(":/images/cancel.ICO"));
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
    central->installEventFilter(this);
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
    connect(matches, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { m_rowBeforeReset = selectedRow(); });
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

void MainWindow::setListOrder(ListOrder order)
{
    const Quiet quiet(m_quiet);
    if (QAbstractButton *b = m_order->button(static_cast<int>(order)))
        b->setChecked(true);
}

ListOrder MainWindow::listOrder() const { return static_cast<ListOrder>(m_order->checkedId()); }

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
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT tabChangeRequested(); }, Qt::QueuedConnection);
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

void MainWindow::playerMenu(const QPoint &at)
{
    // A right click on a name picks it (the press already did); the menu key takes the
    // current one. Over no name there is nothing to rename.
    const QModelIndex clicked = PLAYERLIST->indexAt(at);
    if (clicked.isValid())
        PLAYERLIST->setCurrentIndex(clicked);
    if (!PLAYERLIST->currentIndex().isValid())
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PLAYERMENU"));
    menu.addAction(m_renamePlayer);
    menu.exec(PLAYERLIST->viewport()->mapToGlobal(
        clicked.isValid() ? at : PLAYERLIST->visualRect(PLAYERLIST->currentIndex()).center()));
}

void MainWindow::requestPlayerRename()
{
    const QModelIndex current = PLAYERLIST->currentIndex();
    if (!current.isValid())
        return;
    const QString player = current.data().toString();
    // Posted, as the menu commands are: it runs once the menu is gone.
    QMetaObject::invokeMethod(
        this, [this, player] { Q_EMIT renamePlayerRequested(player); }, Qt::QueuedConnection);
}

void MainWindow::selectPlayer(const QString &name)
{
    QAbstractItemModel *model = PLAYERLIST->model();
    if (model == nullptr)
        return;
    const QModelIndexList found = model->match(model->index(0, 0), Qt::DisplayRole, name, 1,
                                               Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (!found.isEmpty()) {
        PLAYERLIST->setCurrentIndex(found.front());
        PLAYERLIST->scrollTo(found.front());
    }
    PLAYERLIST->setFocus(Qt::OtherFocusReason);
}

void MainWindow::redisplay()
{
    GOLFLIST->viewport()->update();
    PLAYERLIST->viewport()->update();
}

void MainWindow::setWindowTitleText(const QString &title) { setWindowTitle(title); }

void MainWindow::postNewTeamFile()
{
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT fileNewRequested(); }, Qt::QueuedConnection);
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
    if (watched == centralWidget() && event->type() == QEvent::Resize && !m_wide)
        layOutNarrow();
    if (PLAYERLIST != nullptr && watched == PLAYERLIST) {
        // Shift+F10, and the menu key (which the window system turns into a menu request at
        // the mouse), open the menu at the current name, wherever the mouse is.
        const bool shiftF10 = event->type() == QEvent::KeyPress
                              && static_cast<QKeyEvent *>(event)->keyCombination()
                                     == QKeyCombination(Qt::ShiftModifier, Qt::Key_F10);
        const bool fromKeyboard = event->type() == QEvent::ContextMenu
                                  && static_cast<QContextMenuEvent *>(event)->reason()
                                         == QContextMenuEvent::Keyboard;
        if (shiftF10 || fromKeyboard) {
            playerMenu(QPoint(-1, -1));
            return true;
        }
    }
    if (PLAYERLIST != nullptr && watched == PLAYERLIST->viewport() && event->type() == QEvent::ToolTip) {
        // A name too long for the list's width is shown whole in a tool tip.
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = PLAYERLIST->indexAt(help->pos());
        if (index.isValid() && nameIsCut(index))
            QToolTip::showText(help->globalPos(), index.data().toString(), PLAYERLIST->viewport(),
                               PLAYERLIST->visualRect(index));
        else
            QToolTip::hideText();
        return true;
    }
    if (watched == GOLFLIST && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            // Insert and Delete post the menu commands; they run once this event is done.
            if (key->key() == Qt::Key_Insert) {
                QMetaObject::invokeMethod(
                    this, [this] { Q_EMIT newRosterRequested(); }, Qt::QueuedConnection);
                return true;
            }
            if (key->key() == Qt::Key_Delete) {
                QMetaObject::invokeMethod(
                    this, [this] { Q_EMIT deleteRosterRequested(); }, Qt::QueuedConnection);
                return true;
            }
            // Enter edits the highlighted roster, as Edit Match Roster does.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && selectedRow() > 0) {
                QMetaObject::invokeMethod(
                    this, [this] { Q_EMIT editRosterRequested(); }, Qt::QueuedConnection);
                return true;
            }
        }
    }
    if (GOLFLIST != nullptr && watched == GOLFLIST->viewport()
        && event->type() == QEvent::MouseButtonDblClick) {
        // So does a double click on a row; its first press has made that row the current roster.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && GOLFLIST->indexAt(mouse->position().toPoint()).isValid()
            && selectedRow() > 0)
            QMetaObject::invokeMethod(
                this, [this] { Q_EMIT editRosterRequested(); }, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace tvm
