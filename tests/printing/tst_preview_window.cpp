// The "Report Preview" window and its two dialogs, driven like a user would.

#include "printing/JumpToPage.h"
#include "printing/ReportPreview.h"
#include "printing/ReportPreviewPage.h"
#include "printing/ReportPreviewSpinBox.h"
#include "printing/ReportPreviewWindow.h"
#include "printing/SelectDisplay.h"

#include "report/PageImage.h"
#include "support/PdfTools.h"
#include "support/ScriptedSystemUi.h"
#include "teamdata/DayNumber.h"
#include "ui/Fonts.h"

#include <QAction>
#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using tvm::ReportPreviewPage;
using tvm::ReportPreviewSpinBox;
using tvm::ReportPreviewWindow;

namespace {

// Letter pages recorded the way the report records them: thousandths of an inch, the page
// rectangle the whole page. Each page carries a table of text like a roster sheet.
QStringList makePages(const QString &dir, int count)
{
    // Gives the paths in page order, so index 0 is page 1. A page that cannot be saved makes the
    // whole result empty, and callers compare the size with the count they asked for.
    QStringList files;
    QFont font(QStringLiteral("Liberation Sans"));
    // Pixel sizes count in the page's own units, thousandths of an inch: 150 is 0.15 inch. The
    // size must be set before the metrics are taken, as QFontMetricsF keeps the font it was built
    // with.
    font.setPixelSize(150);
    const QFontMetricsF cellMetrics(font);
    QFont big = font;
    big.setPixelSize(400);
    const QFontMetricsF bigMetrics(big);
    // The baseline of a line of text centred vertically in box, starting at x.
    const auto baseline = [](const QFontMetricsF &m, qreal x, const QRectF &box) {
        // drawText() with a point wants the baseline, not the top of the text. For a box 500 high,
        // an ascent of 140 and a descent of 40, the text starts 160 down and its baseline lies at
        // 300.
        return QPointF(x, box.y() + (box.height() - m.ascent() - m.descent()) / 2 + m.ascent());
    };
    for (int n = 1; n <= count; ++n) {
        tvm::PageImage page(QRect(0, 0, 8500, 11000));
        tvm::PageRecorder p(page);
        p.setPen(QPen(Qt::black, 10));
        p.drawRect(QRectF(1000, 1000, 6500, 9000));
        p.setFont(font);
        for (int row = 0; row < 15; ++row) {
            for (int col = 0; col < 6; ++col) {
                // The table stays within the frame: the last column ends at 1000 + 6 * 1080 = 7480
                // of 7500, and the last row at 2200 + 15 * 500 = 9700 of 10000.
                const QRect cell(1000 + col * 1080, 2200 + row * 500, 1080, 500);
                p.drawRect(cell);
                p.drawText(baseline(cellMetrics, cell.x() + 40, cell),
                           QStringLiteral("Player %1-%2").arg(row + 1).arg(col + 1));
            }
        }
        p.setFont(big);
        // The number makes each page's picture different, which the test that swaps one page file
        // for another relies on.
        const QString title = QStringLiteral("Page %1").arg(n);
        const QRectF titleBox(1000, 1100, 6500, 900);
        p.drawText(
            baseline(bigMetrics, titleBox.center().x() - bigMetrics.horizontalAdvance(title) / 2, titleBox),
            title);
        const QString file = dir + QStringLiteral("/page%1.pgi").arg(n);
        if (!page.save(file))
            return {};
        files << file;
    }
    return files;
}

std::unique_ptr<ReportPreviewWindow> openWindow(const QStringList &pages, QSize size = QSize(1200, 900))
{
    auto w = std::make_unique<ReportPreviewWindow>(pages);
    // A maximised window takes its size from the screen, so the state is reset first for the size
    // asked for to count.
    w->setWindowState(Qt::WindowNoState);
    w->resize(size);
    w->show();
    // Null tells the caller that the window never came up; the tests check it with QVERIFY before
    // going on.
    if (!QTest::qWaitForWindowExposed(w.get()))
        return nullptr;
    // Lets pending layout and paint events run, so that geometry read by the tests is settled.
    QCoreApplication::processEvents();
    return w;
}

// Finds a descendant by type and object name and gives null if there is none. The tests use that
// null as an answer: a "zoomPicture" exists in zoom mode and is gone in the grid.
template <typename T>
T *child(QObject *w, const char *name)
{
    return w->findChild<T *>(QLatin1String(name));
}

// Reads a status text by the label's object name. The label must exist, since the pointer is used
// unchecked.
QString zone(ReportPreviewWindow *w, const char *name) { return child<QLabel>(w, name)->text(); }

// Thumbnails past the last page are kept but hidden, so this can be fewer than the controls that
// exist. isHidden() looks at the widget's own state, without regard to whether its parents are on
// screen.
QList<ReportPreviewPage *> visibleThumbnails(ReportPreviewWindow *w)
{
    QList<ReportPreviewPage *> shown;
    for (ReportPreviewPage *p : w->findChildren<ReportPreviewPage *>(QStringLiteral("thumbnail")))
        if (!p->isHidden())
            shown << p;
    return shown;
}

// Replaces the box's whole text as a user would. Return makes the box take the text, so its value
// can be read straight afterwards.
void type(QSpinBox *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

// Runs `act` on the modal window once it is up, while `open` blocks in its event loop.
void whileModal(const std::function<void(QWidget *)> &act, const std::function<void()> &open)
{
    // `open` does not return until the window closes, so `act` has to be queued beforehand: a
    // timer of 0 ms fires once the window's own event loop runs. `act` must therefore end by
    // closing the window.
    bool done = false;
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        act(modal);
        done = true;
    });
    // Never hang: whatever is still open after five seconds is closed.
    QTimer guard;
    // The guard lives on the stack and stops when this function returns, so it cannot close a
    // window of a later test. It matters when a failed check makes `act` return before it has
    // closed the window.
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    guard.start(5000);
    open();
    // A failed check inside the timer's function returns from that function alone. This one makes
    // sure that `act` was reached and came back.
    QVERIFY(done);
}

