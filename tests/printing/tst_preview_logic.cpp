// The preview's paging, grid layout, zoom scale and texts, without a window.

#include "printing/PreviewLogic.h"

#include <QStringList>
#include <QtTest>

using tvm::PreviewLogic;

namespace {

// The window runs changeDisplay() after every change; a window of 800 × 600 units is enough
// for every grid here.
void display(PreviewLogic &logic) { logic.changeDisplay(800, 600, 780.0); }

// Runs a script of user actions, each followed by changeDisplay():
// N = Next, positionGrid = Previous, J<n> = page box set to n, Z<i> = click on thumbnail i,
// C = click on the zoomed page, M<k> = zoom pop-up answer k (1..7).
void run(PreviewLogic &logic, const QString &script)
{
    // An empty script gives no steps, because empty parts are dropped, so the row "2x2 opens on
    // 1-4" checks the state left by open(), the grid and one changeDisplay().
    const QStringList steps = script.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &step : steps) {
        // For a bare letter such as "N" the rest of the step is empty and toLong() gives 0, which
        // those branches ignore; "J10" gives 10.
        const long arg = step.mid(1).toLong();
        switch (step.at(0).toLatin1()) {
        case 'N':
            logic.next();
            break;
        case 'P':
            logic.previous();
            break;
        case 'J':
            logic.setCurrentPage(arg);
            break;
        case 'Z':
            logic.clickThumbnail(arg);
            break;
        case 'C':
            logic.clickZoom();
            break;
        case 'M':
            logic.popupChoice(int(arg));
            break;
        default:
            // QFAIL returns from run() alone: the failure is recorded against the current row, but
            // paging() still goes on to its own checks.
            QFAIL(qPrintable(QStringLiteral("bad step ") + step));
        }
        // The thumbnail count follows a change of grid or mode here and not in the setter, so a
        // step left without this call would leave shownThumbnails() counting the cells of the
        // former layout.
        display(logic);
    }
}

// Counts the grid cells that hold a page. With 10 pages in a 2 x 2 grid starting at page 9 there
// are 4 cells but 2 shown; in zoom mode thumbnailCount is 0 and so is the result.
long shownThumbnails(const PreviewLogic &logic)
{
    long shown = 0;
    for (long i = 0; i < logic.thumbnailCount; ++i)
        shown += logic.thumbnailShown(i) ? 1 : 0;
    return shown;
}

// The seven flags stand for one choice, so the sum must be 1: a sum of 0 means no mode is chosen,
// and 2 or more means an old flag was not cleared.
int flagsSet(const PreviewLogic &l)
{
    return int(l.noZoom) + int(l.zoomPageWidth) + int(l.zoom50) + int(l.zoom75) + int(l.zoom100)
           + int(l.zoom200) + int(l.zoom300);
}

}  // namespace

// Checks the preview's state object by calling it directly and running changeDisplay() by hand, as
// the window would. Qt Test runs the private slots in the order declared, and a slot with a
// partner named _data runs once for each row of that partner. Each test builds its own
// PreviewLogic, so no state passes from one row or test to the next.
class TestPreviewLogic : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paging_data();
    void paging();
    void controlsRebuiltOnlyWhenGridChanges();
    void positionThumbnails_data();
    void positionThumbnails();
    void zoomRatio_data();
    void zoomRatio();
    void popupText_data();
    void popupText();
    void popupAnswersMatchTheirItems();
    void valuesPulledIntoRange();
    void unreadableFirstPageDividesByNothing();
};

