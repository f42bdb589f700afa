/*
 * Builds the main window and turns what the user does in it into signals; the work behind a
 * command is done by whoever receives them. The receiver steers the window through the setters for
 * tabs, rows and list order, which raise m_quiet, and the change handlers emit nothing while it is
 * above zero, so the program's own moves do not return as requests. Tabs and rows count from 1 in
 * these methods, with 0 for none, and are turned into Qt's indexes from 0 inside. Commands begun
 * by a key or double click in a list are queued, so they run after that event. setModels has to
 * come before the lists can be used.
 */
#include "MainWindow.h"

#include "PlayerNumberDelegate.h"

#include "browser/MatchTableModel.h"
#include "core/Settings.h"
#include "ui/AccessibleNames.h"
#include "ui/DialogUnits.h"
#include "ui/Fonts.h"
#include "ui/ReadableColour.h"
#include "ui/StoredPictures.h"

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

    // A roster whose scores or lineups have a mark carries the warning sign before its name.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base class fills the option from the model first; called later it would overwrite
        // the icon set below.
        QStyledItemDelegate::initStyleOption(option, index);
        // A model without this role yields an invalid value, which reads as 0, so the cell stays
        // plain.
        if (index.data(MatchTableModel::MarksRole).toInt() == 0)
            return;
        // The option may come without a widget, in which case the application's style draws.
        const QWidget *view = option->widget;
        QStyle *style = view != nullptr ? view->style() : QApplication::style();
        option->icon = style->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, view);
        // Without this flag the style ignores the icon.
        option->features |= QStyleOptionViewItem::HasDecoration;
        // The sign is a square as high as the text, so it follows the font size.
        const int side = option->fontMetrics.height();
        option->decorationSize = QSize(side, side);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The indent belongs to the column, so it is asked of the header and not of the cell.
        const int units =
            index.model()->headerData(index.column(), Qt::Horizontal, MatchTableModel::IndentRole).toInt();
        if (units <= 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The option passed in is const, so a copy is filled. The call also brings in the warning
        // sign, which is therefore indented along with the text.
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        const QWidget *view = o.widget;
        QStyle *style = view != nullptr ? view->style() : QApplication::style();
        // Painted before the shift, over the full rectangle, so the highlight has no gap at the
        // left.
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &o, painter, view);
        // Measured with the window's font even if the list has another, so the indent keeps to the
        // scale of the layout.
        const int shift = DialogUnits(view != nullptr ? view->window()->font() : o.font).x(units);
        // Only the left edge moves: a cell from 100 to 180 with a shift of 12 has its content
        // between 112 and 180.
        o.rect.adjust(shift, 0, 0, 0);
        style->drawControl(QStyle::CE_ItemViewItem, &o, painter, view);
    }
};

// Keeps a counter raised while the program itself moves tabs or rows, so only the
// user's own changes are reported as events.
class Quiet
{
public:
    // A counter and not a flag, so that one Quiet may live inside another: 0, 1, 2, then back to
    // 1, where events are still held back.
    explicit Quiet(int &counter) : m_counter(counter) { ++m_counter; }
    ~Quiet() { --m_counter; }
    // A copy would lower the counter a second time for a single raise.
    Quiet(const Quiet &) = delete;
    Quiet &operator=(const Quiet &) = delete;

private:
    // Held by reference, so the counter has to outlive this object.
    int &m_counter;
};

// The captions lie over the sheet: its page is what they are read against.
void paintNavy(QWidget *w, const QTabWidget *sheet) { setFixedTextColourOnSheet(w, kNavy, sheet); }

}  // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainWindow"));
    // Children without a font of their own take this one, so it is set before they are made.
    setFont(layoutFont(Face::Window, 8));
    setWindowIcon(storedIcon(QStringLiteral(":/images/volleyball.ico")));
    buildMenus();
    buildControls();
}

MainWindow::~MainWindow() = default;

// False until buildMenus has made the item.
bool MainWindow::teamRosterNamesOnSheets() const { return m_sheetNames && m_sheetNames->isChecked(); }

