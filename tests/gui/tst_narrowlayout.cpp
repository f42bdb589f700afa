// The main window on a screen that does not hold the wide layout (1024 x 768).
#include "support_app.h"

#include "browser/Resolution.h"
#include "ui/DialogUnits.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>

using namespace tvm;
using namespace tvm::test;

namespace {

// Enough rosters that the match list needs its vertical scroll bar, which takes its width
// from the columns' room.
std::vector<RosterContents> manyRosters(int count)
{
    // The day runs from 1 to 28 and starts again, so it is valid for any count: roster 27 gets
    // 3/28/24 and roster 28 gets 3/1/24. The number in the name keeps the rosters apart.
    std::vector<RosterContents> rosters;
    rosters.reserve(count);
    for (int i = 0; i < count; ++i)
        rosters.push_back({QStringLiteral("Junior Varsity Boys %1").arg(i),
                           QStringLiteral("St. Bartholomew Preparatory Wildcats"),
                           storedDate(QStringLiteral("3/%1/24").arg(1 + i % 28)),
                           QStringLiteral("3-1"),
                           QStringLiteral("Win"),
                           0,
                           {}});
    return rosters;
}

// The failures of the match list to show all its columns without sideways scrolling.
QStringList hiddenColumns(QTreeView *list)
{
    // An empty result means that all columns are in sight. With columns of 420 px in a viewport of
    // 400 px, the result holds the two sizes, the heading of each column that ends beyond 400, and
    // a note if the list can scroll sideways.
    QStringList bad;
    const int room = list->viewport()->width();
    if (list->header()->length() > room)
        bad << QStringLiteral("columns %1 px in a viewport of %2 px").arg(list->header()->length()).arg(room);
    for (int c = 0; c < list->model()->columnCount(); ++c) {
        // The position is relative to the viewport, so the end can be compared directly with the
        // room. The room already excludes a visible vertical scroll bar.
        const int end = list->columnViewportPosition(c) + list->columnWidth(c);
        if (list->isColumnHidden(c) || list->columnWidth(c) <= 0 || end > room)
            bad << list->model()->headerData(c, Qt::Horizontal).toString();
    }
    if (list->horizontalScrollBar()->maximum() != 0)
        bad << QStringLiteral("horizontal scrolling");
    return bad;
}

}  // namespace

// Runs the program on a screen too small for the wide layout and checks that the window's own
// layout stays usable: controls in place, columns in sight, long names readable, and the sheet
// following a resize. Each test makes its own Session, because the rosters it needs differ and
// must be in the file before start().
class TestNarrowLayout final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyControlUsable();
    void matchListShowsEveryColumn();
    void playerNamesShownWhole_data();
    void playerNamesShownWhole();
    void layoutFollowsTheWindowSize_data();
    void layoutFollowsTheWindowSize();
};

void TestNarrowLayout::everyControlUsable()
{
    Session s;
    QVERIFY(writeStampedTeamFile(s.path(QStringLiteral("team1.tvm")), {{QStringLiteral("Delta"),
                                                                        QStringLiteral("Owls"),
                                                                        storedDate(QStringLiteral("3/5/24")),
                                                                        QStringLiteral("3-1"),
                                                                        QStringLiteral("Win"),
                                                                        0,
                                                                        {QStringLiteral("Ann")}}}));
    s.start();
    MainWindow &w = s.window();
    QVERIFY(w.isMaximized());
    // Wider than the design, but too small for the wide layout: the window keeps its own.
    QVERIFY(needsResolution(w.widthInUnits()));
    QVERIFY(!w.wideLayoutFits());
    QVERIFY(!w.wideLayout());
    // The wide layout would have set this title to 19 points.
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("totalsLabel"))->font().pointSizeF(), 11.0);

    QCOMPARE(misplacedControls(w), QStringList());
    const DialogUnits du(w.font());
    for (const char *name : {"newButton", "editButton", "copyButton", "deleteButton"})
        QCOMPARE(w.findChild<QToolButton *>(QLatin1String(name))->size(), QSize(du.x(50), du.y(50)));

    // The sheet covers the working area, not a corner of it.
    QWidget *central = w.centralWidget();
    // The sheet may fall short of the working area by 8 units in width and 10 in height, which
    // leaves room for its margins.
    const QRect sheet = s.sheet()->geometry();
    QVERIFY2(sheet.width() >= central->width() - du.x(8) && sheet.height() >= central->height() - du.y(10),
             qPrintable(QStringLiteral("sheet %1 x %2 in %3 x %4")
                            .arg(sheet.width())
                            .arg(sheet.height())
                            .arg(central->width())
                            .arg(central->height())));

    // The buttons work from where they are.
    s.modals.expect(QStringLiteral("Add Roster"),
                    [](QWidget *form) { clickButton(form, QStringLiteral("cancelButton")); });
    auto *newButton = w.findChild<QToolButton *>(QStringLiteral("newButton"));
    // The form's handler is registered before the click, as it has to be there when the form
    // opens. done() is checked without waiting, so the form must have been answered by the time
    // the click returns. Cancel leaves the single roster in the list.
    QTest::mouseClick(newButton, Qt::LeftButton);
    QVERIFY(s.modals.done());
    QCOMPARE(s.list()->model()->rowCount(), 1);
}