// Horizontal and vertical resolution are kept apart, as they may differ. At 96 dots per inch a
// Letter page is 816 by 1056 pixels.
double screenDpiX() { return QGuiApplication::primaryScreen()->logicalDotsPerInchX(); }

double screenDpiY() { return QGuiApplication::primaryScreen()->logicalDotsPerInchY(); }

}  // namespace

// Opens real windows over recorded page files and reads the result back from named child widgets,
// from logic() and from the status labels. The ten pages are recorded once in initTestCase() and
// shared, so a test that rewrites files makes a set of its own. Each test opens its own window,
// and those that need a modal one go through whileModal().
class TestPreviewWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void onePageReport();
    void pagingKeysAndHiddenThumbnails();
    void clickThumbnailZoomsThenBack();
    void gridBoxesRestWhileZoomed();
    void doubleClickActsAsOneClick();
    void zoomScales_data();
    void zoomScales();
    void spinBoxesPullBack_data();
    void spinBoxesPullBack();
    void responses_data();
    void responses();
    void zoomPopup();
    void jumpDialog_data();
    void jumpDialog();
    void changeDisplayKeepsZoom();
    void unreadableFirstPage();
    void windowTooLowForTheGrid();
    void tenByTenIsQuick();
    void thumbnailsShownAgainLookTheSame();
    void savesAsPdfAndStaysOpen();
    void zoomedPageTurnsStartAtTheTop();
    void desktopWindowManners();

private:
    // Holds the shared page files for the whole run and deletes them when the test object is
    // destroyed; the paths in m_ten point into it.
    QTemporaryDir m_dir;
    QStringList m_ten;
};

void TestPreviewWindow::initTestCase()
{
    // Comes before makePages(), which measures text to place it. If a check fails in this
    // function, Qt Test runs none of the tests.
    tvm::installFontSubstitutions();
    QVERIFY(m_dir.isValid());
    m_ten = makePages(m_dir.path(), 10);
    QCOMPARE(m_ten.size(), 10);
}

void TestPreviewWindow::onePageReport()
{
    auto w = openWindow(m_ten.mid(0, 1));
    QVERIFY(w);
    // The box's name is passed as the failure message, as the line number alone would not tell
    // which turn of the loop failed.
    for (const char *box : {"currentPage", "pagesAcross", "pagesDown"})
        QVERIFY2(!child<QSpinBox>(w.get(), box)->isEnabled(), box);
    QVERIFY(!child<QMenu>(w.get(), "viewMenu")->isEnabled());
    for (const char *item : {"nextAction", "previousAction", "jumpAction", "changeDisplay"})
        QVERIFY2(!child<QAction>(w.get(), item)->isEnabled(), item);
    QCOMPARE(zone(w.get(), "pageIndicator"), QStringLiteral("Page 1 of 1"));

    // The key must be as dead as the disabled Next item: with one page there is nowhere to go.
    QTest::keyClick(w.get(), Qt::Key_PageDown);
    QCOMPARE(w->logic().currentPage, 1L);

    // Zoom still works.
    child<QAction>(w.get(), "zoom200")->trigger();
    QVERIFY(child<QScrollArea>(w.get(), "zoomPicture"));
    QCOMPARE(zone(w.get(), "zoomIndicator"), QStringLiteral("Zoom (200%)"));
    QVERIFY(child<QAction>(w.get(), "zoom200")->isChecked());
    QVERIFY(!child<QAction>(w.get(), "noZoom")->isChecked());
    child<QAction>(w.get(), "noZoom")->trigger();
    // Asked right after trigger(), without waiting: the menu item must remove the zoom picture
    // before it returns. After mouse clicks the tests wait with QTRY_VERIFY instead.
    QVERIFY(!child<QScrollArea>(w.get(), "zoomPicture"));
    QCOMPARE(visibleThumbnails(w.get()).size(), 1);
    QCOMPARE(zone(w.get(), "zoomIndicator"), QStringLiteral("No Zoom"));
}

