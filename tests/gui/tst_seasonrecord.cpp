// Reports > Season Record in the running program: the overall win-loss, the streak and the
// last five, the tables by roster name, opponent and month, the matches with where each result
// comes from, the roster name and the date range counting again, and Print through the preview.
#include "support_app.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace tvm;
using namespace tvm::test;

namespace {

// A table's rows, its cells joined by '|'.
QStringList rows(QWidget *window, const char *name)
{
    auto *table = window->findChild<QTableView *>(QLatin1String(name));
    // A missing table comes back as a one-line list with its name, so the caller's comparison
    // fails with that text instead of crashing on a null pointer.
    if (!table)
        return {QStringLiteral("no table %1").arg(QLatin1String(name))};
    QStringList out;
    const QAbstractItemModel *m = table->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        // An empty cell still takes its place between the bars, so a blank win/loss shows as
        // "1-3||L".
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

QString text(QWidget *window, const char *label)
{
    auto *l = window->findChild<QLabel *>(QLatin1String(label));
    return l ? l->text() : QStringLiteral("no label %1").arg(QLatin1String(label));
}

// Setting the text alone stands for no finished entry; the Return key after it does. A failed
// QVERIFY here leaves only this helper, and the caller goes on.
void typeDate(QWidget *window, const char *name, const QString &date)
{
    auto *edit = window->findChild<QLineEdit *>(QLatin1String(name));
    QVERIFY(edit);
    edit->setFocus();
    edit->setText(date);
    QTest::keyClick(edit, Qt::Key_Return);
}

RosterContents match(const char *roster, const char *opponent, const char *date, const char *score,
                     const char *winLoss, QStringList games = {})
{
    // The values fill the first five members by position, so their order must match
    // RosterContents. An empty score or winLoss stands for one the coach left blank.
    RosterContents r{QString::fromUtf8(roster), QString::fromUtf8(opponent),
                     storedDate(QString::fromUtf8(date)), QString::fromUtf8(score),
                     QString::fromUtf8(winLoss)};
    r.gameScores = std::move(games);
    return r;
}

}  // namespace

class TestSeasonRecordWindow final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordFiltersAndPrint();
};

