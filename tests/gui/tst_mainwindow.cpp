// The main window as the user sees it: menus, controls, and the layout chosen at start-up.
#include "support_app.h"

#include "browser/Resolution.h"
#include "ui/DialogUnits.h"

#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace tvm;
using namespace tvm::test;

// Checks the texts, fonts, places and columns of the main window against fixed values and against
// the resolution table. QtTest runs init() and cleanup() around each test function and each data
// row, so each starts with a newly started program showing one roster, and what a test does to the
// tab, the order or the window size does not reach the next. The _data functions fill the rows
// that the functions of the same name fetch.
class TestMainWindow final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void menuItems_data();
    void menuItems();
    void menuOrder();
    void texts_data();
    void texts();
    void rosterButtons_data();
    void rosterButtons();
    void wideLayoutFollowsTheTable();
    void listColumnsFollowTheFormat();

private:
    // Made in init() and dropped in cleanup(); the test functions use it without a null check.
    std::unique_ptr<Session> m_session;
};

// The session comes first because it supplies the path, and the team file is written before
// start() so that the program finds it. The date stored here from 3/5/24 is the one
// listColumnsFollowTheFormat() expects to see as 03/05/24.
void TestMainWindow::init()
{
    m_session = std::make_unique<Session>();
    QVERIFY(writeStampedTeamFile(m_session->path(QStringLiteral("team1.tvm")),
                                 {{QStringLiteral("Delta"),
                                   QStringLiteral("Owls"),
                                   storedDate(QStringLiteral("3/5/24")),
                                   QStringLiteral("3-1"),
                                   QStringLiteral("Win"),
                                   0,
                                   {QStringLiteral("Ann")}}}));
    m_session->start();
}

// QtTest calls this after a failed test too, so no window is left over for the next one.
void TestMainWindow::cleanup() { m_session.reset(); }

// The key named after the tab in a text is only a part of the label; the shortcut that works is a
// column of its own. Exit has Ctrl+Q without showing it. An empty key string makes an empty
// sequence, which matches an action without a shortcut.
void TestMainWindow::menuItems_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("shortcut");
    const auto row = [](const char *name, const char *text, const char *keys) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(text)
                            << QKeySequence(QString::fromLatin1(keys));
    };
    row("fileNew", "&New Team File...\tCtrl F", "Ctrl+F");
    row("fileOpen", "&Open Existing Team File ...\tCtrl O", "Ctrl+O");
    row("fileSaveAs", "&Save Team File As ...\tCtrl S", "Ctrl+S");
    row("fileExport", "&Export Rosters...", "");
    row("fileExit", "E&xit", "Ctrl+Q");
    row("rosterNew", "&New Match Roster\tCtrl N", "Ctrl+N");
    row("rosterEdit", "Edit Match Roster\tCtrl E", "Ctrl+E");
    row("rosterCopy", "Copy Match Roster\tCtrl C", "Ctrl+C");
    row("rosterDelete", "&Delete Match Roster\tCtrl D", "Ctrl+D");
    row("printRosterSheets", "Print Match Roster", "");
    row("teamRoster", "&Team Roster...\tCtrl T", "Ctrl+T");
    row("reportPlayingTime", "&Playing Time...", "");
    row("reportSeasonRecord", "&Season Record...", "");
    row("helpAbout", "&About Tavimar...", "");
}

void TestMainWindow::menuItems()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QKeySequence, shortcut);
    // Looked up by object name, which the data row also uses as its tag. A renamed action
    // therefore fails at the null check, under the name it used to have.
    QAction *a = m_session->window().findChild<QAction *>(name);
    QVERIFY(a != nullptr);
    QCOMPARE(a->text(), text);
    QCOMPARE(a->shortcut(), shortcut);
}

void TestMainWindow::menuOrder()
{
    // The menus and their items in order; separators as "-".
    QStringList shown;
    // Each entry of the menu bar must own a menu, since menu() is used unchecked. The part of an
    // item's text from the tab on is cut off: "&New Match Roster\tCtrl N" is listed as "&New Match
    // Roster".
    for (QAction *menuAction : m_session->window().menuBar()->actions()) {
        shown << menuAction->text();
        for (QAction *item : menuAction->menu()->actions())
            shown << (item->isSeparator() ? QStringLiteral("-")
                                          : item->text().section(QLatin1Char('\t'), 0, 0));
    }
    // The last entry takes its text from the action itself, so its place is checked here but not
    // its wording.
    QCOMPARE(shown, (QStringList{
                        QStringLiteral("&File"),
                        QStringLiteral("&New Team File..."),
                        QStringLiteral("&Open Existing Team File ..."),
                        QStringLiteral("&Save Team File As ..."),
                        QStringLiteral("&Export Rosters..."),
                        QStringLiteral("&Import Players..."),
                        QStringLiteral("-"),
                        QStringLiteral("E&xit"),
                        QStringLiteral("&Match"),
                        QStringLiteral("&New Match Roster"),
                        QStringLiteral("Edit Match Roster"),
                        QStringLiteral("Copy Match Roster"),
                        QStringLiteral("&Delete Match Roster"),
                        QStringLiteral("-"),
                        QStringLiteral("Scoring &Rules..."),
                        QStringLiteral("&Team Roster..."),
                        QStringLiteral("&Reports"),
                        QStringLiteral("Print Match Roster"),
                        QStringLiteral("&Playing Time..."),
                        QStringLiteral("&Season Record..."),
                        QStringLiteral("&Numbers and Full Names on Roster Sheets"),
                        QStringLiteral("&Help"),
                        QStringLiteral("&How to Use Tavimar..."),
                        QStringLiteral("&Search Tavimar Help..."),
                        QStringLiteral("-"),
                        QStringLiteral("&About Tavimar..."),
                        QStringLiteral("-"),
                        m_session->action("helpWebSite")->text(),
                    }));
}