void TestPreviewWindow::pagingKeysAndHiddenThumbnails()
{
    auto w = openWindow(m_ten);
    QVERIFY(w);
    auto *page = child<QSpinBox>(w.get(), "currentPage");
    QCOMPARE(page->maximum(), 10);
    QCOMPARE(page->statusTip(), QStringLiteral("Enter a page number from 1 to 10"));

    child<QSpinBox>(w.get(), "pagesAcross")->setValue(2);
    child<QSpinBox>(w.get(), "pagesDown")->setValue(2);
    // These pointers are kept to show further down that paging reuses the very same widgets and
    // does not build new ones.
    const auto made = w->findChildren<ReportPreviewPage *>(QStringLiteral("thumbnail"));
    QCOMPARE(made.size(), 4);
    QCOMPARE(visibleThumbnails(w.get()).size(), 4);
    QCOMPARE(zone(w.get(), "pageIndicator"), QStringLiteral("Pages 1-4 of 10"));

    // Page Down pages the report even from inside a spin box, which would step by itself.
    page->setFocus();
    QTest::keyClick(page, Qt::Key_PageDown);
    QCOMPARE(zone(w.get(), "pageIndicator"), QStringLiteral("Pages 5-8 of 10"));
    QCOMPARE(page->value(), 5);
    QTest::keyClick(page, Qt::Key_PageDown);
    QCOMPARE(zone(w.get(), "pageIndicator"), QStringLiteral("Pages 9-10 of 10"));
    // Pages 9 and 10 fill two of the four cells; the other two thumbnails still exist but are
    // hidden.
    QCOMPARE(visibleThumbnails(w.get()).size(), 2);
    QVERIFY(!child<QAction>(w.get(), "nextAction")->isEnabled());
    QVERIFY(child<QAction>(w.get(), "previousAction")->isEnabled());
    QTest::keyClick(page, Qt::Key_PageDown);  // Next is off: nothing happens
    QCOMPARE(page->value(), 9);
    // The key works from the page area as well, so paging does not depend on where the focus is. 9
    // - 4 = 5.
    QTest::keyClick(child<QWidget>(w.get(), "pageArea"), Qt::Key_PageUp);
    QCOMPARE(zone(w.get(), "pageIndicator"), QStringLiteral("Pages 5-8 of 10"));

    // Paging moved and refilled the same controls.
    QCOMPARE(w->findChildren<ReportPreviewPage *>(QStringLiteral("thumbnail")), made);
    // The grid is back at page 5 and the list counts from 0: cell 0 shows m_ten[4], page 5, and
    // cell 3 shows m_ten[7], page 8.
    QCOMPARE(made[0]->fileName(), m_ten[4]);
    QCOMPARE(made[3]->fileName(), m_ten[7]);

    // The grid lies inside the page area, cells do not overlap, each box under its page.
    const QRect area = child<QWidget>(w.get(), "pageArea")->rect();
    const auto boxes = w->findChildren<QWidget *>(QStringLiteral("thumbnailBox"));
    QCOMPARE(boxes.size(), 4);
    for (int i = 0; i < 4; ++i) {
        QVERIFY(area.contains(made[i]->geometry()));
        // Box and page share one rectangle, so a layout change that moves one of them must move
        // the other too.
        QCOMPARE(boxes[i]->geometry(), made[i]->geometry());
        QVERIFY(made[i]->width() > 100);
        for (int j = i + 1; j < 4; ++j)
            QVERIFY(!made[i]->geometry().intersects(made[j]->geometry()));
    }
    // Cells run row by row: in a grid two across, cell 1 lies right of cell 0, and cell 2 starts
    // the second row. right() and bottom() are the last pixels inside a QRect, so "greater" means
    // there is no overlap.
    QVERIFY(made[1]->x() > made[0]->geometry().right());
    QVERIFY(made[2]->y() > made[0]->geometry().bottom());
}