void TestSeasonRecordWindow::recordFiltersAndPrint()
{
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    // The last match's games are written with a hyphen, an en dash and a space. The October points
    // checked below, 75 to 48, come out only if all three are read: 25+25+25 and 20+18+10.
    QVERIFY(writeStampedTeamFile(
        file,
        {match("Varsity", "Owls", "9/1/24", "3-1", "Win",
               {QStringLiteral("25-20"), QStringLiteral("20-25"), QStringLiteral("25-18"),
                QStringLiteral("25-23")}),
         match("JV", "Hawks", "9/8/24", "1-3", ""),
         // A forfeit: the coach typed Win over a 0-3 score.
         match("Varsity", "Hawks", "10/2/24", "0-3", "Win"), match("Varsity", "Owls", "10/9/24", "", ""),
         match("Varsity", "Owls", "10/12/24", "", "",
               {QStringLiteral("25-20"), QStringLiteral("25\u201318"), QStringLiteral("25 10")})}));
    s.start();

    // A failed check inside the callback returns from the callback alone; this flag, set on its
    // last line, shows the test that every step was reached.
    bool checked = false;
    s.modals.expect(QStringLiteral("Season Record"), [&](QWidget *w) {
        // Closes the window on an early return too, as a modal window left open would keep the
        // test from going on.
        const auto closeAtEnd = qScopeGuard([w] { w->close(); });
        auto *roster = w->findChild<QComboBox *>(QStringLiteral("rosterChoice"));
        QVERIFY(roster);
        QCOMPARE(roster->currentText(), QStringLiteral("ALL"));
        // The keyboard: Tab from the roster name through the dates, the tabs and the table
        // shown to the buttons.
        QApplication::setActiveWindow(w);
        // Focus may arrive only after events have run, and the Tab keys below are sent to
        // whichever widget holds it.
        QTRY_COMPARE(QApplication::focusWidget(), roster);
        QStringList order;
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(order, (QStringList{QStringLiteral("fromDate"), QStringLiteral("toDate"),
                                     QStringLiteral("qt_tabwidget_tabbar"), QStringLiteral("rosterTable"),
                                     QStringLiteral("printButton"), QStringLiteral("closeButton")}));

        // Wins on 9/1, 10/2 and 10/12, a loss on 9/8; 10/9 has neither result nor scores and
        // stands apart.
        QCOMPARE(text(w, "overall"), QStringLiteral("Overall 3-1  (1 no result)"));
        // The match without a result on 10/9 does not break the streak: the wins on 10/2 and 10/12
        // make W2. The last five skip it too and run from oldest to newest.
        QCOMPARE(text(w, "streak"), QStringLiteral("Streak: W2"));
        QCOMPARE(text(w, "lastFive"), QStringLiteral("Last five: W L W W"));
        QVERIFY2(text(w, "notes")
                     .startsWith(QStringLiteral(
                         "1 roster with a win/loss that the scores contradict, counted as typed; 2 rosters "
                         "without a win/loss, counted from the scores; 1 roster with neither")),
                 qPrintable(text(w, "notes")));
        // Varsity's games are 3-1, 0-3 and the 3-0 counted from its game scores, so 6 won and 4
        // lost. Its points come only from the two matches with game scores: 95+75 is 170, 86+48 is
        // 134.
        QCOMPARE(rows(w, "rosterTable"), (QStringList{QStringLiteral("JV|1|0|1|0|0|1|3|0|0"),
                                                      QStringLiteral("Varsity|4|3|0|0|1|6|4|170|134")}));
        QCOMPARE(rows(w, "opponentTable"), (QStringList{QStringLiteral("Hawks|2|1|1|0|0|1|6|0|0"),
                                                        QStringLiteral("Owls|3|2|0|0|1|6|1|170|134")}));
        QCOMPARE(rows(w, "monthTable"), (QStringList{QStringLiteral("September 2024|2|1|1|0|0|4|4|95|86"),
                                                     QStringLiteral("October 2024|3|2|0|0|1|3|3|75|48")}));
        QCOMPARE(rows(w, "matchTable"),
                 (QStringList{QStringLiteral("9/1/2024|Varsity|Owls|3-1|Win|W|as typed"),
                              QStringLiteral("9/8/2024|JV|Hawks|1-3||L|from the match score"),
                              QStringLiteral("10/2/2024|Varsity|Hawks|0-3|Win|W|as typed; the scores say L"),
                              QStringLiteral("10/9/2024|Varsity|Owls||||no result"),
                              QStringLiteral("10/12/2024|Varsity|Owls|||W|from the game scores")}));

        // Print: the record through the preview, on one page.
        QStringList printed;
        s.app->setReportPreview([&](const QStringList &pages) {
            printed = pages;
            return false;
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
        QTRY_COMPARE(printed.size(), 1);

        // One roster name; then a range; a text that is no date and a range the wrong way
        // round say why and count nothing new.
        roster->setCurrentIndex(roster->findText(QStringLiteral("Varsity")));
        // JV's match was the only loss, so leaving it out turns 3-1 into 3-0.
        QCOMPARE(text(w, "overall"), QStringLiteral("Overall 3-0  (1 no result)"));
        QCOMPARE(text(w, "message"), QStringLiteral("4 rosters counted"));
        typeDate(w, "fromDate", QStringLiteral("10/5/2024"));
        // From 10/5 on, only 10/9 without a result and the win on 10/12 remain.
        QCOMPARE(text(w, "overall"), QStringLiteral("Overall 1-0  (1 no result)"));
        QCOMPARE(text(w, "lastFive"), QStringLiteral("Last five: W"));
        typeDate(w, "toDate", QStringLiteral("2/30/2024"));
        QVERIFY(text(w, "message").contains(QStringLiteral("M/D/YYYY")));
        typeDate(w, "toDate", QStringLiteral("10/1/2024"));
        QCOMPARE(text(w, "message"), QStringLiteral("The From date is after the To date"));
        // The refused range leaves the figures of the last good one, 10/5 onward, on show.
        QCOMPARE(text(w, "overall"), QStringLiteral("Overall 1-0  (1 no result)"));
        // A range with no roster leaves nothing to print.
        typeDate(w, "fromDate", QStringLiteral("1/1/2020"));
        // With the new From date the range ran to 10/1/2024 and still held Varsity's match of 9/1;
        // this To date is what empties it.
        typeDate(w, "toDate", QStringLiteral("1/2/2020"));
        QCOMPARE(text(w, "overall"), QStringLiteral("Overall 0-0"));
        QCOMPARE(text(w, "streak"), QStringLiteral("Streak: none"));
        QVERIFY(!w->findChild<QPushButton *>(QStringLiteral("printButton"))->isEnabled());
        QVERIFY(rows(w, "matchTable").isEmpty());

        QTest::keyClick(roster, Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        checked = true;
    });
    s.trigger("reportSeasonRecord");
    QTRY_VERIFY(s.modals.done());
    QVERIFY(checked);
    // The modal window must be gone before the session exits.
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    s.exit();
}

TVM_GUI_TEST_MAIN(TestSeasonRecordWindow, 1280, 1024)
#include "tst_seasonrecord.moc"
