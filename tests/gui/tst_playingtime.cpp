// Reports > Playing Time in the running program: the counts and their default order, sorting
// by a column, the roster name and the date range counting again, Rename or Merge Player from
// the window, Print through the preview.
#include "support_app.h"

#include "support/ExportSamples.h"

#include "forms/PlayingTimeWindow.h"
#include "season/PlayingTime.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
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

}  // namespace

class TestPlayingTimeWindow final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void countsSortingAndRange();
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
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(order, (QStringList{QStringLiteral("FROMDATE"), QStringLiteral("TODATE"),
                                     QStringLiteral("PLAYERTABLE"), QStringLiteral("RENAMEPLAYER"),
                                     QStringLiteral("PRINTBUTTON"), QStringLiteral("CLOSEBUTTON")}));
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

        // Print: the table's page and the chart's through the preview, the selection named.
        QStringList printed;
        s.g->reportPreview = [&](Globals &g, const QStringList &pages) {
            printed = pages;
            g.GLOBALRESPONSE = 2;
        };
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
        QTRY_COMPARE(printed.size(), 2);  // a button's mnemonic clicks it a moment later

        // The range from 9/5/2024 leaves the Varsity roster out; a text that is no date
        // counts nothing again and says why.
        typeDate(w, "FROMDATE", QStringLiteral("9/5/2024"));
        QCOMPARE(rows(table), (QStringList{QStringLiteral("Abe 2/1"), QStringLiteral("Cy 1/1"),
                                           QStringLiteral("Zed 1/1")}));
        typeDate(w, "TODATE", QStringLiteral("2/30/2024"));
        QVERIFY(
            w->findChild<QLabel *>(QStringLiteral("MESSAGE"))->text().contains(QStringLiteral("M/D/YYYY")));
        QCOMPARE(rows(table).size(), 3);
        // A range that counts no roster leaves nothing to print.
        auto *print = w->findChild<QPushButton *>(QStringLiteral("PRINTBUTTON"));
        QVERIFY(print->isEnabled());
        typeDate(w, "TODATE", QStringLiteral("9/6/2024"));
        QVERIFY(rows(table).isEmpty());
        QVERIFY(!print->isEnabled());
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

#include "tst_playingtime.moc"

TVM_GUI_TEST_MAIN(TestPlayingTimeWindow, 1280, 1024)