void TestPreviewWindow::clickThumbnailZoomsThenBack()
{
    auto w = openWindow(m_ten);
    QVERIFY(w);
    child<QSpinBox>(w.get(), "pagesAcross")->setValue(2);
    child<QSpinBox>(w.get(), "pagesDown")->setValue(2);
    child<QAction>(w.get(), "nextAction")->trigger();
    QCOMPARE(w->logic().currentPage, 5L);

    auto thumbs = w->findChildren<ReportPreviewPage *>(QStringLiteral("thumbnail"));
    // Cell 2 of a grid that starts at page 5 is page 7. The thumbnails are destroyed on the way
    // into zoom mode, so the pointers in `thumbs` must not be used after this click.
    QTest::mouseClick(thumbs[2], Qt::LeftButton);
    QTRY_VERIFY(child<QScrollArea>(w.get(), "zoomPicture"));
    QCOMPARE(w->findChildren<ReportPreviewPage *>(QStringLiteral("thumbnail")).size(), 0);
    QCOMPARE(zone(w.get(), "pageIndicator"), QStringLiteral("Page 7 of 10"));
    QCOMPARE(zone(w.get(), "zoomIndicator"), QStringLiteral("Zoom (Page Width)"));
    QVERIFY(child<QAction>(w.get(), "zoomPageWidth")->isChecked());
    auto *zoom = child<QScrollArea>(w.get(), "zoomPicture");
    auto *zoomed = child<ReportPreviewPage>(w.get(), "zoomPage");
    QCOMPARE(zoomed->fileName(), m_ten[6]);

    // Page Width: as wide as the visible area, no horizontal scroll bar, vertical one on.
    QTRY_COMPARE(zoomed->width(), zoom->viewport()->width());
    // The 40 pixels leave room for the vertical scroll bar, while a page fitted to some much
    // smaller width would still fail.
    QVERIFY(zoom->viewport()->width() > child<QWidget>(w.get(), "pageArea")->width() - 40);
    QCOMPARE(zoom->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(!zoom->horizontalScrollBar()->isVisible());
    QVERIFY(zoom->verticalScrollBar()->isVisible());
    QCOMPARE(zoom->geometry(), child<QWidget>(w.get(), "pageArea")->rect());

    // Page Width follows the window.
    w->resize(900, 800);
    // The page's width is compared with the viewport's again after the resize, and with waiting,
    // as the new layout may arrive through later events.
    QTRY_COMPARE(zoomed->width(), zoom->viewport()->width());

    // In zoom mode Next goes one page on.
    child<QAction>(w.get(), "nextAction")->trigger();
    QCOMPARE(zone(w.get(), "pageIndicator"), QStringLiteral("Page 8 of 10"));
    // Goes back to page 7, so that the click below returns to a grid starting there. From page 8
    // it would show pages 8-10 with one cell hidden.
    child<QAction>(w.get(), "previousAction")->trigger();

    QTest::mouseClick(zoomed, Qt::LeftButton);
    QTRY_VERIFY(!child<QScrollArea>(w.get(), "zoomPicture"));
    QCOMPARE(visibleThumbnails(w.get()).size(), 4);
    QCOMPARE(zone(w.get(), "pageIndicator"), QStringLiteral("Pages 7-10 of 10"));
    QCOMPARE(zone(w.get(), "zoomIndicator"), QStringLiteral("No Zoom"));
}

// Across and Down set the thumbnail grid: while a page is zoomed they are off, with their
// prompts, whichever way the zoom came; back in the grid they work again, and the grid they
// set before is still there. The View menu's Change Display stays on: it keeps the zoom.
void TestPreviewWindow::gridBoxesRestWhileZoomed()
{
    auto w = openWindow(m_ten);
    QVERIFY(w);
    auto *across = child<QSpinBox>(w.get(), "pagesAcross");
    auto *down = child<QSpinBox>(w.get(), "pagesDown");
    // A prompt is found through its buddy, the box it belongs to, so the test needs neither the
    // labels' names nor their texts.
    const auto prompts = [&w] {
        QList<QLabel *> found;
        for (QLabel *l : w->findChildren<QLabel *>())
            if (l->buddy()
                && (l->buddy()->objectName() == QLatin1String("pagesAcross")
                    || l->buddy()->objectName() == QLatin1String("pagesDown")))
                found << l;
        return found;
    };
    // Without this check a window with no such labels would pass, because the loop in
    // gridBoxesOn() would have nothing to look at.
    QCOMPARE(prompts().size(), 2);
    // True when both boxes and both prompts agree with `on`; a single one in the wrong state makes
    // it false.
    const auto gridBoxesOn = [&](bool on) {
        bool all = across->isEnabled() == on && down->isEnabled() == on;
        for (const QLabel *l : prompts())
            all = all && l->isEnabled() == on;
        return all;
    };
    QVERIFY(gridBoxesOn(true));
    across->setValue(2);
    QVERIFY(gridBoxesOn(true));

    // A click on a thumbnail zooms it; a click on the zoomed page goes back.
    QTest::mouseClick(w->findChildren<ReportPreviewPage *>(QStringLiteral("thumbnail"))[1], Qt::LeftButton);
    QTRY_VERIFY(child<QScrollArea>(w.get(), "zoomPicture"));
    QVERIFY(gridBoxesOn(false));
    QVERIFY(child<QAction>(w.get(), "changeDisplay")->isEnabled());
    QTest::mouseClick(child<ReportPreviewPage>(w.get(), "zoomPage"), Qt::LeftButton);
    QTRY_VERIFY(!child<QScrollArea>(w.get(), "zoomPicture"));
    QVERIFY(gridBoxesOn(true));
    QCOMPARE(across->value(), 2);
    // The click on cell 1 zoomed page 2, so the 2 x 1 grid now starts there and shows pages 2 and
    // 3.
    QCOMPARE(visibleThumbnails(w.get()).size(), 2);

    // The Zoom menu: every scale turns them off, No Zoom on again.
    for (const char *item : {"zoomPageWidth", "zoom50", "zoom300"}) {
        child<QAction>(w.get(), item)->trigger();
        QVERIFY2(gridBoxesOn(false), item);
    }
    child<QAction>(w.get(), "noZoom")->trigger();
    QVERIFY(gridBoxesOn(true));
    down->setValue(3);
    // 2 x 3 cells from page 2 cover pages 2-7 of 10, so none of the six is hidden.
    QCOMPARE(visibleThumbnails(w.get()).size(), 6);

    // A one-page report has no grid to set, zoomed or not.
    auto one = openWindow(m_ten.mid(0, 1));
    QVERIFY(one);
    child<QAction>(one.get(), "zoom100")->trigger();
    child<QAction>(one.get(), "noZoom")->trigger();
    // Leaving zoom mode switches the boxes on in a longer report; with one page they must stay off
    // even then.
    QVERIFY(!child<QSpinBox>(one.get(), "pagesAcross")->isEnabled());
    QVERIFY(!child<QSpinBox>(one.get(), "pagesDown")->isEnabled());
}

// The widgets of a double click get press, release, double click, release: the press zooms
// the thumbnail, and the double click that lands on the zoomed page must not take it back.
void TestPreviewWindow::doubleClickActsAsOneClick()
{
    auto w = openWindow(m_ten);
    QVERIFY(w);
    // value(0) gives null for an empty list where an index would stop the program, so the next
    // line can report it as a failure.
    auto *thumb = w->findChildren<ReportPreviewPage *>(QStringLiteral("thumbnail")).value(0);
    QVERIFY(thumb);
    QTest::mouseClick(thumb, Qt::LeftButton);
    QTRY_VERIFY(child<QScrollArea>(w.get(), "zoomPicture"));
    auto *zoomed = child<ReportPreviewPage>(w.get(), "zoomPage");
    const QPointF at(10, 10);
    // Built by hand because the two halves of the double click reach different widgets: the
    // thumbnail had the first press and release, and the page that took its place gets just the
    // double click and the last release.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, zoomed->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(zoomed, &dbl);
    QTest::mouseRelease(zoomed, Qt::LeftButton, {}, at.toPoint());
    // The check is that nothing happens, so there is no condition to wait for. The pause gives a
    // late return to the grid time to show itself.
    QTest::qWait(50);
    QVERIFY(child<QScrollArea>(w.get(), "zoomPicture"));
    QCOMPARE(zone(w.get(), "zoomIndicator"), QStringLiteral("Zoom (Page Width)"));

    // A single click on the zoomed page still returns to the grid.
    QTest::mouseClick(zoomed, Qt::LeftButton, {}, at.toPoint());
    QTRY_VERIFY(!child<QScrollArea>(w.get(), "zoomPicture"));
}

// "horizontal" tells whether the page is wider than the 1200-pixel window. At 96 dots per inch a
// Letter page is 816 pixels wide at 100% and fits; at 200% it is 1632 and does not.
void TestPreviewWindow::zoomScales_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<double>("factor");
    QTest::addColumn<bool>("horizontal");
    QTest::newRow("50%") << "zoom50" << 0.5 << false;
    QTest::newRow("75%") << "zoom75" << 0.75 << false;
    QTest::newRow("100%") << "zoom100" << 1.0 << false;
    QTest::newRow("200%") << "zoom200" << 2.0 << true;
    QTest::newRow("300%") << "zoom300" << 3.0 << true;
}