void MainWindow::buildMenus()
{
    // One menu entry. Name and shortcut are read at their first character, so an absent one is ""
    // and not null. A null signal makes the entry a separator.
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
            // The key named after the tab in the text is for display only; the working key is set
            // here, so the two have to be kept in step.
            if (item.shortcut[0] != '\0') {
                action->setShortcut(QKeySequence(QLatin1String(item.shortcut)));
                action->setShortcutContext(Qt::WindowShortcut);
            }
            // Connects signal to signal: choosing the item emits the window's request directly,
            // and the checked argument of triggered is dropped.
            connect(action, &QAction::triggered, this, item.signal);
        }
    };

    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("fileMenu"));
    addItems(
        file,
        {
            {"fileNew", QStringLiteral("&New Team File...\tCtrl F"), "Ctrl+F", &MainWindow::fileNewRequested},
            {"fileOpen", QStringLiteral("&Open Existing Team File ...\tCtrl O"), "Ctrl+O",
             &MainWindow::fileOpenRequested},
            {"fileSaveAs", QStringLiteral("&Save Team File As ...\tCtrl S"), "Ctrl+S",
             &MainWindow::fileSaveAsRequested},
            {"fileExport", QStringLiteral("&Export Rosters..."), "", &MainWindow::fileExportRequested},
            {"fileImportPlayers", QStringLiteral("&Import Players..."), "",
             &MainWindow::importPlayersRequested},
            {"", QString(), "", nullptr},
            {"fileExit", QStringLiteral("E&xit"), "Ctrl+Q", &MainWindow::exitRequested},
        });

    QMenu *rosterMenu = menuBar()->addMenu(QStringLiteral("&Match"));
    rosterMenu->setObjectName(QStringLiteral("rosterMenu"));
    addItems(rosterMenu, {
                             {"rosterNew", QStringLiteral("&New Match Roster\tCtrl N"), "Ctrl+N",
                              &MainWindow::newRosterRequested},
                             {"rosterEdit", QStringLiteral("Edit Match Roster\tCtrl E"), "Ctrl+E",
                              &MainWindow::editRosterRequested},
                             {"rosterCopy", QStringLiteral("Copy Match Roster\tCtrl C"), "Ctrl+C",
                              &MainWindow::copyRosterRequested},
                             {"rosterDelete", QStringLiteral("&Delete Match Roster\tCtrl D"), "Ctrl+D",
                              &MainWindow::deleteRosterRequested},
                             {"", QString(), "", nullptr},
                             {"scoringRules", QStringLiteral("Scoring &Rules..."), "",
                              &MainWindow::scoringRulesRequested},
                             {"teamRoster", QStringLiteral("&Team Roster...\tCtrl T"), "Ctrl+T",
                              &MainWindow::teamRosterRequested},
                         });

    QMenu *reports = menuBar()->addMenu(QStringLiteral("&Reports"));
    addItems(
        reports,
        {
            {"printRosterSheets", QStringLiteral("Print Match Roster"), "", &MainWindow::printRequested},
            {"reportPlayingTime", QStringLiteral("&Playing Time..."), "", &MainWindow::playingTimeRequested},
            {"reportSeasonRecord", QStringLiteral("&Season Record..."), "",
             &MainWindow::seasonRecordRequested},
        });
    // Off unless the coach asks: the sheets print as they always have.
    m_sheetNames = reports->addAction(QStringLiteral("&Numbers and Full Names on Roster Sheets"));
    m_sheetNames->setObjectName(QStringLiteral("sheetTeamRosterNames"));
    // This item has no signal. Its check mark is the setting itself, which teamRosterNamesOnSheets
    // reads when asked.
    m_sheetNames->setCheckable(true);

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("helpMenu"));
    addItems(help,
             {
                 {"", QStringLiteral("&How to Use Tavimar..."), "F1", &MainWindow::helpContentsRequested},
                 {"", QStringLiteral("&Search Tavimar Help..."), "", &MainWindow::helpSearchRequested},
                 {"", QString(), "", nullptr},
                 {"helpAbout", QStringLiteral("&About Tavimar..."), "", &MainWindow::aboutRequested},
                 {"", QString(), "", nullptr},
                 {"helpWebSite", QStringLiteral("&Go to ") + settings::webSiteName() + QStringLiteral("..."),
                  "", &MainWindow::webSiteRequested},
             });

    // Moving between the name tabs from anywhere in the window, as tabbed windows do; these
    // keys are in no menu, so the menus keep their items.
    const auto addTabMove = [this](const char *name, const char *keys, const char *pageKeys, int step) {
        auto *move = new QAction(this);
        move->setObjectName(QLatin1String(name));
        move->setShortcuts({QKeySequence(QLatin1String(keys)), QKeySequence(QLatin1String(pageKeys))});
        move->setShortcutContext(Qt::WindowShortcut);
        // A shortcut works only through a widget its action belongs to. As these actions are in no
        // menu, the window itself has to hold them.
        addAction(move);
        connect(move, &QAction::triggered, this, [this, step] { moveTab(step); });
    };
    addTabMove("nextTab", "Ctrl+Tab", "Ctrl+PgDown", 1);
    addTabMove("previousTab", "Ctrl+Shift+Tab", "Ctrl+PgUp", -1);
}

