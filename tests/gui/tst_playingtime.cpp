// Reports > Playing Time in the running program: the counts and their default order, sorting
// by a column, the roster name and the date range counting again, Rename or Merge Player from
// the window (its button and F2), Print through the preview, copying rows for a spreadsheet,
// the layout beside the chart, and a dark colour scheme.
#include "support_app.h"
#include "support_playingtime.h"

#include "support/ExportSamples.h"

#include "forms/PlayingTimeWindow.h"
#include "report/ReportEngine.h"
#include "season/PlayingTime.h"
#include "ui/ReadableColour.h"

#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace tvm;
using namespace tvm::test;
using tvm_test::grid;

namespace {

// The table's rows as "name games/matches", top to bottom.
QStringList rows(QTableView *table)
{
    QStringList out;
    const QAbstractItemModel *m = table->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, 0).data().toString() + QLatin1Char(' ') + m->index(r, 2).data().toString()
                   + QLatin1Char('/') + m->index(r, 1).data().toString();
    return out;
}

void typeDate(QWidget *window, const char *name, const QString &text)
{
    auto *edit = window->findChild<QLineEdit *>(QLatin1String(name));
    QVERIFY(edit);
    edit->setFocus();
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Opens Reports > Playing Time on the session's team file, runs check on the window and
// closes it.
void withPlayingTime(Session &s, const std::function<void(QWidget *)> &check)
{
    bool ran = false;
    s.modals.expect(QStringLiteral("Playing Time"), [&](QWidget *w) {
        const auto closeAtEnd = qScopeGuard([w] { w->close(); });
        check(w);
        ran = true;
    });
    s.trigger("reportPlayingTime");
    QTRY_VERIFY(s.modals.done());
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(ran);
}

// The player named in the Rename or Merge Player dialog when it opens, which is then
// cancelled; empty when none opened while run ran.
QString renameDialogFor(const std::function<void()> &run)
{
    QString named;
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (dialog == nullptr || dialog->windowTitle() != QStringLiteral("Rename or Merge Player"))
            return;
        answer.stop();
        named = dialog->findChild<QLabel *>(QStringLiteral("currentName"))->text();
        clickButton(dialog, QStringLiteral("cancelButton"));
    });
    answer.start();
    run();
    QTest::qWait(50);
    answer.stop();
    return named;
}

// A desktop's dark scheme, as a colour-scheme tool sets it for the whole program.
QPalette darkScheme()
{
    QPalette p(QColor(0xdd, 0xdd, 0xdd), QColor(0x50, 0x50, 0x50), QColor(0x66, 0x66, 0x66),
               QColor(0x22, 0x22, 0x22), QColor(0x44, 0x44, 0x44), QColor(0xdd, 0xdd, 0xdd),
               QColor(0xff, 0xff, 0xff), QColor(0x2b, 0x2b, 0x2b), QColor(0x3c, 0x3c, 0x3c));
    return p;
}

}  // namespace

class TestPlayingTimeWindow final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void countsSortingAndRange();
    void renameAndHelpKeys();
    void copyRowsForASpreadsheet();
    void everyColumnBesideOrBelowTheChart();
    void darkSchemeChartPrintsWhite();
};