void TestNarrowLayout::matchListShowsEveryColumn()
{
    Session s;
    QVERIFY(writeStampedTeamFile(s.path(QStringLiteral("team1.tvm")), manyRosters(80)));
    s.start();
    MainWindow &w = s.window();
    QVERIFY(!w.wideLayout());
    QTreeView *list = s.list();
    QCOMPARE(list->model()->columnCount(), 5);
    // Waits for the scroll bar before measuring. Until it is shown the viewport is wider, and
    // columns that later run out of room would still pass.
    QTRY_VERIFY(list->verticalScrollBar()->isVisible());
    QCOMPARE(hiddenColumns(list), QStringList());

    // Each order brings its own column widths; the list still holds them all.
    const std::pair<const char *, int> orders[] = {{"byDate", 3}, {"byOpponent", 2}, {"byRosterName", 1}};
    // The order by roster name comes last, so its button is clicked while another order is in
    // force and the click makes a real change. The number beside each button is the ListOrder
    // value it must select.
    for (const auto &[button, order] : orders) {
        QTest::mouseClick(w.findChild<QRadioButton *>(QLatin1String(button)), Qt::LeftButton);
        QCOMPARE(w.listOrder(), static_cast<ListOrder>(order));
        QCoreApplication::processEvents();
        const QStringList bad = hiddenColumns(list);
        QVERIFY2(bad.isEmpty(),
                 qPrintable(QLatin1String(button) + QStringLiteral(": ") + bad.join(QStringLiteral(", "))));
    }
    QCOMPARE(misplacedControls(w), QStringList());
}

// Each name has exactly 20 characters, which the test verifies, so the rows differ in the width of
// the letters alone. The capitals and the row of W may be cut short in the list if the tool tip
// gives them in full.
void TestNarrowLayout::playerNamesShownWhole_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fitsWhole");  // false: whole in the list or in its tool tip
    QTest::newRow("twenty characters") << QStringLiteral("Audrey Johnston-Wild") << true;
    QTest::newRow("twenty capitals") << QStringLiteral("MARGUERITE DELACROIX") << false;
    QTest::newRow("twenty widest letters") << QStringLiteral("WWWWWWWWWWWWWWWWWWWW") << false;
}