void MainWindow::moveTab(int step)
{
    // Round the sheet, from the last name tab on to "ALL"; the change is the user's own.
    const int count = nameTabs->count();
    // Adding count keeps the remainder from going negative. With 4 tabs, a step of 1 from index 3
    // gives 8 % 4 = 0, and a step of -1 from index 0 gives 3 % 4 = 3. The counter is not raised
    // here, so the change is reported like a click on a tab.
    if (count > 1)
        nameTabs->setCurrentIndex((nameTabs->currentIndex() + step + count) % count);
}

// Makes one of the four roster buttons with icon, text and tip. The button's parent is the central
// widget, so that has to be set beforehand; the caller connects the click.
QToolButton *MainWindow::makeRosterButton(const char *name, const QString &text, const QString &tip,
                                          const QString &icon)
{
    auto *button = new QToolButton(centralWidget());
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolTip(tip);
    button->setIcon(storedIcon(icon));
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFont(layoutFont(Face::Window, 6));
    button->setAutoRaise(false);
    // By default a tool button takes the focus through the Tab key only; this lets a click give it
    // too.
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// Makes the controls as children of one work area, then settles their stacking and tab order and
// finally lays them out. The event filters go in on the way, so eventFilter can be called while
// later controls do not exist yet.
void MainWindow::buildControls()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("workArea"));
    setCentralWidget(central);

    nameTabs = new QTabWidget(central);
    nameTabs->setObjectName(QStringLiteral("nameTabs"));
    // A click on a tab leaves the keyboard focus where it was; the Tab key still reaches the tabs.
    nameTabs->setFocusPolicy(Qt::TabFocus);
    {
        auto *all = new QWidget;
        all->setObjectName(QStringLiteral("ALL"));
        nameTabs->addTab(all, QStringLiteral("ALL"));
    }
    // Connected after the first page is in, because adding it changes the current tab and would
    // count as a request.
    connect(nameTabs, &QTabWidget::currentChanged, this, [this] {
        if (m_quiet == 0)
            Q_EMIT tabChangeRequested();
    });

    rosterPanel = new QFrame(central);
    rosterPanel->setObjectName(QStringLiteral("rosterPanel"));
    rosterPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    rosterPanel->setLineWidth(2);

    listTitle = new QLabel(QStringLiteral("Match Listing"), central);
    listTitle->setObjectName(QStringLiteral("listTitle"));
    listTitle->setFont(layoutFont(Face::Heading, 14, true, true));
    paintNavy(listTitle, nameTabs);

    matchListView = new QTreeView(central);
    matchListView->setObjectName(QStringLiteral("matchListView"));
    matchListView->setRootIsDecorated(false);
    matchListView->setItemsExpandable(false);
    matchListView->setUniformRowHeights(true);
    matchListView->setAllColumnsShowFocus(true);
    matchListView->setSelectionMode(QAbstractItemView::SingleSelection);
    matchListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    matchListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The order is chosen with the radio buttons, so a click on a column header must not sort.
    matchListView->setSortingEnabled(false);
    matchListView->setTextElideMode(Qt::ElideNone);
    matchListView->header()->setStretchLastSection(false);
    matchListView->header()->setSectionsMovable(false);
    // Key presses arrive at the list itself, mouse events at its viewport, so both need the
    // filter.
    matchListView->installEventFilter(this);
    matchListView->viewport()->installEventFilter(this);
    // The view does not take ownership of its delegate; the parent passed here is what deletes it.
    matchListView->setItemDelegate(new IndentDelegate(matchListView));
    nameByLabel(listTitle, matchListView);

    playerListTitle = new QLabel(QStringLiteral("Player List"), central);
    playerListTitle->setObjectName(QStringLiteral("playerListTitle"));
    playerListTitle->setFont(layoutFont(Face::Window, 11, true, true));
    paintNavy(playerListTitle, nameTabs);

    playerListView = new QListView(central);
    playerListView->setObjectName(QStringLiteral("playerListView"));
    playerListView->setUniformItemSizes(true);
    playerListView->setItemDelegate(new PlayerNumberDelegate(playerListView));  // numbers before names
    playerListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    playerListView->setSelectionMode(QAbstractItemView::SingleSelection);
    playerListView->viewport()->installEventFilter(this);
    playerListView->installEventFilter(this);
    nameByLabel(playerListTitle, playerListView);
    // Right click, the menu key, Shift+F10 or F2 on a name: rename or merge that player.
    m_renamePlayer = new QAction(QStringLiteral("&Rename or Merge Player\u2026"), playerListView);
    m_renamePlayer->setObjectName(QStringLiteral("renamePlayer"));
    m_renamePlayer->setShortcut(QKeySequence(Qt::Key_F2));
    // F2 counts only while the player list itself has the focus.
    m_renamePlayer->setShortcutContext(Qt::WidgetShortcut);
    playerListView->addAction(m_renamePlayer);
    connect(m_renamePlayer, &QAction::triggered, this, &MainWindow::requestPlayerRename);
    // With this policy the list emits the request handled by playerMenu instead of delivering a
    // context menu event to its own handler.
    playerListView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(playerListView, &QWidget::customContextMenuRequested, this, &MainWindow::playerMenu);

    totalsLabel = new QLabel(QStringLiteral("The Tavimar"), central);
    totalsLabel->setObjectName(QStringLiteral("totalsLabel"));
    totalsLabel->setFont(layoutFont(Face::Heading, 11, true));
    paintNavy(totalsLabel, nameTabs);

    listByLabel = new QLabel(QStringLiteral("List By:"), central);
    listByLabel->setObjectName(QStringLiteral("listByLabel"));
    listByLabel->setFont(layoutFont(Face::Heading, 14, true));
    paintNavy(listByLabel, nameTabs);

    orderButtons = new QWidget(central);
    orderButtons->setObjectName(QStringLiteral("orderButtons"));
    nameByLabel(listByLabel, orderButtons);
    byRosterName = new QRadioButton(QStringLiteral("Roster Name"), orderButtons);
    byRosterName->setObjectName(QStringLiteral("byRosterName"));
    byOpponent = new QRadioButton(QStringLiteral("Opponent"), orderButtons);
    byOpponent->setObjectName(QStringLiteral("byOpponent"));
    byDate = new QRadioButton(QStringLiteral("Date"), orderButtons);
    byDate->setObjectName(QStringLiteral("byDate"));
    // The group lets one order at a time be checked, even though its buttons report through one
    // signal.
    m_order = new QButtonGroup(this);
    // The buttons' ids are the orders' numbers.
    m_order->addButton(byRosterName, static_cast<int>(ListOrder::RosterName));
    m_order->addButton(byOpponent, static_cast<int>(ListOrder::Opponent));
    m_order->addButton(byDate, static_cast<int>(ListOrder::Date));
    // Checked before the signal is connected, so the starting order is not reported as a change.
    byRosterName->setChecked(true);
    // A change toggles two buttons, the old one off and the new one on; testing checked lets only
    // the second through, so one request goes out.
    connect(m_order, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked && m_quiet == 0)
            Q_EMIT orderChangeRequested(static_cast<ListOrder>(id));
    });

    newButton = makeRosterButton("newButton", QStringLiteral("New Match Roster"),
                                 QStringLiteral("Add New Match Roster"),
                                 QStringLiteral(":/images/volleyball.ico"));
    editButton = makeRosterButton("editButton", QStringLiteral("Edit Match Roster"),
                                  QStringLiteral("View/Edit Match Roster"),
                                  QStringLiteral(":/images/editroster.ICO"));
    copyButton = makeRosterButton("copyButton", QStringLiteral("Copy Match Roster"),
                                  QStringLiteral("Copy Match Roster"),
                                  QStringLiteral(":/images/copyroster.ICO"));
    deleteButton = makeRosterButton("deleteButton", QStringLiteral("Delete Roster"),
                                    QStringLiteral("Delete Match Roster"),
                                    QStringLiteral(":/images/cancel.ICO"));
    connect(newButton, &QToolButton::clicked, this, &MainWindow::newRosterRequested);
    connect(editButton, &QToolButton::clicked, this, &MainWindow::editRosterRequested);
    connect(copyButton, &QToolButton::clicked, this, &MainWindow::copyRosterRequested);
    connect(deleteButton, &QToolButton::clicked, this, &MainWindow::deleteRosterRequested);

    teamPicture = new QLabel(central);
    teamPicture->setObjectName(QStringLiteral("teamPicture"));
    teamPicture->setPixmap(storedPixmap(QStringLiteral(":/images/volleyballnet.gif")));

    // The sheet lies under everything, the panel under its group; the rest on top. The
    // "List By:" caption shares its corner with the radio group, so it goes over it.
    rosterPanel->lower();
    // Lowered after the panel, and so beneath it. In the other order the sheet would cover the
    // panel.
    nameTabs->lower();
    listByLabel->raise();

    // Each call places its second widget right after the first, so the pairs have to be given in
    // this order to form one chain.
    setTabOrder(matchListView, byRosterName);
    setTabOrder(byRosterName, newButton);
    setTabOrder(newButton, editButton);
    setTabOrder(editButton, copyButton);
    setTabOrder(copyButton, deleteButton);
    setTabOrder(deleteButton, playerListView);

    applyDefinitionLayout();
    // From here on a resize of the work area reaches eventFilter, which lays the controls out
    // again unless m_wide is set.
    central->installEventFilter(this);
}