void TestPlayingTimeWindow::countsSortingAndRange()
{
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    RosterContents varsity{QStringLiteral("Varsity"), QStringLiteral("Owls"),
                           storedDate(QStringLiteral("9/1/24")), QStringLiteral("3-2")};
    // Zed sets games 1 and 2, Abe the back row of game 1, Bea sits on the bench.
    varsity.players = grid({{2, 1, "Zed"}, {2, 2, "Zed"}, {3, 1, "Abe"}, {10, 1, "Bea"}, {11, 1, "Bea"}});
    RosterContents jv{QStringLiteral("JV"), QStringLiteral("Hawks"), storedDate(QStringLiteral("9/8/24")),
                      QStringLiteral("3-2")};
    jv.players = grid({{2, 1, "Zed"}, {4, 2, "Abe"}, {4, 3, "Abe"}, {1, 1, "Cy"}, {14, 1, "Cy"}});
    QVERIFY(writeStampedTeamFile(file, {varsity, jv}));
    s.start();

    bool checked = false;
    s.ui.answers.push_back(SystemUi::Yes);  // the merge's question
    s.modals.expect(QStringLiteral("Playing Time"), [&](QWidget *w) {
        // A failed check returns early: the window closes all the same.
        const auto closeAtEnd = qScopeGuard([w] { w->close(); });
        auto *table = w->findChild<QTableView *>(QStringLiteral("playerTable"));
        auto *roster = w->findChild<QComboBox *>(QStringLiteral("rosterChoice"));
        QVERIFY(table && roster);
        QCOMPARE(roster->currentText(), QStringLiteral("ALL"));
        // The keyboard: Tab from the roster name through the dates and the table to the
        // buttons, and the labels' mnemonics.
        QApplication::setActiveWindow(w);
        QTRY_COMPARE(QApplication::focusWidget(), roster);
        QStringList order;
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(order, (QStringList{QStringLiteral("fromDate"), QStringLiteral("toDate"),
                                     QStringLiteral("playerTable"), QStringLiteral("renamePlayer"),
                                     QStringLiteral("printButton"), QStringLiteral("closeButton")}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("toDate"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), roster);
        QCOMPARE(roster->count(), 3);  // ALL and the two names
        // Most games first, ties by name; the bench-only player last.
        QCOMPARE(rows(table), (QStringList{QStringLiteral("Abe 3/2"), QStringLiteral("Zed 3/2"),
                                           QStringLiteral("Cy 1/1"), QStringLiteral("Bea 0/1")}));
        const QAbstractItemModel *m = table->model();
        QCOMPARE(m->headerData(13, Qt::Horizontal).toString(), QStringLiteral("Bench"));
        QCOMPARE(m->index(3, 13).data().toInt(), 1);  // two Bench rows of one game count once
        QCOMPARE(m->index(3, 3).data().toInt(), 1);   // bench games
        QCOMPARE(m->index(2, 14).data().toInt(), 1);  // Cy captained a game
        QCOMPARE(m->index(1, 5).data().toInt(), 3);   // Zed at Setter

        // Sorting by a column: by name, and by matches either way (ties keep the default order).
        table->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
        QCOMPARE(rows(table), (QStringList{QStringLiteral("Abe 3/2"), QStringLiteral("Bea 0/1"),
                                           QStringLiteral("Cy 1/1"), QStringLiteral("Zed 3/2")}));
        table->horizontalHeader()->setSortIndicator(1, Qt::AscendingOrder);
        QCOMPARE(rows(table), (QStringList{QStringLiteral("Cy 1/1"), QStringLiteral("Bea 0/1"),
                                           QStringLiteral("Abe 3/2"), QStringLiteral("Zed 3/2")}));
        table->horizontalHeader()->setSortIndicator(1, Qt::DescendingOrder);
        QCOMPARE(rows(table), (QStringList{QStringLiteral("Abe 3/2"), QStringLiteral("Zed 3/2"),
                                           QStringLiteral("Cy 1/1"), QStringLiteral("Bea 0/1")}));
        table->horizontalHeader()->setSortIndicator(2, Qt::DescendingOrder);

        // Print: the table's page and the chart's through the preview, the selection named.
        QStringList printed;
        s.app->setReportPreview([&](const QStringList &pages) {
            printed = pages;
            return false;
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
        QTRY_COMPARE(printed.size(), 2);  // a button's mnemonic clicks it a moment later

        // The range from 9/5/2024 leaves the Varsity roster out; a text that is no date
        // counts nothing again and says why.
        typeDate(w, "fromDate", QStringLiteral("9/5/2024"));
        QCOMPARE(rows(table), (QStringList{QStringLiteral("Abe 2/1"), QStringLiteral("Cy 1/1"),
                                           QStringLiteral("Zed 1/1")}));
        typeDate(w, "toDate", QStringLiteral("2/30/2024"));
        QVERIFY(
            w->findChild<QLabel *>(QStringLiteral("message"))->text().contains(QStringLiteral("M/D/YYYY")));
        QCOMPARE(rows(table).size(), 3);
        // A range that counts no roster leaves nothing to print.
        auto *print = w->findChild<QPushButton *>(QStringLiteral("printButton"));
        QVERIFY(print->isEnabled());
        typeDate(w, "toDate", QStringLiteral("9/6/2024"));
        QVERIFY(rows(table).isEmpty());
        QVERIFY(!print->isEnabled());
        typeDate(w, "toDate", QString());
        typeDate(w, "fromDate", QString());
        roster->setCurrentIndex(roster->findText(QStringLiteral("Varsity")));
        QCOMPARE(rows(table), (QStringList{QStringLiteral("Zed 2/1"), QStringLiteral("Abe 1/1"),
                                           QStringLiteral("Bea 0/1")}));
        roster->setCurrentIndex(0);

        // Rename or Merge Player on the selected row: Zed merged into Abe, counted again; the
        // game in which both played counts once.
        table->selectRow(1);
        QCOMPARE(m->index(1, 0).data().toString(), QStringLiteral("Zed"));
        QTimer answer;
        answer.setInterval(5);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (dialog == nullptr || dialog->windowTitle() != QStringLiteral("Rename or Merge Player"))
                return;
            answer.stop();
            dialog->findChild<QLineEdit *>(QStringLiteral("newName"))->setText(QStringLiteral("Abe"));
            clickButton(dialog, QStringLiteral("okButton"));
        });
        answer.start();
        clickButton(w, QStringLiteral("renamePlayer"));
        QCOMPARE(rows(table), (QStringList{QStringLiteral("Abe 5/2"), QStringLiteral("Cy 1/1"),
                                           QStringLiteral("Bea 0/1")}));
        QCOMPARE(m->index(table->currentIndex().row(), 0).data().toString(), QStringLiteral("Abe"));
        QTest::keyClick(table, Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        checked = true;
    });
    s.trigger("reportPlayingTime");
    QTRY_VERIFY(s.modals.done());
    QVERIFY(checked);
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    s.exit();
}

void TestPlayingTimeWindow::renameAndHelpKeys()
{
    Session s;
    RosterContents varsity{QStringLiteral("Varsity"), QStringLiteral("Owls"),
                           storedDate(QStringLiteral("9/1/24")), QStringLiteral("3-2")};
    varsity.players = grid({{2, 1, "Zed"}, {2, 2, "Zed"}, {3, 1, "Abe"}, {10, 1, "Bea"}});
    QVERIFY(writeStampedTeamFile(s.path(QStringLiteral("team1.tvm")), {varsity}));
    s.start();
    withPlayingTime(s, [&](QWidget *w) {
        auto *table = w->findChild<QTableView *>(QStringLiteral("playerTable"));
        QVERIFY(table);
        QApplication::setActiveWindow(w);
        table->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), table);
        // F2 renames the player of the current row, whichever row that is.
        for (const int row : {0, 2}) {
            // (the offscreen platform gives the window back no activation after a modal one)
            QApplication::setActiveWindow(w);
            table->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), table);
            table->selectRow(row);
            const QString shown = table->model()->index(row, 0).data().toString();
            QCOMPARE(renameDialogFor([&] { QTest::keyClick(table, Qt::Key_F2); }), shown);
        }
        // Elsewhere in the window F2 does nothing; F1 opens this window's help.
        auto *from = w->findChild<QLineEdit *>(QStringLiteral("fromDate"));
        QApplication::setActiveWindow(w);
        from->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), from);
        QCOMPARE(renameDialogFor([&] { QTest::keyClick(from, Qt::Key_F2); }), QString());
        QTest::keyClick(from, Qt::Key_F1);
        QCOMPARE(s.ui.helpTopics, QStringList{QStringLiteral("~playingtime")});
    });
    s.exit();
}

