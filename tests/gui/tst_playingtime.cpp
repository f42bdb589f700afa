// Reports > Playing Time in the running program: the counts and their default order, sorting
// by a column, the roster name and the date range counting again, Rename or Merge Player from
// the window; and the chart's drawing, pixel by pixel.
#include "support_app.h"

#include "support/ExportSamples.h"

#include "forms/PlayingTimeWindow.h"
#include "season/PlayingTime.h"

#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <map>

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

// The bars of a chart image: for each band of rows holding a bar, the pixel count of each
// position's colour along the band's middle row, and where the bar starts and ends.
struct Bar
{
    std::map<int, int> widths;  // position -> pixels
    std::map<int, int> starts;  // position -> its first pixel
    int left = 0;
    int right = 0;
};

std::vector<Bar> bars(const QImage &image)
{
    const auto positionAt = [&](int x, int y) {
        const QRgb rgb = image.pixel(x, y);
        for (int pos = 0; pos < kChartPositions; ++pos)
            if (playingTimeColour(pos).rgb() == rgb)
                return pos;
        return -1;
    };
    // A row belongs to a bar when a run of bar colours at least 16 pixels wide crosses it (the
    // legend's squares are smaller than that and lie above every bar).
    const auto barRow = [&](int y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            run = positionAt(x, y) >= 0 ? run + 1 : 0;
            if (run >= 16)
                return true;
        }
        return false;
    };
    std::vector<Bar> out;
    int y = 0;
    while (y < image.height()) {
        if (!barRow(y)) {
            ++y;
            continue;
        }
        const int top = y;
        while (y < image.height() && barRow(y))
            ++y;
        const int middle = (top + y) / 2;
        Bar bar;
        bar.left = -1;
        for (int x = 0; x < image.width(); ++x) {
            const int pos = positionAt(x, middle);
            if (pos < 0)
                continue;
            if (bar.widths[pos]++ == 0)
                bar.starts[pos] = x;
            if (bar.left < 0)
                bar.left = x;
            bar.right = x + 1;
        }
        out.push_back(bar);
    }
    return out;
}

}  // namespace

class TestPlayingTimeWindow final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void countsSortingAndRange();
    void chartBarsFollowTheCounts();
};

void TestPlayingTimeWindow::countsSortingAndRange()
{
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    RosterContents varsity{QStringLiteral("Varsity"), QStringLiteral("Owls"),
                           storedDate(QStringLiteral("9/1/24"))};
    // Zed sets games 1 and 2, Abe the back row of game 1, Bea sits on the bench.
    varsity.players = grid({{2, 1, "Zed"}, {2, 2, "Zed"}, {3, 1, "Abe"}, {10, 1, "Bea"}, {11, 1, "Bea"}});
    RosterContents jv{QStringLiteral("JV"), QStringLiteral("Hawks"), storedDate(QStringLiteral("9/8/24"))};
    jv.players = grid({{2, 1, "Zed"}, {4, 2, "Abe"}, {4, 3, "Abe"}, {1, 1, "Cy"}, {14, 1, "Cy"}});
    QVERIFY(writeStampedTeamFile(file, {varsity, jv}));
    s.start();

    bool checked = false;
    s.ui.answers.push_back(SystemUi::Yes);  // the merge's question
    s.modals.expect(QStringLiteral("Playing Time"), [&](QWidget *w) {
        // A failed check returns early: the window closes all the same.
        const auto closeAtEnd = qScopeGuard([w] { w->close(); });
        auto *table = w->findChild<QTableView *>(QStringLiteral("PLAYERTABLE"));
        auto *roster = w->findChild<QComboBox *>(QStringLiteral("ROSTERNAME"));
        QVERIFY(table && roster);
        QCOMPARE(roster->currentText(), QStringLiteral("ALL"));
        // The keyboard: Tab from the roster name through the dates and the table to the
        // buttons, and the labels' mnemonics.
        QApplication::setActiveWindow(w);
        QTRY_COMPARE(QApplication::focusWidget(), roster);
        QStringList order;
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(order, (QStringList{QStringLiteral("FROMDATE"), QStringLiteral("TODATE"),
                                     QStringLiteral("PLAYERTABLE"), QStringLiteral("RENAMEPLAYER"),
                                     QStringLiteral("CLOSEBUTTON")}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("TODATE"));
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

        // The range from 9/5/2024 leaves the Varsity roster out; a text that is no date
        // counts nothing again and says why.
        typeDate(w, "FROMDATE", QStringLiteral("9/5/2024"));
        QCOMPARE(rows(table), (QStringList{QStringLiteral("Abe 2/1"), QStringLiteral("Cy 1/1"),
                                           QStringLiteral("Zed 1/1")}));
        typeDate(w, "TODATE", QStringLiteral("2/30/2024"));
        QVERIFY(
            w->findChild<QLabel *>(QStringLiteral("MESSAGE"))->text().contains(QStringLiteral("M/D/YYYY")));
        QCOMPARE(rows(table).size(), 3);
        typeDate(w, "TODATE", QString());
        typeDate(w, "FROMDATE", QString());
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
            dialog->findChild<QLineEdit *>(QStringLiteral("NEWNAME"))->setText(QStringLiteral("Abe"));
            clickButton(dialog, QStringLiteral("OKBUTTON"));
        });
        answer.start();
        clickButton(w, QStringLiteral("RENAMEPLAYER"));
        QCOMPARE(rows(table), (QStringList{QStringLiteral("Abe 5/2"), QStringLiteral("Cy 1/1"),
                                           QStringLiteral("Bea 0/1")}));
        QCOMPARE(m->index(table->currentIndex().row(), 0).data().toString(), QStringLiteral("Abe"));
        QTest::keyClick(table, Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        checked = true;
    });
    s.trigger("PLAYINGTIME");
    QTRY_VERIFY(s.modals.done());
    QVERIFY(checked);
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    s.exit();
}