void MainWindow::setModels(QAbstractItemModel *matches, QAbstractItemModel *players)
{
    // Setting the model gives the view its selection model, so the selection can be connected only
    // further down.
    matchListView->setModel(matches);
    playerListView->setModel(players);
    // Each format brings its own column widths (dialog units in the header's WidthRole).
    connect(matches, &QAbstractItemModel::modelReset, this, &MainWindow::applyColumnWidths);
    applyColumnWidths();
    // Like the list control, the list keeps its selected row number over a reset of its
    // table, cut back to the last row.
    connect(matches, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { m_rowBeforeReset = selectedRow(); });
    // Slots run in the order they were connected. The view connected its own in setModel, so it
    // has finished its reset before a row is chosen here.
    connect(matches, &QAbstractItemModel::modelReset, this, [this] {
        // With 5 rows now, an earlier row 7 becomes 5 and an earlier 0 becomes 1. The empty table
        // is handled apart because clamp needs its upper bound to be no less than the lower; row 0
        // then clears the selection.
        const int rows = matchListView->model()->rowCount();
        selectRow(rows == 0 ? 0 : std::clamp(m_rowBeforeReset, 1, rows));
    });
    connect(matchListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &, const QItemSelection &deselected) {
                // Rows set by selectRow end here, so rowSelected is emitted for the user's choices
                // only.
                if (m_quiet != 0)
                    return;
                // The highlighted row is the current roster, which Edit and Delete work on:
                // a Ctrl+click or Ctrl+Space that would leave no row highlighted selects
                // that row again instead.
                if (selectedRow() == 0 && !deselected.isEmpty()) {
                    // The deselected row counts from 0 and selectRow from 1. selectRow raises the
                    // counter, so this handler does not answer its own correction.
                    selectRow(deselected.indexes().constFirst().row() + 1);
                    return;
                }
                Q_EMIT rowSelected();
            });
}