void TestPlayingTimeWindow::copyRowsForASpreadsheet()
{
    Session s;
    RosterContents varsity{QStringLiteral("Varsity"), QStringLiteral("Owls"),
                           storedDate(QStringLiteral("9/1/24")), QStringLiteral("3-2")};
    // Names a spreadsheet would take for formulas, one with markup, one with a tab inside;
    // "=Sum" two games at Setter, each other one game in a row of its own.
    varsity.players = grid({{2, 1, "=Sum"},
                            {2, 2, "=Sum"},
                            {3, 1, "\tLead"},
                            {4, 1, "+One"},
                            {5, 1, "-Two"},
                            {6, 1, "@At"},
                            {7, 1, "A<b>&c"},
                            {8, 1, "Tab\there"}});
    QVERIFY(writeStampedTeamFile(s.path(QStringLiteral("team1.tvm")), {varsity}));
    s.start();
    // A player's counts as the table gives them: one match, `games` games in court row `row`.
    const auto counts = [](int games, int row) {
        QStringList c{QStringLiteral("1"), QString::number(games), QStringLiteral("0")};
        for (int r = 0; r < kCourtRows; ++r)
            c << QString::number(r == row ? games : 0);
        c << QStringLiteral("0") << QStringLiteral("0");
        return c.join(QLatin1Char('\t'));
    };
    const QString header = QStringLiteral("Player\tMatches\tGames\tBench Games\tLibero\tSetter\tSetter/B\t"
                                          "Outside\tOutside/B\tWeakside\tWeakside/B\tMiddle\tMiddle/B\t"
                                          "Bench\tCaptain\n");
    withPlayingTime(s, [&](QWidget *w) {
        auto *table = w->findChild<QTableView *>(QStringLiteral("playerTable"));
        QVERIFY(table);
        QApplication::setActiveWindow(w);
        table->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), table);
        QApplication::clipboard()->clear();

        // Ctrl+A selects every row, Ctrl+C copies them in the table's order with the titles.
        QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(table->selectionModel()->selectedRows().size(), 7);
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        const QMimeData *copied = QApplication::clipboard()->mimeData();
        QVERIFY(copied && copied->hasText() && copied->hasHtml());
        QCOMPARE(copied->text(),
                 header + QStringLiteral("'=Sum\t") + counts(2, 1) + QStringLiteral("\n' Lead\t")
                     + counts(1, 2) + QStringLiteral("\n'+One\t") + counts(1, 3) + QStringLiteral("\n'-Two\t")
                     + counts(1, 4) + QStringLiteral("\n'@At\t") + counts(1, 5) + QStringLiteral("\nA<b>&c\t")
                     + counts(1, 6) + QStringLiteral("\nTab here\t") + counts(1, 7) + QStringLiteral("\n"));

        // The HTML table holds the same cells, the names as they are, escaped.
        const QString html = copied->html();
        QVERIFY(!html.contains(QStringLiteral("<b>")));
        QList<QStringList> cells;
        const QRegularExpression rowRe(QStringLiteral("<tr>(.*?)</tr>"),
                                       QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpression cellRe(QStringLiteral("<t[hd][^>]*>(.*?)</t[hd]>"),
                                        QRegularExpression::DotMatchesEverythingOption);
        for (auto r = rowRe.globalMatch(html); r.hasNext();) {
            QStringList row;
            for (auto c = cellRe.globalMatch(r.next().captured(1)); c.hasNext();) {
                QString cell = c.next().captured(1);
                cell.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                    .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                    .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
                row << cell;
            }
            cells << row;
        }
        QCOMPARE(cells.size(), 8);
        QCOMPARE(cells[0].join(QLatin1Char('\t')) + QLatin1Char('\n'), header);
        const QStringList names{QStringLiteral("=Sum"),     QStringLiteral("\tLead"),
                                QStringLiteral("+One"),     QStringLiteral("-Two"),
                                QStringLiteral("@At"),      QStringLiteral("A<b>&c"),
                                QStringLiteral("Tab\there")};
        for (int r = 0; r < names.size(); ++r) {
            QCOMPARE(cells[r + 1].value(0), names[r]);
            QCOMPARE(cells[r + 1].mid(1).join(QLatin1Char('\t')), counts(r == 0 ? 2 : 1, r == 0 ? 1 : r + 1));
        }

        // One row chosen, sorted by name the other way round: that row alone.
        table->horizontalHeader()->setSortIndicator(0, Qt::DescendingOrder);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualRect(table->model()->index(1, 3)).center());
        QCOMPARE(table->selectionModel()->selectedRows().size(), 1);
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(),
                 header + QStringLiteral("A<b>&c\t") + counts(1, 6) + QLatin1Char('\n'));
    });
    s.exit();
}