void TestPlayingTimeWindow::chartBarsFollowTheCounts()
{
    // Ann: 4 games at Setter, 2 on the bench; Bo: 2 at Setter, 1 at Outside; Cy: nothing yet.
    PlayerTime ann;
    ann.name = QStringLiteral("Ann");
    ann.court[1] = 4;
    ann.bench = 2;
    PlayerTime bo;
    bo.name = QStringLiteral("Bo");
    bo.court[1] = 2;
    bo.court[3] = 1;
    PlayerTime cy;
    cy.name = QStringLiteral("Cy");
    QImage image(480, 240, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        paintPlayingTimeChart(painter, QRectF(0, 0, 480, 240), {ann, bo, cy});
    }
    QCOMPARE(image.pixel(0, 0), QColor(Qt::white).rgb());
    const std::vector<Bar> found = bars(image);
    QCOMPARE(found.size(), std::size_t(2));  // Cy's bar has no length
    const Bar &a = found[0];
    const Bar &b = found[1];
    QCOMPARE(a.left, b.left);
    // One scale: Ann's six games span the bar area's width, every game the same pixels.
    const double game = a.widths.at(1) / 4.0;
    QVERIFY(game > 20);
    QVERIFY(qAbs(a.widths.at(9) - 2 * game) <= 1);  // the bench, grey, after the court rows
    QVERIFY(qAbs(b.widths.at(1) - 2 * game) <= 1);
    QVERIFY(qAbs(b.widths.at(3) - game) <= 1);
    QCOMPARE(a.widths.size(), std::size_t(2));
    QCOMPARE(b.widths.size(), std::size_t(2));
    QCOMPARE(a.right - a.left, a.widths.at(1) + a.widths.at(9));  // no gaps between stacks
    QVERIFY(qAbs((b.right - b.left) - 3 * game) <= 1);
    // The grey stack follows the Setter stack; Outside follows Setter.
    QCOMPARE(a.starts.at(9), a.starts.at(1) + a.widths.at(1));
    QCOMPARE(b.starts.at(3), b.starts.at(1) + b.widths.at(1));
}

#include "tst_playingtime.moc"

TVM_GUI_TEST_MAIN(TestPlayingTimeWindow, 1280, 1024)