void TestPreviewWindow::zoomScales()
{
    QFETCH(QString, item);
    QFETCH(double, factor);
    QFETCH(bool, horizontal);
    auto w = openWindow(m_ten);
    QVERIFY(w);
    // The item's name comes from the table as a QString, so findChild() is called directly;
    // child() takes a plain character string.
    w->findChild<QAction *>(item)->trigger();
    auto *zoom = child<QScrollArea>(w.get(), "zoomPicture");
    QVERIFY(zoom);
    // The natural size of a Letter page is 8.5 by 11 inches at the screen's resolution.
    const QSize expected(qRound(8.5 * screenDpiX() * factor), qRound(11.0 * screenDpiY() * factor));
    QCOMPARE(child<ReportPreviewPage>(w.get(), "zoomPage")->size(), expected);
    // The vertical bar is expected at every scale, even where the page is lower than the window:
    // at 96 dots per inch, 50% of 1056 is 528 pixels in a window 900 high.
    QTRY_VERIFY(zoom->verticalScrollBar()->isVisible());
    QTRY_COMPARE(zoom->horizontalScrollBar()->isVisible(), horizontal);
    // At fixed scales the page may be wider than the window, so the bar must be allowed to appear;
    // in Page Width it is switched off for good.
    QVERIFY(zoom->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff);
}

void TestPreviewWindow::spinBoxesPullBack_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("indicator");
    // Each row starts on page 3 with a 2 x 2 grid.
    QTest::newRow("page 0") << "currentPage"
                            << "0" << 1 << "Pages 1-4 of 10";
    // 99 is pulled back to the last page, not refused: a 2 x 2 grid starting at page 10 has one
    // page to show.
    QTest::newRow("page above count") << "currentPage"
                                      << "99" << 10 << "Page 10 of 10";
    QTest::newRow("page in range") << "currentPage"
                                   << "7" << 7 << "Pages 7-10 of 10";
    // 15 becomes 10, which makes 10 x 2 = 20 cells. From page 3 there are 8 pages left, hence
    // 3-10.
    QTest::newRow("across above 10") << "pagesAcross"
                                     << "15" << 10 << "Pages 3-10 of 10";
    // 0 becomes 1, leaving a 2 x 1 grid: pages 3 and 4.
    QTest::newRow("down 0") << "pagesDown"
                            << "0" << 1 << "Pages 3-4 of 10";
}

void TestPreviewWindow::spinBoxesPullBack()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    auto w = openWindow(m_ten);
    QVERIFY(w);
    child<QSpinBox>(w.get(), "pagesAcross")->setValue(2);
    child<QSpinBox>(w.get(), "pagesDown")->setValue(2);
    child<QSpinBox>(w.get(), "currentPage")->setValue(3);
    // Confirms the starting point the rows are worked out from, so that a wrong start is not taken
    // for a wrong pull-back.
    QCOMPARE(zone(w.get(), "pageIndicator"), QStringLiteral("Pages 3-6 of 10"));

    auto *spin = w->findChild<QSpinBox *>(box);
    type(spin, typed);
    QTEST(spin->value(), "value");
    QTEST(zone(w.get(), "pageIndicator"), "indicator");
}

// Response 1 means that printing was chosen, 2 that it was not. The names in "how" are object
// names of buttons or menu items, apart from "close" and "escape", which responses() carries out
// itself.
void TestPreviewWindow::responses_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("response");
    QTest::newRow("print button") << 10 << "printButton" << 1;
    QTest::newRow("print menu") << 10 << "printAction" << 1;
    QTest::newRow("print one page") << 1 << "printButton" << 1;
    QTest::newRow("exit button") << 10 << "exitButton" << 2;
    QTest::newRow("exit menu") << 10 << "exitAction" << 2;
    QTest::newRow("close box") << 10 << "close" << 2;
    QTest::newRow("escape") << 10 << "escape" << 2;
    QTest::newRow("no pages") << 0 << "" << 2;
}

void TestPreviewWindow::responses()
{
    QFETCH(int, pages);
    QFETCH(QString, how);
    tvm::ScriptedSystemUi ui;
    int response = 0;
    const QStringList queue = m_ten.mid(0, pages);
    // With no pages the call returns without a window. whileModal() would then find nothing to act
    // on and fail, so the function is called directly.
    if (queue.isEmpty()) {
        response = tvm::showReportPreview(ui, queue, QString()) ? 1 : 2;
    } else {
        whileModal(
            [&](QWidget *modal) {
                QCOMPARE(modal->objectName(), QStringLiteral("showReportPreview"));
                QVERIFY(modal->isMaximized() || modal->windowState() & Qt::WindowMaximized);
                // A name is first looked up among the buttons and, if none has it, taken as a menu
                // item; that way one table serves both.
                if (how == QLatin1String("close"))
                    modal->close();
                else if (how == QLatin1String("escape"))
                    QTest::keyClick(modal, Qt::Key_Escape);
                else if (auto *button = modal->findChild<QAbstractButton *>(how))
                    button->click();
                else
                    modal->findChild<QAction *>(how)->trigger();
            },
            [&] { response = tvm::showReportPreview(ui, queue, QString()) ? 1 : 2; });
    }
    QTEST(response, "response");
    // The list of pages must come out as it went in, whichever way the preview was left.
    QCOMPARE(queue, m_ten.mid(0, pages));
}