void TestPlayingTimeWindow::everyColumnBesideOrBelowTheChart()
{
    Session s;
    RosterContents varsity{QStringLiteral("Varsity"), QStringLiteral("Owls"),
                           storedDate(QStringLiteral("9/1/24")), QStringLiteral("3-2")};
    varsity.players = grid({{2, 1, "Abigail Montgomery"}, {12, 1, "Bea"}, {14, 2, "Cy"}});
    QVERIFY(writeStampedTeamFile(s.path(QStringLiteral("team1.tvm")), {varsity}));
    s.start();
    withPlayingTime(s, [&](QWidget *w) {
        auto *table = w->findChild<QTableView *>(QStringLiteral("playerTable"));
        auto *chart = w->findChild<QScrollArea *>();
        QVERIFY(table && chart);
        QTRY_VERIFY(table->isVisible());
        // Where the window has room for both, the chart stands beside the table, which shows
        // every column whole, with its sort arrow on any column; in a window too narrow for
        // both the chart goes below the table, which still shows them all.
        const int wide = table->sizeHint().width() + 500;
        for (const int width : {wide, table->sizeHint().width() + 40}) {
            w->resize(width, w->height());
            if (width == wide)
                QTRY_VERIFY(chart->geometry().left() >= table->geometry().right());
            else
                QTRY_VERIFY(chart->geometry().top() >= table->geometry().bottom());
            for (const int column : {2, 3, 10, 0}) {
                table->horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
                QCoreApplication::processEvents();
                const QStringList bad = hiddenPlayingTimeColumns(table);
                QVERIFY2(bad.isEmpty(),
                         qPrintable(QStringLiteral("%1 px, sorted by %2: ").arg(width).arg(column)
                                    + bad.join(QStringLiteral(", "))));
            }
        }
    });
    s.exit();
}