// A false in the navy column means that the colour is not checked, whereas a false for bold or
// italic demands a font without it.
void TestMainWindow::texts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("navy");
    const auto row = [](const char *name, const char *text, const char *family, int points, bool bold,
                        bool italic, bool navy) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(text)
                            << QString::fromLatin1(family) << points << bold << italic << navy;
    };
    row("listTitle", "Match Listing", "Arial", 14, true, true, true);
    row("playerListTitle", "Player List", "MS Sans Serif", 11, true, true, true);
    // The wide layout sets the title to 19 points (the test's screen holds the wide layout).
    row("totalsLabel", "The Tavimar", "Arial", 19, true, false, true);
    row("listByLabel", "List By:", "Arial", 14, true, false, true);
    row("byRosterName", "Roster Name", "MS Sans Serif", 8, false, false, false);
    row("byOpponent", "Opponent", "MS Sans Serif", 8, false, false, false);
    row("byDate", "Date", "MS Sans Serif", 8, false, false, false);
}

void TestMainWindow::texts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, family);
    QFETCH(int, points);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, navy);
    // The name must belong to a label or a button: whatever is not a QLabel is cast to
    // QAbstractButton and used without a null check.
    QWidget *w = m_session->window().findChild<QWidget *>(name);
    QVERIFY(w != nullptr);
    if (auto *label = qobject_cast<QLabel *>(w))
        QCOMPARE(label->text(), text);
    else
        QCOMPARE(qobject_cast<QAbstractButton *>(w)->text(), text);
    // family() returns the family asked for, not the one the system put in its place, so the check
    // holds on a machine without these fonts. A font sized in pixels would give -1 as its point
    // size and fail the next check.
    QCOMPARE(w->font().family(), family);
    QCOMPARE(w->font().pointSizeF(), double(points));
    QCOMPARE(w->font().bold(), bold);
    QCOMPARE(w->font().italic(), italic);
    if (navy)
        QCOMPARE(w->palette().color(QPalette::WindowText), QColor(0x00, 0x00, 0x80));
    QVERIFY(w->isVisible());
    // Natural size: the whole text fits.
    QVERIFY(w->width() >= QFontMetrics(w->font()).horizontalAdvance(text));
}

// The text under the delete button is shorter than its tool tip: "Delete Roster" against "Delete
// Match Roster".
void TestMainWindow::rosterButtons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tip");
    QTest::newRow("newButton") << QStringLiteral("newButton") << QStringLiteral("New Match Roster")
                               << QStringLiteral("Add New Match Roster");
    QTest::newRow("editButton") << QStringLiteral("editButton") << QStringLiteral("Edit Match Roster")
                                << QStringLiteral("View/Edit Match Roster");
    QTest::newRow("copyButton") << QStringLiteral("copyButton") << QStringLiteral("Copy Match Roster")
                                << QStringLiteral("Copy Match Roster");
    QTest::newRow("deleteButton") << QStringLiteral("deleteButton") << QStringLiteral("Delete Roster")
                                  << QStringLiteral("Delete Match Roster");
}

void TestMainWindow::rosterButtons()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, tip);
    auto *b = m_session->window().findChild<QToolButton *>(name);
    QVERIFY(b != nullptr);
    QCOMPARE(b->text(), text);
    QCOMPARE(b->toolTip(), tip);
    QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QVERIFY(!b->icon().isNull());
    QCOMPARE(b->font().pointSizeF(), 6.0);
    QCOMPARE(b->font().family(), QStringLiteral("MS Sans Serif"));
    // The units come from the window's font, not from the button's own 6-point font, which would
    // make the expected size too small. Width and height are converted separately, so 50 by 50
    // units need not be square in pixels.
    const DialogUnits du(m_session->window().font());
    QCOMPARE(b->size(), QSize(du.x(50), du.y(50)));
}