void TestPreviewWindow::zoomPopup()
{
    auto w = openWindow(m_ten);
    QVERIFY(w);
    QStringList seen;
    // Has to be called before the button is clicked: click() returns when the menu has closed, so
    // the choice must already be waiting in a timer. `choice` is copied because it is gone by the
    // time the timer fires, while `seen` belongs to the test function and outlives it.
    auto pick = [&seen](const QString &choice) {
        QTimer::singleShot(50, [&seen, choice] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            seen.clear();
            QAction *target = nullptr;
            for (QAction *a : menu->actions()) {
                // Writes the menu down as text: "-" for a separator, "+" before the ticked item
                // and nothing before the others. It is read while the menu is open, so it shows
                // the ticks from before the choice.
                seen << (a->isSeparator() ? QStringLiteral("-")
                                          : (a->isChecked() ? QStringLiteral("+") : QString()) + a->text());
                if (a->text() == choice)
                    target = a;
            }
            if (target)
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(target).center());
            else
                QTest::keyClick(menu, Qt::Key_Escape);
        });
    };

    pick(QStringLiteral("200%"));
    child<QAbstractButton>(w.get(), "zoomButton")->click();
    // A new window opens in the grid, so the tick is on No Zoom although 200% has just been
    // picked: `seen` was filled before the pick took effect.
    QCOMPARE(seen, QStringLiteral("+No Zoom|-|Page Width|50%|75%|100%|200%|300%").split(QLatin1Char('|')));
    QTRY_VERIFY(w->logic().zoom200);
    QCOMPARE(zone(w.get(), "zoomIndicator"), QStringLiteral("Zoom (200%)"));

    // Dismissed without a choice: nothing changes.
    pick(QString());
    child<QAbstractButton>(w.get(), "zoomButton")->click();
    // The tick has moved to 200%, so the menu is brought up to date between two openings.
    QCOMPARE(seen, QStringLiteral("No Zoom|-|Page Width|50%|75%|100%|+200%|300%").split(QLatin1Char('|')));
    QVERIFY(w->logic().zoom200);
    QVERIFY(child<QScrollArea>(w.get(), "zoomPicture"));

    pick(QStringLiteral("No Zoom"));
    child<QAbstractButton>(w.get(), "zoomButton")->click();
    QTRY_VERIFY(!child<QScrollArea>(w.get(), "zoomPicture"));
}

// Every row starts on page 3. An empty button name means that Return is pressed in the box instead
// of clicking a button.
void TestPreviewWindow::jumpDialog_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button");
    QTest::addColumn<long>("page");
    QTest::newRow("ok") << "6"
                        << "okButton" << 6L;
    QTest::newRow("enter") << "8"
                           << "" << 8L;
    // 50 is above the count and becomes 10, the last page; 0 in the next row becomes 1. The dialog
    // is not held open by such a number.
    QTest::newRow("above count") << "50"
                                 << "okButton" << 10L;
    QTest::newRow("zero") << "0"
                          << "okButton" << 1L;
    // The typed 6 must be dropped, so the window stays on page 3.
    QTest::newRow("cancel") << "6"
                            << "cancelButton" << 3L;
}

void TestPreviewWindow::jumpDialog()
{
    QFETCH(QString, typed);
    QFETCH(QString, button);
    auto w = openWindow(m_ten);
    QVERIFY(w);
    child<QSpinBox>(w.get(), "currentPage")->setValue(3);
    whileModal(
        [&](QWidget *modal) {
            QCOMPARE(modal->windowTitle(), QStringLiteral("Jump to a Report Page"));
            auto *box = child<QSpinBox>(modal, "pageBox");
            // The dialog starts from the page the window is on, and its upper limit is the length
            // of the report.
            QCOMPARE(box->value(), 3);
            QCOMPARE(box->maximum(), 10);
            box->selectAll();
            QTest::keyClicks(box, typed);
            if (button.isEmpty())
                QTest::keyClick(box, Qt::Key_Return);
            else
                modal->findChild<QPushButton *>(button)->click();
        },
        [&] { child<QAction>(w.get(), "jumpAction")->trigger(); });
    QTEST(w->logic().currentPage, "page");
    // The toolbar's box must follow a jump made in the dialog, or it would show a page that is not
    // on display.
    QCOMPARE(child<QSpinBox>(w.get(), "currentPage")->value(), int(w->logic().currentPage));
}

void TestPreviewWindow::changeDisplayKeepsZoom()
{
    auto w = openWindow(m_ten);
    QVERIFY(w);
    child<QAction>(w.get(), "zoom100")->trigger();
    whileModal(
        [&](QWidget *modal) {
            QCOMPARE(modal->windowTitle(), QStringLiteral("Change the Report Display"));
            type(child<QSpinBox>(modal, "pagesAcrossInput"), QStringLiteral("3"));
            // Typed without Return, so OK has to take a text that is still being edited, and 20
            // has to be pulled back to 10. click() does not move the focus, so the box gets no
            // help from losing it.
            child<QSpinBox>(modal, "pagesDownInput")->setFocus();
            child<QSpinBox>(modal, "pagesDownInput")->selectAll();
            QTest::keyClicks(child<QSpinBox>(modal, "pagesDownInput"), QStringLiteral("20"));
            child<QPushButton>(modal, "OK")->click();
        },
        [&] { child<QAction>(w.get(), "changeDisplay")->trigger(); });
    QCOMPARE(w->logic().pagesAcross, 3L);
    QCOMPARE(w->logic().pagesDown, 10L);
    QVERIFY(w->logic().zoom100);
    QVERIFY(child<QScrollArea>(w.get(), "zoomPicture"));
    QCOMPARE(child<QSpinBox>(w.get(), "pagesAcross")->value(), 3);

    child<QAction>(w.get(), "noZoom")->trigger();
    // 3 x 10 = 30 controls are built, though the report has 10 pages to put into them; the other
    // 20 stay hidden.
    QCOMPARE(w->findChildren<ReportPreviewPage *>(QStringLiteral("thumbnail")).size(), 30);
    QCOMPARE(visibleThumbnails(w.get()).size(), 10);
    QCOMPARE(zone(w.get(), "pageIndicator"), QStringLiteral("Pages 1-10 of 10"));
}