void TestPlayingTimeWindow::darkSchemeChartPrintsWhite()
{
    const QPalette before = QApplication::palette();
    const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
    QApplication::setPalette(darkScheme());
    Session s;
    RosterContents varsity{QStringLiteral("Varsity"), QStringLiteral("Owls"),
                           storedDate(QStringLiteral("9/1/24")), QStringLiteral("3-2")};
    varsity.players = grid({{2, 1, "Zed"}, {2, 2, "Zed"}, {3, 1, "Abe"}});
    QVERIFY(writeStampedTeamFile(s.path(QStringLiteral("team1.tvm")), {varsity}));
    s.start();
    withPlayingTime(s, [&](QWidget *w) {
        QWidget *chart = w->findChild<QWidget *>(QStringLiteral("playerChart"));
        QVERIFY(chart);
        QTRY_VERIFY(chart->isVisible() && chart->width() > 100);
        // On the screen: the chart's ground is the scheme's, and its lightest pixels (the
        // texts) read on it.
        const QImage shown = chart->grab().toImage();
        const QColor ground = darkScheme().color(QPalette::Base);
        QCOMPARE(shown.pixelColor(1, 1), ground);
        QColor lightest = ground;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width() / 4; ++x)  // the names' column
                if (relativeLuminance(shown.pixelColor(x, y)) > relativeLuminance(lightest))
                    lightest = shown.pixelColor(x, y);
        QVERIFY2(contrastRatio(lightest, ground) >= 4.5, qPrintable(lightest.name()));

        // Printed, the chart is on white paper in black ink as ever.
        std::vector<QImage> pages;
        s.app->setReportPreview([&](const QStringList &files) {
            for (const QString &f : files) {
                PageImage page;
                if (!ReportEngine::loadPage(f, page))
                    continue;
                QImage image(850, 1100, QImage::Format_RGB32);
                image.fill(Qt::red);
                QPainter painter(&image);
                ReportEngine::drawPage(painter, page, QRectF(image.rect()));
                pages.push_back(image);
            }
            return false;
        });
        clickButton(w, QStringLiteral("printButton"));
        QTRY_COMPARE(pages.size(), std::size_t(2));
        const QImage &chartPage = pages[1];
        int white = 0;
        int dark = 0;
        for (int y = 150; y < 1000; ++y)
            for (int x = 60; x < 790; ++x) {
                const QColor c = chartPage.pixelColor(x, y);
                white += c == QColor(Qt::white);
                dark += relativeLuminance(c) < 0.05;
            }
        QVERIFY(white > 850 * 700 / 2);  // the paper
        QVERIFY(dark > 50);              // the black ink of names and scale
        QCOMPARE(chartPage.pixelColor(425, 900), QColor(Qt::white));
    });
    s.exit();
}

#include "tst_playingtime.moc"

TVM_GUI_TEST_MAIN(TestPlayingTimeWindow, 1280, 1024)