void TestNarrowLayout::playerNamesShownWhole()
{
    QFETCH(QString, name);
    QFETCH(bool, fitsWhole);
    QCOMPARE(name.size(), 20);
    Session s;
    QVERIFY(writeStampedTeamFile(s.path(QStringLiteral("team1.tvm")), {{QStringLiteral("Delta"),
                                                                        QStringLiteral("Owls"),
                                                                        storedDate(QStringLiteral("3/5/24")),
                                                                        QStringLiteral("3-1"),
                                                                        QStringLiteral("Win"),
                                                                        0,
                                                                        {name}},
                                                                       {QStringLiteral("Delta"),
                                                                        QStringLiteral("Hawks"),
                                                                        storedDate(QStringLiteral("3/6/24")),
                                                                        QStringLiteral("3-0"),
                                                                        QStringLiteral("Win"),
                                                                        0,
                                                                        {QStringLiteral("Bo Li")}}}));
    s.start();
    auto *players = s.window().findChild<QListView *>(QStringLiteral("playerListView"));
    QCOMPARE(players->model()->rowCount(), 2);

    // What row shows of its name: the text as the list draws it in the part of the row the
    // viewport shows (inside the delegate's focus-frame margins), and the tool tip it gives.
    struct Shown
    {
        // The tip is empty when none appeared.
        QString text, tip;
    };
    // Works out what a user could read in a row. The cell is cut to the viewport, then a margin is
    // taken off both sides: with a margin of 3 px, a cell of 120 px leaves 114 px for the text.
    // elidedText() shortens the name to that width in the list's own elide mode.
    const auto shown = [players](int row) {
        const QModelIndex index = players->model()->index(row, 0);
        const QRect cell = players->visualRect(index).intersected(players->viewport()->rect());
        const int margin = players->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, players) + 1;
        // The help event is sent straight to the viewport, where an item view handles tool tips,
        // so no hovering or waiting is needed and the tip can be read right after.
        QHelpEvent help(QEvent::ToolTip, cell.center(), players->viewport()->mapToGlobal(cell.center()));
        QCoreApplication::sendEvent(players->viewport(), &help);
        Shown out{players->fontMetrics().elidedText(index.data().toString(), players->textElideMode(),
                                                    cell.width() - 2 * margin),
                  QToolTip::isVisible() ? QToolTip::text() : QString()};
        // The tip may take a moment to vanish, so the caller waits until none is visible before
        // asking for the other row. Otherwise this tip would be taken for that row's.
        QToolTip::hideText();
        return out;
    };

    // The list is expected in the order of the names: "Audrey Johnston-Wild" comes before "Bo Li"
    // and is in row 0, the other two names come after it and are in row 1. 1 - row is then the row
    // of the short name.
    const int row = name < QStringLiteral("Bo Li") ? 0 : 1;
    const Shown long_ = shown(row);
    QVERIFY2(long_.text == name || long_.tip == name,
             qPrintable(QStringLiteral("shown \"%1\", tip \"%2\"").arg(long_.text, long_.tip)));
    if (fitsWhole)
        QCOMPARE(long_.text, name);
    // A short name is shown whole and needs no tip.
    QTRY_VERIFY(!QToolTip::isVisible());
    const Shown short_ = shown(1 - row);
    QCOMPARE(short_.text, QStringLiteral("Bo Li"));
    QCOMPARE(short_.tip, QString());
}

// At 700 pixels the columns are not required to fit, so a false skips that check and does not
// demand that they overflow.
void TestNarrowLayout::layoutFollowsTheWindowSize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("columnsFit");
    QTest::newRow("smaller than the screen") << QSize(960, 640) << true;
    QTest::newRow("not wider than the design") << QSize(700, 520) << false;
}

void TestNarrowLayout::layoutFollowsTheWindowSize()
{
    QFETCH(QSize, size);
    QFETCH(bool, columnsFit);
    Session s;
    QVERIFY(writeStampedTeamFile(s.path(QStringLiteral("team1.tvm")), manyRosters(5)));
    s.start();
    MainWindow &w = s.window();
    // The program starts maximized, so the window is first put back to normal. The size is then
    // waited for, since the window system may apply it later, and the events are processed so that
    // the layout has followed.
    w.showNormal();
    w.resize(size);
    QTRY_COMPARE(w.size(), size);
    QCoreApplication::processEvents();

    QVERIFY(!w.wideLayout());
    QCOMPARE(misplacedControls(w), QStringList());
    const DialogUnits du(w.font());
    QWidget *central = w.centralWidget();
    // QRect::right() is the last pixel inside, hence the 1: in a width of 700 px with 3 units
    // making 6 px, the sheet must end at pixel 693.
    QCOMPARE(s.sheet()->geometry().right(), central->width() - 1 - du.x(3));
    if (columnsFit)
        QCOMPARE(hiddenColumns(s.list()), QStringList());

    // The player list keeps the room of a 12-character name at the least.
    auto *players = w.findChild<QListView *>(QStringLiteral("playerListView"));
    // A dialog unit is a quarter of the average character width, so 12 characters take 4 * 12 = 48
    // units.
    QVERIFY(players->viewport()->width() >= du.x(4 * 12));
}

// On this screen the window is wider than its design but cannot hold the wide layout, which
// everyControlUsable() relies on.
TVM_GUI_TEST_MAIN(TestNarrowLayout, 1024, 768)
#include "tst_narrowlayout.moc"