// The first four columns are the input that paging() fetches, the other five the state expected
// after the script. The columns are declared as long, so the numbers need their L suffix: Qt Test
// stops on a value whose type differs from its column.
void TestPreviewLogic::paging_data()
{
    QTest::addColumn<long>("pages");
    QTest::addColumn<long>("across");
    QTest::addColumn<long>("down");
    QTest::addColumn<QString>("script");
    QTest::addColumn<long>("page");
    QTest::addColumn<QString>("indicator");
    QTest::addColumn<long>("shown");
    QTest::addColumn<bool>("next");
    QTest::addColumn<bool>("previous");

    QTest::newRow("2x2 opens on 1-4")
        << 10L << 2L << 2L << "" << 1L << "Pages 1-4 of 10" << 4L << true << false;
    QTest::newRow("2x2 next") << 10L << 2L << 2L << "N" << 5L << "Pages 5-8 of 10" << 4L << true << true;
    // Two steps of 4 lead from page 1 to 5 and 9. Pages 9 and 10 are left for 4 cells, so 2 are
    // shown and Next goes off.
    QTest::newRow("2x2 last two hidden")
        << 10L << 2L << 2L << "N N" << 9L << "Pages 9-10 of 10" << 2L << false << true;
    // A third Next would start at 9 + 4 = 13, past page 10, so the grid must stay at 9 and not
    // slide to another start.
    QTest::newRow("2x2 next stops") << 10L << 2L << 2L << "N N N" << 9L << "Pages 9-10 of 10" << 2L << false
                                    << true;
    QTest::newRow("2x2 previous from 9")
        << 10L << 2L << 2L << "N N P" << 5L << "Pages 5-8 of 10" << 4L << true << true;
    // A grid may start on any page, not just 1, 5 or 9. Going back from 2 by 4 would give -2,
    // which is pulled up to page 1.
    QTest::newRow("2x2 previous from 2")
        << 10L << 2L << 2L << "J2 P" << 1L << "Pages 1-4 of 10" << 4L << true << false;
    // A single page left in a larger grid takes the singular wording, "Page 10 of 10" and not
    // "Pages 10-10".
    QTest::newRow("2x2 on the last page")
        << 10L << 2L << 2L << "J10" << 10L << "Page 10 of 10" << 1L << false << true;
    QTest::newRow("3x1 next to the last")
        << 4L << 3L << 1L << "N" << 4L << "Page 4 of 4" << 1L << false << true;
    QTest::newRow("1x1 page 3") << 10L << 1L << 1L << "J3" << 3L << "Page 3 of 10" << 1L << true << true;
    QTest::newRow("1x1 next to the end")
        << 3L << 1L << 1L << "N N N" << 3L << "Page 3 of 3" << 1L << false << true;
    // Six cells for three pages: the range ends at the page count, three cells stay hidden, and
    // paging is off in both directions.
    QTest::newRow("grid larger than report")
        << 3L << 2L << 3L << "" << 1L << "Pages 1-3 of 3" << 3L << false << false;
    // A click on thumbnail i zooms page currentPage + i to page width; a click on the zoomed
    // page returns to the grid starting there.
    QTest::newRow("click 3rd thumbnail at 5")
        << 10L << 2L << 2L << "N Z2" << 7L << "Page 7 of 10" << 0L << true << true;
    // The grid now starts at 7 and not at 5, where it was before the zoom. 7 + 4 = 11 is past the
    // end, so Next goes off, although it was on for the zoomed page 7.
    QTest::newRow("and back to the grid")
        << 10L << 2L << 2L << "N Z2 C" << 7L << "Pages 7-10 of 10" << 4L << false << true;
    // In zoom mode paging goes one page at a time and stops at both ends.
    QTest::newRow("zoom next") << 10L << 2L << 2L << "M5 N" << 2L << "Page 2 of 10" << 0L << true << true;
    // From page 9 the first Next reaches 10 and the other two must leave it there. The 2 x 2 grid
    // must not count here, or the step would be 4.
    QTest::newRow("zoom next stops at last")
        << 10L << 2L << 2L << "M5 J9 N N N" << 10L << "Page 10 of 10" << 0L << false << true;
    QTest::newRow("zoom previous stops at 1")
        << 10L << 2L << 2L << "M6 J3 P P P" << 1L << "Page 1 of 10" << 0L << true << false;
}

void TestPreviewLogic::paging()
{
    QFETCH(long, pages);
    QFETCH(long, across);
    QFETCH(long, down);
    QFETCH(QString, script);

    PreviewLogic logic;
    logic.open(pages, 400, 520);
    // The grid goes in before the first changeDisplay(), so the controls are laid out for the
    // row's own grid when the script starts.
    logic.setGridFromToolbar(across, down);
    display(logic);
    run(logic, script);

    QTEST(logic.currentPage, "page");
    QTEST(logic.pageIndicator(), "indicator");
    QTEST(shownThumbnails(logic), "shown");
    QTEST(logic.nextEnabled(), "next");
    QTEST(logic.previousEnabled(), "previous");
    // Whatever the script did, by thumbnail, page click or menu answer, one mode flag must be left
    // standing.
    QCOMPARE(flagsSet(logic), 1);
}