void TestPreviewWindow::unreadableFirstPage()
{
    // A first page that cannot be read shows as an empty Letter page; the rest still shows.
    QStringList pages = m_ten.mid(0, 3);
    // No file is ever written under this name, so loading page 1 fails while pages 2 and 3 are
    // fine.
    pages[0] = m_dir.path() + QStringLiteral("/missing.pgi");
    auto w = openWindow(pages);
    QVERIFY(w);
    // The first page normally sets the natural size. When it cannot be read, 8.5 by 11 inches at
    // the screen's resolution take its place, so the layout has a real size to work with.
    QCOMPARE(w->naturalPixelSize(), QSizeF(8.5 * screenDpiX(), 11.0 * screenDpiY()));
    auto thumbs = visibleThumbnails(w.get());
    QCOMPARE(thumbs.size(), 1);
    QVERIFY(!thumbs[0]->loaded());
    // The empty page keeps the upright Letter shape and does not shrink to nothing.
    QVERIFY(thumbs[0]->width() > 10 && thumbs[0]->height() > thumbs[0]->width());
    child<QAction>(w.get(), "nextAction")->trigger();
    QVERIFY(visibleThumbnails(w.get())[0]->loaded());
    child<QAction>(w.get(), "zoom100")->trigger();
    // At 100% page 2 takes the width the window settled on when it opened, even though page 1 is
    // the one that failed.
    QCOMPARE(child<ReportPreviewPage>(w.get(), "zoomPage")->width(), qRound(8.5 * screenDpiX()));
}

void TestPreviewWindow::windowTooLowForTheGrid()
{
    auto w = openWindow(m_ten);
    QVERIFY(w);
    child<QSpinBox>(w.get(), "pagesAcross")->setValue(10);
    child<QSpinBox>(w.get(), "pagesDown")->setValue(10);
    // A height of 1 asks for as little as the window's layout permits, which squeezes the page
    // area to under 20 pixels for ten rows.
    w->resize(w->minimumSizeHint().width(), 1);
    QTRY_VERIFY(child<QWidget>(w.get(), "pageArea")->height() < 20);
    const auto thumbs = visibleThumbnails(w.get());
    // The grid has 100 cells, but the report fills just ten, the first row.
    QCOMPARE(thumbs.size(), 10);
    for (ReportPreviewPage *t : thumbs)
        QVERIFY(t->width() >= 1 && t->height() >= 1);
    // Grown again, the same controls take the room.
    w->resize(1200, 900);
    QTRY_VERIFY(visibleThumbnails(w.get()).first()->height() > 50);
    // Still the 100 controls of the 10 x 10 grid: resizing must neither lose nor add any.
    QCOMPARE(w->findChildren<ReportPreviewPage *>(QStringLiteral("thumbnail")).size(), 100);
}

void TestPreviewWindow::tenByTenIsQuick()
{
    // Needs a hundred pages so that no cell stays hidden; the shared set has ten. The folder goes
    // when the test ends.
    QTemporaryDir dir;
    const QStringList hundred = makePages(dir.path(), 100);
    QCOMPARE(hundred.size(), 100);
    auto w = openWindow(hundred, QSize(1600, 1000));
    QVERIFY(w);
    // Best of five changes from 1 x 1, each building, filling and painting 100 pairs.
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        // Back to one cell first: asking for 10 x 10 while it is already shown would build nothing
        // and measure next to no work.
        w->timeGridChange(1, 1);
        // The smallest time is taken, not the average, as other programs can make a round slower
        // but not faster.
        best = std::min(best, w->timeGridChange(10, 10));
        QCOMPARE(visibleThumbnails(w.get()).size(), 100);
    }
    qInfo("10 x 10 over 100 pages: %.1f ms", best);
    QCOMPARE(zone(w.get(), "pageIndicator"), QStringLiteral("Pages 1-100 of 100"));
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
    // The strict limit holds for builds with NDEBUG and without the address sanitizer, where the
    // time says something about the code itself.
    const double limit = 150.0;
#else
    const double limit = 1000.0;  // unoptimised and sanitized builds: only gross slips
#endif
    QVERIFY2(best < limit, qPrintable(QString::number(best)));
}