// Compares the wide layout with the resolution table and with a few fixed places, then selects
// another tab and shrinks the window to see that the controls stay shown and where they were.
void TestMainWindow::wideLayoutFollowsTheTable()
{
    MainWindow &w = m_session->window();
    QVERIFY(w.isMaximized());
    QVERIFY(w.widthInUnits() > 429);
    QVERIFY(w.wideLayout());
    QVERIFY(!w.windowIcon().isNull());

    const DialogUnits du(w.font());
    QWidget *central = w.centralWidget();
    // Gives a control's rectangle in the coordinates of the central widget, whichever widget is
    // its direct parent. A name that is not found gives an empty QRect, which is invalid and so
    // fails the isValid() check in the loop below.
    const auto at = [central](const char *name) {
        QWidget *c = central->findChild<QWidget *>(QLatin1String(name));
        return c ? QRect(c->mapTo(central, QPoint(0, 0)), c->size()) : QRect();
    };
    // Every coordinate the table names, as the table says, in the window's dialog units.
    for (const ResolutionEntry &e : resolutionTable()) {
        const QRect r = at(e.control);
        QVERIFY2(r.isValid(), e.control);
        switch (e.coordinate) {
        case ResolutionEntry::Coordinate::X:
            QCOMPARE(r.x(), du.x(e.value()));
            break;
        case ResolutionEntry::Coordinate::Y:
            QCOMPARE(r.y(), du.y(e.value()));
            break;
        case ResolutionEntry::Coordinate::Width:
            QCOMPARE(r.width(), du.x(e.value()));
            break;
        case ResolutionEntry::Coordinate::Height:
            QCOMPARE(r.height(), du.y(e.value()));
            break;
        }
    }
    // Written out in numbers, unlike the loop above, which takes its values from the table and
    // would follow a wrong entry there.
    QCOMPARE(at("matchListView"), du.rect(13, 62, 345, 279));
    QCOMPARE(misplacedControls(w), QStringList());
    QCOMPARE(at("deleteButton"), QRect(du.x(399), du.y(240), du.x(50), du.y(50)));

    // The controls lie over the sheet, whatever tab is selected, and above the panel.
    auto *sheet = central->findChild<QTabWidget *>(QStringLiteral("nameTabs"));
    // Qt draws sibling widgets in the order of the children list, so the first child lies beneath
    // the others. Were the sheet any later in the list, it would cover the controls created before
    // it.
    QCOMPARE(central->children().indexOf(sheet), 0);
    QCOMPARE(sheet->widget(0)->objectName(), QStringLiteral("ALL"));
    // Leaves the ALL page. Controls placed on that page would be hidden with it; those lying over
    // the sheet stay visible.
    sheet->setCurrentIndex(1);
    for (const char *name :
         {"matchListView", "playerListView", "newButton", "byDate", "teamPicture", "totalsLabel"})
        QVERIFY2(central->findChild<QWidget *>(QLatin1String(name))->isVisible(), name);

    // A later resize does not lay the window out again.
    const QRect list = at("matchListView");
    w.showNormal();
    // The events are processed before the place is read again. Otherwise the comparison could pass
    // merely because the resize had not been handled yet.
    w.resize(500, 400);
    QCoreApplication::processEvents();
    QCOMPARE(at("matchListView"), list);
    QVERIFY(w.wideLayout());
}

// The widths are in dialog units and each is converted on its own, so the expected pixels are
// rounded column by column, not as a sum.
void TestMainWindow::listColumnsFollowTheFormat()
{
    QTreeView *list = m_session->list();
    const DialogUnits du(m_session->window().font());
    const QStringList heads{QStringLiteral("Roster"), QStringLiteral("Score"), QStringLiteral("Date"),
                            QStringLiteral("Opponent"), QStringLiteral("Win/Loss")};
    const int widths[] = {85, 50, 50, 90, 45};
    QCOMPARE(list->model()->columnCount(), 5);
    for (int c = 0; c < 5; ++c) {
        QCOMPARE(list->model()->headerData(c, Qt::Horizontal).toString(), heads[c]);
        QCOMPARE(list->columnWidth(c), du.x(widths[c]));
    }
    QVERIFY(list->uniformRowHeights());
    QCOMPARE(m_session->column(2), QStringList{QStringLiteral("03/05/24")});

    // The date order brings its own widths.
    QTest::mouseClick(m_session->window().findChild<QRadioButton *>(QStringLiteral("byDate")),
                      Qt::LeftButton);
    // Against the roster order, columns 0 and 2 exchange their widths, 85 and 50, and the others
    // keep theirs. The total stays at 320 units, so the list needs no more room in one order than
    // in the other.
    const int dateWidths[] = {50, 50, 85, 90, 45};
    for (int c = 0; c < 5; ++c)
        QCOMPARE(list->columnWidth(c), du.x(dateWidths[c]));
}

TVM_GUI_TEST_MAIN(TestMainWindow, 1600, 1000)
#include "tst_mainwindow.moc"