void TestPreviewLogic::controlsRebuiltOnlyWhenGridChanges()
{
    PreviewLogic logic;
    logic.open(10, 400, 520);

    // A new object shows a 1 x 1 grid, so the first plan creates one thumbnail and has nothing to
    // destroy.
    auto plan = logic.changeDisplay(800, 600, 780);
    QCOMPARE(plan.createThumbnails, 1L);
    QVERIFY(!plan.destroyThumbnails);

    plan = logic.changeDisplay(700, 500, 680);  // a resize only moves them
    QCOMPARE(plan.createThumbnails, 0L);
    QVERIFY(!plan.destroyThumbnails);

    logic.setGridFromToolbar(2, 3);
    plan = logic.changeDisplay(700, 500, 680);
    // One plan can hold both orders: the single old thumbnail goes and 2 x 3 = 6 new ones come.
    QVERIFY(plan.destroyThumbnails);
    QCOMPARE(plan.createThumbnails, 6L);
    QCOMPARE(logic.thumbnailCount, 6L);

    logic.next();
    plan = logic.changeDisplay(700, 500, 680);
    QCOMPARE(plan.createThumbnails, 0L);
    // Next moved on by the six cells of the grid, 1 + 6 = 7, while the plan kept the controls as
    // they were.
    QCOMPARE(logic.currentPage, 7L);

    logic.setZoom(PreviewLogic::Zoom100);
    plan = logic.changeDisplay(700, 500, 680);
    QVERIFY(plan.destroyThumbnails);
    QVERIFY(plan.createZoom);
    QCOMPARE(logic.thumbnailCount, 0L);
    QCOMPARE(logic.displayedAcross, 0L);
    QVERIFY(logic.zoomPresent);

    logic.setZoom(PreviewLogic::Zoom200);  // the zoom picture is kept between scales
    plan = logic.changeDisplay(700, 500, 680);
    QVERIFY(!plan.createZoom);
    QVERIFY(!plan.destroyThumbnails);

    // The Change Display dialog keeps zoom mode; the grid appears on the way back.
    logic.setGridKeepingMode(3, 3);
    plan = logic.changeDisplay(700, 500, 680);
    QVERIFY(logic.zoom200);
    QCOMPARE(plan.createThumbnails, 0L);

    logic.clickZoom();
    plan = logic.changeDisplay(700, 500, 680);
    QVERIFY(plan.destroyZoom);
    // The thumbnails went when zoom mode began, so the way back destroys the zoom picture alone
    // and creates the 3 x 3 = 9 cells set meanwhile.
    QVERIFY(!plan.destroyThumbnails);
    QCOMPARE(plan.createThumbnails, 9L);
    QVERIFY(!logic.zoomPresent);
    QCOMPARE(logic.zoomIndicator(), QStringLiteral("No Zoom"));
}

