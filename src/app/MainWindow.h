#pragma once

#include "browser/BrowserView.h"
#include "browser/ListEntry.h"

#include <QMainWindow>
#include <QRect>

#include <utility>
#include <vector>

class QAbstractItemModel;
class QAbstractItemView;
class QModelIndex;
class QAction;
class QButtonGroup;
class QFrame;
class QLabel;
class QListView;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QTreeView;

namespace tvm {

class DialogUnits;

// The main window: menus, the sheet of roster-name tabs, the match list, the order choice,
// the roster buttons and the player list. It only shows things and reports what the user
// did through its signals; the flows behind them live in Program.
class MainWindow final : public QMainWindow, public BrowserView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    void setModels(QAbstractItemModel *matches, QAbstractItemModel *players);
    // Reports > Numbers and Full Names on Roster Sheets is checked.
    bool teamRosterNamesOnSheets() const;

    // The window's width in dialog units of its font (the wide layout's test reads this).
    double widthInUnits() const;
    // The wide layout, for a window wider than 429 units. Runs once; no resize undoes it.
    void applyResolution();
    // Whether the window's working area holds the whole of the wide layout.
    bool wideLayoutFits() const;
    bool wideLayout() const { return m_wide; }

    void setListOrder(ListOrder order);  // checks the radio button without reporting a change
    ListOrder listOrder() const;
    void focusList();                        // focus to the list, selection unchanged
    void selectPlayer(const QString &name);  // the player list's row of name, focused
    void closeForGood();                     // the end of the run: the close is no longer a request

    // BrowserView
    int tabCount() const override;
    void appendTab() override;
    void removeTab(int tab) override;
    void setTabText(int tab, const QString &text) override;
    QString tabText(int tab) const override;
    int selectedTab() const override;
    void selectTab(int tab) override;
    void postTabChange() override;
    int selectedRow() const override;
    void selectRow(int row) override;
    void listReset() override;
    void redisplay() override;
    void setWindowTitleText(const QString &title) override;
    void postNewTeamFile() override;

Q_SIGNALS:
    void fileNewRequested();
    void fileOpenRequested();
    void fileSaveAsRequested();
    void fileExportRequested();
    void importPlayersRequested();
    void exitRequested();
    void newRosterRequested();
    void editRosterRequested();
    void copyRosterRequested();
    void deleteRosterRequested();
    void scoringRulesRequested();
    void printRequested();
    void playingTimeRequested();
    void seasonRecordRequested();
    void teamRosterRequested();
    void helpContentsRequested();
    void helpSearchRequested();
    void aboutRequested();
    void webSiteRequested();
    void tabChangeRequested();  // the user (or a posted event) selected another tab
    void rowSelected();         // the user selected another row of the match list
    void orderChangeRequested(ListOrder order);
    void renamePlayerRequested(const QString &player);  // the player list's "Rename or Merge Player…"

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void moveTab(int step);  // the next (1) or previous (-1) tab, round the sheet
    void buildControls();
    QToolButton *makeRosterButton(const char *name, const QString &text, const QString &tip,
                                  const QString &icon);
    std::vector<std::pair<QWidget *, QRect>> resolutionRects() const;
    void applyDefinitionLayout();
    void layOutNarrow();
    int listWidthFor(QAbstractItemView *view, int contentWidth) const;
    bool nameIsCut(const QModelIndex &index) const;
    void applyColumnWidths();
    void fitRadioGroup();
    void fitPicture(int roomWidth, int roomHeight);
    void playerMenu(const QPoint &at);
    void requestPlayerRename();

    QTabWidget *nameTabs = nullptr;
    QLabel *listTitle = nullptr;
    QTreeView *matchListView = nullptr;
    QFrame *rosterPanel = nullptr;
    QLabel *playerListTitle = nullptr;
    QListView *playerListView = nullptr;
    QAction *m_sheetNames = nullptr;  // Reports > Numbers and Full Names on Roster Sheets
    QLabel *totalsLabel = nullptr;
    QLabel *listByLabel = nullptr;
    QWidget *orderButtons = nullptr;
    QRadioButton *byRosterName = nullptr;
    QRadioButton *byOpponent = nullptr;
    QRadioButton *byDate = nullptr;
    QButtonGroup *m_order = nullptr;
    QToolButton *newButton = nullptr;
    QToolButton *editButton = nullptr;
    QToolButton *copyButton = nullptr;
    QToolButton *deleteButton = nullptr;
    QLabel *teamPicture = nullptr;
    QAction *m_renamePlayer = nullptr;

    int m_rowBeforeReset = 0;
    int m_quiet = 0;  // > 0 while the program itself changes tabs or rows
    bool m_wide = false;
    bool m_mayClose = false;
};

}  // namespace tvm