void MainWindow::setListOrder(ListOrder order)
{
    const Quiet quiet(m_quiet);
    // A number without a button is ignored and the present order stays.
    if (QAbstractButton *b = m_order->button(static_cast<int>(order)))
        b->setChecked(true);
}

// Reads the checked button's id back as the order. One is checked from the start, so there is
// always an order to return.
ListOrder MainWindow::listOrder() const { return static_cast<ListOrder>(m_order->checkedId()); }

void MainWindow::focusList() { matchListView->setFocus(Qt::OtherFocusReason); }

int MainWindow::tabCount() const { return nameTabs->count(); }

void MainWindow::appendTab()
{
    // A tab added to an empty sheet becomes the current one, which would otherwise be reported.
    const Quiet quiet(m_quiet);
    // The tab widget takes over the page. The label stays empty until setTabText is called.
    nameTabs->addTab(new QWidget, QString());
}

void MainWindow::removeTab(int tab)
{
    if (tab < 1 || tab > nameTabs->count())
        return;
    // Removing the current tab moves the sheet to another one, which is not the user's doing.
    const Quiet quiet(m_quiet);
    QWidget *page = nameTabs->widget(tab - 1);
    nameTabs->removeTab(tab - 1);
    // removeTab only takes the page out of the sheet and does not delete it, so it is fetched
    // beforehand and deleted here.
    delete page;
}