// A grid shown again draws its thumbnails from the pictures of the first time: the window
// looks exactly as when they were replayed. A page file written anew is replayed anew.
void TestPreviewWindow::thumbnailsShownAgainLookTheSame()
{
    // Has its own pages because one file is replaced below; doing that to the shared set would
    // spoil the tests that follow.
    QTemporaryDir dir;
    const QStringList pages = makePages(dir.path(), 6);
    QCOMPARE(pages.size(), 6);
    auto w = openWindow(pages);
    QVERIFY(w);
    w->timeGridChange(3, 2);
    // grab() paints the window into a picture, and comparing QImages compares pixels, so one
    // shifted or differently smoothed thumbnail is enough to fail.
    const QImage first = w->grab().toImage();
    // The detour over 1 x 1 makes the 3 x 2 grid be built again, which is the case under test.
    w->timeGridChange(1, 1);
    w->timeGridChange(3, 2);
    QCOMPARE(w->grab().toImage(), first);
    const QImage pageOne = visibleThumbnails(w.get()).value(0)->grab().toImage();

    // Page 1's file now holds page 2: the first thumbnail shows what the second does.
    QVERIFY(QFile::remove(pages[0]));
    QVERIFY(QFile::copy(pages[1], pages[0]));
    QFile rewritten(pages[0]);
    QVERIFY(rewritten.open(QIODevice::ReadWrite));
    // The copy could carry the same modification time as the old file if the clock of the file
    // system is coarse. A time 60 seconds ahead makes the change plain. setFileTime() needs the
    // file to be open.
    QVERIFY(
        rewritten.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    rewritten.close();
    w->timeGridChange(1, 1);
    w->timeGridChange(3, 2);
    const QList<ReportPreviewPage *> shown = visibleThumbnails(w.get());
    QCOMPARE(shown.size(), 6);
    // Cells 0 and 1 now show files with equal content, so their pictures must match to the pixel.
    QCOMPARE(shown[0]->grab().toImage(), shown[1]->grab().toImage());
    // Shows that cell 0 really changed; a picture kept from the old file would still equal
    // pageOne.
    QVERIFY(shown[0]->grab().toImage() != pageOne);
}

// Save as PDF writes every page to the file the save dialog gave, proposed under the
// rosters' date; a file that cannot be written is reported; the preview stays open.
void TestPreviewWindow::savesAsPdfAndStaysOpen()
{
    QTemporaryDir out;
    QVERIFY(out.isValid());
    tvm::ScriptedSystemUi ui;
    // The date is handed over the way the callers store it, as a day number written out as text;
    // the proposed file name below shows it turned back into a date.
    const QString storedDate = QString::number(tvm::dayNumber(QDate(2024, 10, 5)));
    const QString good = out.filePath(QStringLiteral("sheets.pdf"));
    // The scripted dialog gives these answers in turn: first a path that can be written, then one
    // in a folder that does not exist, so that the second save fails.
    ui.fileAnswers = {good, out.filePath(QStringLiteral("no such folder/sheets.pdf"))};
    bool stillOpen = false;
    // Starts as the opposite of what is expected, as does stillOpen, so neither check can pass
    // unless the value was really set.
    bool printChosen = true;
    whileModal(
        [&](QWidget *modal) {
            auto *button = modal->findChild<QAbstractButton *>(QStringLiteral("savePdfButton"));
            QVERIFY(button && button->isEnabled());
            button->click();                                                          // the file is written
            modal->findChild<QAction *>(QStringLiteral("savePdfAction"))->trigger();  // the bad folder
            // Read after both saves, the good and the failed one, and before Exit: neither may
            // close the preview.
            stillOpen = modal->isVisible();
            modal->findChild<QAction *>(QStringLiteral("exitAction"))->trigger();
        },
        [&] { printChosen = tvm::showReportPreview(ui, m_ten.mid(0, 3), storedDate); });
    QVERIFY(stillOpen);
    QVERIFY(!printChosen);
    QCOMPARE(ui.fileDialogs.size(), std::size_t(2));
    QVERIFY(ui.fileDialogs.front().save);
    QCOMPARE(ui.fileDialogs.front().initial, QStringLiteral("Rosters 2024-10-05.pdf"));
    QFile pdf(good);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    QVERIFY(bytes.startsWith("%PDF-"));
    // Counts page objects. The look-ahead rejects an "s" or another word character after "/Page",
    // so the "/Pages" node that ties the pages together is not counted as a fourth.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    QCOMPARE(QString::fromLatin1(bytes).count(page), 3);
    // A PDF reader takes it whole, one page per roster, Letter.
    const QString info = tvm_test::popplerTool(QStringLiteral("pdfinfo"), {good});
    if (!info.isNull()) {
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))), qPrintable(info));
        // PDF sizes are in points, 72 to the inch: 8.5 * 72 = 612 and 11 * 72 = 792.
        QVERIFY2(info.contains(QStringLiteral("612 x 792 pts")), qPrintable(info));
    }
    // One message for two saves: the good one must stay silent and the failed one must name the
    // path.
    QCOMPARE(ui.messages.size(), std::size_t(1));
    QCOMPARE(ui.messages.front().caption, QStringLiteral("Save Error"));
    QVERIFY(ui.messages.front().text.contains(QStringLiteral("no such folder")));
}

// In zoom mode Page Down and Page Up show the new page from its top; changing the scale of
// the same page keeps the place.
void TestPreviewWindow::zoomedPageTurnsStartAtTheTop()
{
    // A smaller window than usual, so that a page at 200% is far taller than the view and there is
    // a distance to scroll.
    auto w = openWindow(m_ten, QSize(900, 700));
    QVERIFY(w);
    w->findChild<QAction *>(QStringLiteral("zoom200"))->trigger();
    auto *zoom = child<QScrollArea>(w.get(), "zoomPicture");
    QVERIFY(zoom);
    QScrollBar *bar = zoom->verticalScrollBar();
    // The scroll range is set by the layout, which may come later; until then the maximum is 0 and
    // moving the bar would do nothing.
    QTRY_VERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    // Sent to the scroll area, which by itself would scroll on Page Down. The key must turn the
    // page instead, and the bar must go from the very bottom to 0.
    QTest::keyClick(zoom, Qt::Key_PageDown);
    QCOMPARE(w->logic().currentPage, 2L);
    QCOMPARE(bar->value(), 0);
    // Moved off the top again, or the check after Page Up would pass without the bar having been
    // reset.
    bar->setValue(bar->maximum() / 2);
    QTest::keyClick(zoom, Qt::Key_PageUp);
    QCOMPARE(w->logic().currentPage, 1L);
    QCOMPARE(bar->value(), 0);
    bar->setValue(bar->maximum() / 2);
    const int place = bar->value();
    w->findChild<QAction *>(QStringLiteral("zoom300"))->trigger();
    // The same page is taller at 300% than at 200%, so the kept place may move down but must not
    // jump back towards the top.
    QVERIFY(bar->value() >= place);
}

// Every toolbar button has an accessible name; the window's own size fits its screen.
void TestPreviewWindow::desktopWindowManners()
{
    // Built directly and not through openWindow(), which would give it a fixed size; here the size
    // the window chooses for itself is what counts.
    ReportPreviewWindow w(m_ten);
    const std::pair<const char *, const char *> names[] = {{"printButton", "Print"},
                                                           {"savePdfButton", "Save as PDF"},
                                                           {"exitButton", "Exit"},
                                                           {"zoomButton", "Zoom"}};
    for (const auto &[object, name] : names)
        QCOMPARE(child<QAbstractButton>(&w, object)->accessibleName(), QLatin1String(name));
    // availableGeometry() leaves out panels and taskbars, so the window must fit into what is free
    // and not just onto the screen.
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(w.width() <= room.width() && w.height() <= room.height());
}

// QTEST_MAIN creates a QApplication, which the widgets here need.
QTEST_MAIN(TestPreviewWindow)
#include "tst_preview_window.moc"