// In these rows the room for pages is the window less the separations, with 18 more taken from the
// height: 300 - 18 - 2 = 280 for 1 x 1. A page is then fitted into its cell with its shape kept,
// fractions are cut off, and a side never falls below 1. Cells count from 0, row by row.
void TestPreviewLogic::positionThumbnails_data()
{
    QTest::addColumn<long>("windowWidth");
    QTest::addColumn<long>("windowHeight");
    QTest::addColumn<long>("across");
    QTest::addColumn<long>("down");
    QTest::addColumn<long>("imageWidth");
    QTest::addColumn<long>("imageHeight");
    QTest::addColumn<long>("cell");
    QTest::addColumn<QRect>("rect");

    // Page taller than the cell: the width follows the height (280 / 1.3 = 215.4).
    QTest::newRow("1x1 tall page") << 400L << 300L << 1L << 1L << 100L << 130L << 0L << QRect(1, 1, 215, 280);
    // (395 / 2 = 197, 277 / 2 = 138, 138 / 1.3 = 106.2); cell 3 is second row, second column.
    QTest::newRow("2x2 cell 3") << 400L << 300L << 2L << 2L << 100L << 130L << 3L
                                << QRect(110, 142, 106, 138);
    // Page wider than the cell: the height follows the width (98 * 1.3 = 127.4).
    QTest::newRow("1x1 narrow window")
        << 100L << 400L << 1L << 1L << 100L << 130L << 0L << QRect(1, 1, 98, 127);
    // Equal shapes take the width branch.
    QTest::newRow("equal aspect") << 102L << 120L << 1L << 1L << 100L << 100L << 0L << QRect(1, 1, 100, 100);
    // Letter page, 3 across: 492 / 3 = 164, 164 * 110 / 85 = 212.2; x = 1 + 2 * 167.
    QTest::newRow("3x1 cell 2") << 500L << 400L << 3L << 1L << 85L << 110L << 2L << QRect(335, 1, 164, 212);
    // A window far too small for 10 x 10: every cell keeps one unit.
    QTest::newRow("too small 10x10") << 10L << 20L << 10L << 10L << 85L << 110L << 99L << QRect(37, 37, 1, 1);
    // 18 - 18 - 2 = -2 leaves no height, so the height is raised to 1; the width that follows from
    // it, 1 * 85 / 110, is below 1 and is raised as well.
    QTest::newRow("no height left") << 300L << 18L << 1L << 1L << 85L << 110L << 0L << QRect(1, 1, 1, 1);
}

void TestPreviewLogic::positionThumbnails()
{
    QFETCH(long, windowWidth);
    QFETCH(long, windowHeight);
    QFETCH(long, across);
    QFETCH(long, down);
    QFETCH(long, imageWidth);
    QFETCH(long, imageHeight);
    QFETCH(long, cell);

    PreviewLogic logic;
    // A hundred pages, so that even cell 99 of the 10 x 10 row has a page behind it.
    logic.open(100, imageWidth, imageHeight);
    logic.setGridFromToolbar(across, down);
    logic.changeDisplay(windowWidth, windowHeight, double(windowWidth));
    // One unit at either edge and three between neighbours: 1 + 3 * (across - 1) + 1 = 3 * across
    // - 1, which is 5 for two across.
    QCOMPARE(logic.separationX, 3 * across - 1);
    QCOMPARE(logic.separationY, 3 * down - 1);
    QTEST(logic.thumbnailRect(cell), "rect");
}

// The answers are positions in the zoom pop-up. Page width is the one scale that depends on the
// window, and it needs no horizontal scroll bar because the page is fitted to the width.
void TestPreviewLogic::zoomRatio_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<double>("modifier");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<QString>("zone3");

    QTest::newRow("page width") << 2 << 1.5 << false << "Zoom (Page Width)";
    QTest::newRow("50") << 3 << 0.5 << true << "Zoom (50%)";
    QTest::newRow("75") << 4 << 0.75 << true << "Zoom (75%)";
    QTest::newRow("100") << 5 << 1.0 << true << "Zoom (100%)";
    QTest::newRow("200") << 6 << 2.0 << true << "Zoom (200%)";
    QTest::newRow("300") << 7 << 3.0 << true << "Zoom (300%)";
}

void TestPreviewLogic::zoomRatio()
{
    QFETCH(int, answer);
    PreviewLogic logic;
    logic.open(2, 400, 520);
    QVERIFY(logic.popupChoice(answer));
    // The third argument differs from the window width on purpose: 600 / 400 gives 1.5, while a
    // scale wrongly taken from 800 would give 2.0.
    logic.changeDisplay(800, 700, 600.0);  // page width: 600 / 400
    QTEST(logic.zoomScale, "modifier");
    QTEST(logic.horizontalScrollBar(), "horizontal");
    QTEST(logic.zoomIndicator(), "zone3");
}