// A tab label takes "&" as the mark of its shortcut letter; a roster name such as
// "Boys & Girls" is shown as typed, so its ampersands are doubled on the tab.
void MainWindow::setTabText(int tab, const QString &text)
{
    // "Boys & Girls" is stored as "Boys && Girls"; tabText undoes this, so callers deal only with
    // the name as typed. A tab out of range is ignored.
    if (tab >= 1 && tab <= nameTabs->count())
        nameTabs->setTabText(tab - 1, QString(text).replace(QLatin1Char('&'), QLatin1String("&&")));
}

QString MainWindow::tabText(int tab) const
{
    if (tab < 1 || tab > nameTabs->count())
        return {};
    return nameTabs->tabText(tab - 1).replace(QLatin1String("&&"), QLatin1String("&"));
}

// Qt reports -1 when there is no current tab, which becomes 0 here.
int MainWindow::selectedTab() const { return nameTabs->currentIndex() + 1; }

void MainWindow::selectTab(int tab)
{
    if (tab < 1 || tab > nameTabs->count())
        return;
    const Quiet quiet(m_quiet);
    nameTabs->setCurrentIndex(tab - 1);
}

// Asks for a tab change although no tab has moved. The signal is emitted later from the event loop
// and does not look at m_quiet.
void MainWindow::postTabChange()
{
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT tabChangeRequested(); }, Qt::QueuedConnection);
}

int MainWindow::selectedRow() const
{
    const QItemSelectionModel *sel = matchListView->selectionModel();
    // There is no selection model before setModels, which counts as no row selected.
    if (sel == nullptr)
        return 0;
    const QModelIndexList rows = sel->selectedRows();
    return rows.isEmpty() ? 0 : rows.first().row() + 1;
}

// Highlights a row and scrolls to it without emitting rowSelected, so a caller that needs the
// row's roster has to act on it itself. A number outside 1 to the row count clears the selection.
void MainWindow::selectRow(int row)
{
    QAbstractItemModel *model = matchListView->model();
    QItemSelectionModel *sel = matchListView->selectionModel();
    if (model == nullptr || sel == nullptr)
        return;
    const Quiet quiet(m_quiet);
    if (row < 1 || row > model->rowCount()) {
        sel->clear();
        return;
    }
    const QModelIndex index = model->index(row - 1, 0);
    // Moves the current cell and the highlight together. Moving only one of them would let the
    // arrow keys start from another row than the one highlighted.
    sel->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    matchListView->scrollTo(index);
}

void MainWindow::listReset()
{
    // The model resets itself; the columns of the new format get their widths again.
    applyColumnWidths();
    matchListView->viewport()->update();
}

// Serves the mouse and the keyboard: the keyboard passes the point (-1, -1), where no name lies,
// so the current name is taken.
void MainWindow::playerMenu(const QPoint &at)
{
    // A right click on a name picks it (the press already did); the menu key takes the
    // current one. Over no name there is nothing to rename.
    const QModelIndex clicked = playerListView->indexAt(at);
    if (clicked.isValid())
        playerListView->setCurrentIndex(clicked);
    if (!playerListView->currentIndex().isValid())
        return;
    // The menu lives only for this call. The action in it belongs to the player list, so it is not
    // deleted with the menu.
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("playerContextMenu"));
    menu.addAction(m_renamePlayer);
    // Opens at the click, or at the middle of the current name if none lies under the point. The
    // call returns once the menu is closed.
    menu.exec(playerListView->viewport()->mapToGlobal(
        clicked.isValid() ? at : playerListView->visualRect(playerListView->currentIndex()).center()));
}

void MainWindow::requestPlayerRename()
{
    const QModelIndex current = playerListView->currentIndex();
    if (!current.isValid())
        return;
    // The name is taken now and carried along by value, as the current row may have changed by the
    // time the queued call runs.
    const QString player = current.data().toString();
    // Posted, as the menu commands are: it runs once the menu is gone.
    QMetaObject::invokeMethod(
        this, [this, player] { Q_EMIT renamePlayerRequested(player); }, Qt::QueuedConnection);
}

