// Reports > Playing Time on a screen of 1024 x 768: the window fits the screen and its table
// shows every column whole, the chart below it.
#include "support_app.h"
#include "support_playingtime.h"

#include "support/ExportSamples.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QTableView>
#include <QTest>

using namespace tvm;
using namespace tvm::test;
using tvm_test::grid;

// Opens the playing time report on a primary screen of 1024 x 768 and checks its layout from
// inside the open window. A team file with one roster is written before the session starts, so the
// report has rows to show. The handler registered for the window runs while that window is open,
// measures the frame, table and chart, then sorts by each column in turn. A flag set as its last
// step tells the test that no check in it ended early.
class TestPlayingTimeSmallScreen final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyColumnOnTheScreen();
};

void TestPlayingTimeSmallScreen::everyColumnOnTheScreen()
{
    Session s;
    RosterContents varsity{QStringLiteral("Varsity"), QStringLiteral("Owls"),
                           storedDate(QStringLiteral("9/1/24")), QStringLiteral("3-2")};
    // The widest name a cell holds, twenty capital Ws, and a player in every column.
    varsity.players = grid({{2, 1, "WWWWWWWWWWWWWWWWWWWW"},
                            {1, 1, "Ann"},
                            {3, 1, "Bo"},
                            {4, 1, "Cy"},
                            {5, 1, "Di"},
                            {6, 1, "Ed"},
                            {7, 1, "Flo"},
                            {8, 1, "Gus"},
                            {9, 1, "Hal"},
                            {10, 1, "Ivy"},
                            {14, 1, "Jo"}});
    QVERIFY(writeStampedTeamFile(s.path(QStringLiteral("team1.tvm")), {varsity}));
    s.start();
    bool checked = false;
    s.modals.expect(QStringLiteral("Playing Time"), [&](QWidget *w) {
        // A failed check returns from this lambda only, so the guard closes the window on every
        // way out; otherwise it would stay open and the session could not go on.
        const auto closeAtEnd = qScopeGuard([w] { w->close(); });
        auto *table = w->findChild<QTableView *>(QStringLiteral("playerTable"));
        auto *chart = w->findChild<QScrollArea *>();
        QVERIFY(table && chart);
        QTRY_VERIFY(table->isVisible());
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(screen.size(), QSize(1024, 768));
        QVERIFY2(screen.contains(w->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                     .arg(w->frameGeometry().x())
                                                                     .arg(w->frameGeometry().y())
                                                                     .arg(w->frameGeometry().width())
                                                                     .arg(w->frameGeometry().height())));
        // QRect::bottom() is top + height - 1, so a table at 0 with a height of 200 has its bottom
        // at 199 and a chart directly below it, at 200, passes.
        QVERIFY(chart->geometry().top() >= table->geometry().bottom());
        QVERIFY(chart->height() > 150);
        QVERIFY(table->height() > 150);
        for (int column = 0; column < table->model()->columnCount(); ++column) {
            // The sorted column's header also carries the sort arrow, so each column is tried as
            // the sorted one; the events are processed first so that the widths are final when
            // measured.
            table->horizontalHeader()->setSortIndicator(column, Qt::DescendingOrder);
            QCoreApplication::processEvents();
            const QStringList bad = hiddenPlayingTimeColumns(table);
            QVERIFY2(bad.isEmpty(), qPrintable(QStringLiteral("sorted by %1: ").arg(column)
                                               + bad.join(QStringLiteral(", "))));
        }
        checked = true;
    });
    s.trigger("reportPlayingTime");
    QTRY_VERIFY(s.modals.done());
    QVERIFY(checked);
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    s.exit();
}

#include "tst_playingtimesmallscreen.moc"

TVM_GUI_TEST_MAIN(TestPlayingTimeSmallScreen, 1024, 768)