void TestPreviewLogic::popupText_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::newRow("no zoom") << int(PreviewLogic::NoZoom)
                             << "+No Zoom|-|-Page Width|-50%|-75%|-100%|-200%|-300%";
    QTest::newRow("page width") << int(PreviewLogic::PageWidth)
                                << "-No Zoom|-|+Page Width|-50%|-75%|-100%|-200%|-300%";
    QTest::newRow("75") << int(PreviewLogic::Zoom75) << "-No Zoom|-|-Page Width|-50%|+75%|-100%|-200%|-300%";
    QTest::newRow("300") << int(PreviewLogic::Zoom300)
                         << "-No Zoom|-|-Page Width|-50%|-75%|-100%|-200%|+300%";
}

void TestPreviewLogic::popupText()
{
    QFETCH(int, mode);
    PreviewLogic logic;
    logic.open(5, 400, 520);
    logic.setZoom(PreviewLogic::ZoomMode(mode));
    QTEST(logic.popupText(), "text");
    // Ticking an item swaps its "-" for a "+", so the length is the same in every mode.
    QCOMPARE(logic.popupText().size(), 50);
}

void TestPreviewLogic::popupAnswersMatchTheirItems()
{
    PreviewLogic logic;
    logic.open(5, 400, 520);
    for (int answer = 1; answer <= 7; ++answer) {
        QVERIFY(logic.popupChoice(answer));
        QCOMPARE(flagsSet(logic), 1);
        QStringList items = logic.popupText().split(QLatin1Char('|'));
        // removeAll() compares whole entries, so the separator "-" goes while an unticked item
        // such as "-50%" stays.
        items.removeAll(QStringLiteral("-"));
        QCOMPARE(items.size(), 7);
        // Items count from 0 and answers from 1, hence k + 1: answer 3 must tick items[2], the 50%
        // entry.
        for (int k = 0; k < 7; ++k)
            QCOMPARE(items[k].startsWith(QLatin1Char('+')), k + 1 == answer);
    }
    // A dismissed menu changes nothing.
    QVERIFY(!logic.popupChoice(0));
    // The answers end at 7. Since the loop's last answer was 7, the 300% flag must still be the
    // one set.
    QVERIFY(!logic.popupChoice(8));
    QVERIFY(logic.zoom300);
    QCOMPARE(flagsSet(logic), 1);
}

void TestPreviewLogic::valuesPulledIntoRange()
{
    PreviewLogic logic;
    logic.open(10, 400, 520);
    logic.setCurrentPage(0);
    QCOMPARE(logic.currentPage, 1L);
    logic.setCurrentPage(99);
    QCOMPARE(logic.currentPage, 10L);
    // Both grid sides are held between 1 and 10, each on its own: 0 becomes 1 and 11 becomes 10.
    logic.setGridFromToolbar(0, 11);
    QCOMPARE(logic.pagesAcross, 1L);
    QCOMPARE(logic.pagesDown, 10L);
    // A thumbnail past the last page cannot be clicked into zoom.
    logic.setCurrentPage(9);
    logic.setGridFromToolbar(2, 2);
    display(logic);
    // Cell 3 of a grid starting at 9 would be page 12 of 10. The click must be ignored, not pulled
    // back to page 10.
    logic.clickThumbnail(3);
    QVERIFY(logic.noZoom);
    QCOMPARE(logic.currentPage, 9L);
}

void TestPreviewLogic::unreadableFirstPageDividesByNothing()
{
    PreviewLogic logic;
    // A size of 0 x 0 must be replaced on opening, because the grid divides by the page's shape
    // and the page-width zoom by its width.
    logic.open(3, 0, 0);
    QVERIFY(logic.naturalWidth > 0);
    QVERIFY(logic.naturalHeight > 0);
    logic.setGridFromToolbar(2, 2);
    display(logic);
    QVERIFY(logic.thumbnailWidth >= 1);
    QVERIFY(logic.thumbnailHeight >= 1);
    logic.setZoom(PreviewLogic::PageWidth);
    display(logic);
    // A division by a zero width would show up here as an infinite scale or as not a number.
    QVERIFY(qIsFinite(logic.zoomScale));
    QVERIFY(logic.zoomScale > 0);
}

// The guiless main creates no GUI application, so these tests run without a display. The .moc file
// has to be included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestPreviewLogic)
#include "tst_preview_logic.moc"