void MainWindow::selectPlayer(const QString &name)
{
    QAbstractItemModel *model = playerListView->model();
    if (model == nullptr)
        return;
    // Looks for the whole name with its exact case and stops at the first hit.
    const QModelIndexList found = model->match(model->index(0, 0), Qt::DisplayRole, name, 1,
                                               Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (!found.isEmpty()) {
        playerListView->setCurrentIndex(found.front());
        playerListView->scrollTo(found.front());
    }
    // The list gets the focus even when the name was not found; the current player then stays as
    // it was.
    playerListView->setFocus(Qt::OtherFocusReason);
}

// Asks both lists to repaint, which fetches the visible cells from the models again; selection and
// column widths are untouched.
void MainWindow::redisplay()
{
    matchListView->viewport()->update();
    playerListView->viewport()->update();
}

void MainWindow::setWindowTitleText(const QString &title) { setWindowTitle(title); }

void MainWindow::postNewTeamFile()
{
    // Emits the same request as the menu item, but only after the caller has returned to the event
    // loop.
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT fileNewRequested(); }, Qt::QueuedConnection);
}

void MainWindow::closeForGood()
{
    // Set before close(), which delivers closeEvent within the call; otherwise that event would be
    // ignored and sent out as another exit request.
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
    // The window stays open for now. Whoever receives exitRequested decides, and closeForGood then
    // closes it.
    event->ignore();
    Q_EMIT exitRequested();
}

// Returning true ends an event here; everything else goes on to the base class at the end.
bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // There is no return here, so the work area still handles the resize itself.
    if (watched == centralWidget() && event->type() == QEvent::Resize && !m_wide)
        layOutNarrow();
    // The filter runs before all the lists are made, hence the tests for null.
    if (playerListView != nullptr && watched == playerListView) {
        // Shift+F10, and the menu key (which the window system turns into a menu request at
        // the mouse), open the menu at the current name, wherever the mouse is.
        const bool shiftF10 = event->type() == QEvent::KeyPress
                              && static_cast<QKeyEvent *>(event)->keyCombination()
                                     == QKeyCombination(Qt::ShiftModifier, Qt::Key_F10);
        // A request from the mouse is left alone and reaches playerMenu through the list's own
        // signal, with the point of the click.
        const bool fromKeyboard = event->type() == QEvent::ContextMenu
                                  && static_cast<QContextMenuEvent *>(event)->reason()
                                         == QContextMenuEvent::Keyboard;
        if (shiftF10 || fromKeyboard) {
            playerMenu(QPoint(-1, -1));
            // Passed on, the event would be handled a second time by the list.
            return true;
        }
    }
    if (playerListView != nullptr && watched == playerListView->viewport()
        && event->type() == QEvent::ToolTip) {
        // A name too long for the list's width is shown whole in a tool tip.
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = playerListView->indexAt(help->pos());
        // A name that fits gets no tip, and one still showing from another row is taken away.
        if (index.isValid() && nameIsCut(index))
            QToolTip::showText(help->globalPos(), index.data().toString(), playerListView->viewport(),
                               playerListView->visualRect(index));
        else
            QToolTip::hideText();
        return true;
    }
    if (watched == matchListView && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Keys on the number pad carry KeypadModifier and are meant to work too; with Ctrl, Shift
        // or Alt held the key goes on to the list.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            // Insert and Delete post the menu commands; they run once this event is done.
            if (key->key() == Qt::Key_Insert) {
                // Queued, because the receiver may reset the list, which should not happen while
                // the list is still in its key event.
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
    if (matchListView != nullptr && watched == matchListView->viewport()
        && event->type() == QEvent::MouseButtonDblClick) {
        // So does a double click on a row; its first press has made that row the current roster.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The click has to lie on a row, not in the empty space below, where the old row would
        // still be highlighted. The event is then passed on, unlike the keys above.
        if (mouse->button() == Qt::LeftButton && matchListView->indexAt(mouse->position().toPoint()).isValid()
            && selectedRow() > 0)
            QMetaObject::invokeMethod(
                this, [this] { Q_EMIT editRosterRequested(); }, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace tvm
