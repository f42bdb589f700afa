// Match > Team Roster through the real main window: adding a player by a full name the cells
// cannot hold, editing one, the names of the grids not on the team roster, a number worn twice,
// removing, printing and exporting, and a write the file refuses. After every step the rosters'
// rows are read with the sqlite3 shell and must be what they were, byte for byte.
#include "support_app.h"

#include "browser/MatchList.h"
#include "teamdata/Backups.h"
#include "teamdata/RosterRecord.h"
#include "teamdata/TeamFile.h"
#include "teamdata/TeamRoster.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace tvm;
using namespace tvm::test;

namespace {

// What the sqlite3 shell prints of a query on the file, opened read-only beside the program.
QString shell(const QString &file, const QString &sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), file, sql});
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return QStringLiteral("sqlite3 failed: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

const QString kRosterRows = QStringLiteral(
    "SELECT POSITION, hex(RECORD), DELETED, CREATEDDATE, CREATEDTIME, "
    "COURSEKEY, SCOREKEY, DATE, COURSE, SCORE FROM ORVANDE ORDER BY POSITION");
const QString kPlayerRows = QStringLiteral("SELECT * FROM TVM_PLAYERS ORDER BY rowid");

// The table's rows as the window shows them: "number|name|grid|positions|grade|active".
QStringList rows(const QTableView *table)
{
    QStringList out;
    const QAbstractItemModel *m = table->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

QStringList items(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Clicks a button of the window once the step that found it has returned, so that the modal
// box it opens runs in the window's own loop and the script can find it.
void clickLater(QWidget *w, const char *name)
{
    auto *b = w->findChild<QPushButton *>(QLatin1String(name));
    QVERIFY2(b, name);
    QTimer::singleShot(0, b, &QPushButton::click);
}

void type(QWidget *box, const char *name, const QString &text)
{
    auto *edit = box->findChild<QLineEdit *>(QLatin1String(name));
    QVERIFY2(edit, name);
    edit->setFocus();
    edit->selectAll();
    // Key clicks carry ASCII alone; other letters come as an input method would put them.
    bool latin1 = true;
    for (const QChar c : text)
        latin1 = latin1 && c.unicode() < 0x80;
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else if (latin1)
        QTest::keyClicks(edit, text);
    else
        edit->insert(text);
}

QString text(QWidget *box, const char *name)
{
    if (auto *edit = box->findChild<QLineEdit *>(QLatin1String(name)))
        return edit->text();
    if (auto *label = box->findChild<QLabel *>(QLatin1String(name)))
        return label->text();
    return QStringLiteral("no control ") + QLatin1String(name);
}

std::vector<RosterContents> rostersOfAnnAndBea()
{
    return {{QStringLiteral("Varsity"),
             QStringLiteral("Owls"),
             {},
             {},
             {},
             0,
             {QStringLiteral("Ann"), QStringLiteral("Bea")}},
            {QStringLiteral("JV"), QStringLiteral("Hawks"), {}, {}, {}, 0, {QStringLiteral("Bea")}}};
}

}  // namespace

class TestTeamRosterWindow final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addEditAndRemove();
    void numberWornTwiceIsFlagged();
    void refusedWriteChangesNothing();
    void unreadableTeamRosterIsToldNotShown();
};

void TestTeamRosterWindow::addEditAndRemove()
{
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    QVERIFY(writeStampedTeamFile(file, rostersOfAnnAndBea()));
    const QString rostersBefore = shell(file, kRosterRows);
    QVERIFY2(rostersBefore.count(QLatin1Char('\n')) == 3, qPrintable(rostersBefore));  // header and two
    s.start();
    s.app->list().backups() = Backups(s.path(QStringLiteral("backups")));
    QVERIFY(s.action("teamRoster"));
    QCOMPARE(s.action("teamRoster")->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
    const auto rostersUnchanged = [&] { QCOMPARE(shell(file, kRosterRows), rostersBefore); };

    QStringList printed;
    s.app->setReportPreview([&](const QStringList &pages) {
        printed = pages;
        return false;
    });

    QTableView *table = nullptr;
    QListWidget *unlisted = nullptr;
    // 1. A new file has no team roster: the grids' names are listed apart, nothing can be
    //    printed, and the coach adds a player by her full name.
    s.modals.expect(QStringLiteral("Team Roster"), [&](QWidget *w) {
        table = w->findChild<QTableView *>(QStringLiteral("playerTable"));
        unlisted = w->findChild<QListWidget *>(QStringLiteral("unlistedNames"));
        QVERIFY(table && unlisted);
        QCOMPARE(rows(table), QStringList());
        QCOMPARE(items(unlisted), (QStringList{QStringLiteral("Ann"), QStringLiteral("Bea")}));
        QVERIFY(!w->findChild<QPushButton *>(QStringLiteral("printButton"))->isEnabled());
        QVERIFY(shell(file, kPlayerRows)
                    .contains(QStringLiteral("no such table")));  // made with the first player
        clickLater(w, "addButton");
    });
    s.modals.expect(QStringLiteral("Add Player"), [&](QWidget *box) {
        type(box, "fullName", QStringLiteral("Anežka Dvořák"));
        QCOMPARE(text(box, "gridName"), QStringLiteral("Anezka Dvorak"));  // proposed as she types
        type(box, "number", QStringLiteral("12"));
        type(box, "positions", QStringLiteral("S, OH"));
        type(box, "grade", QStringLiteral("11"));
        clickButton(box, QStringLiteral("okButton"));
    });
    // 2. She is on the team roster and in the file; the rosters are as they were. Then Bea
    //    from the grids, first with Anežka's number (refused, in words), then with her own.
    s.modals.expect(QStringLiteral("Team Roster"), [&](QWidget *w) {
        QCOMPARE(rows(table), QStringList{QStringLiteral("12|Anežka Dvořák|Anezka Dvorak|S, OH|11|Yes")});
        QCOMPARE(shell(file, kPlayerRows), QStringLiteral("Anezka Dvorak|Anežka Dvořák|12|S, OH|11|1\n"));
        rostersUnchanged();
        // The first write of the day made the day's copy of the file as it was, without the table.
        const QStringList copies = s.app->list().backups().copiesOf(file);
        QCOMPARE(copies.size(), 1);
        QVERIFY(shell(copies.front(), kPlayerRows).contains(QStringLiteral("no such table")));
        unlisted->setCurrentRow(1);
        QCOMPARE(unlisted->currentItem()->text(), QStringLiteral("Bea"));
        clickLater(w, "addToRoster");
    });
    s.modals.expect(QStringLiteral("Add Player"), [&](QWidget *box) {
        QCOMPARE(text(box, "gridName"), QStringLiteral("Bea"));
        type(box, "fullName", QStringLiteral("Beatriz Nuñez"));
        QCOMPARE(text(box, "gridName"), QStringLiteral("Bea"));  // the grid's name stays
        type(box, "number", QStringLiteral("12"));
        clickButton(box, QStringLiteral("okButton"));
        QVERIFY(box->isVisible());
        QVERIFY2(text(box, "message").contains(QStringLiteral("worn by Anežka Dvořák")),
                 qPrintable(text(box, "message")));
        type(box, "number", QStringLiteral("00"));
        clickButton(box, QStringLiteral("okButton"));
    });
    // 3. Sorted by number 00 comes first; by name Anežka does. Edit her: a grid name of the
    //    coach's own ("Ana" is what her rosters will say) and no longer active.
    s.modals.expect(QStringLiteral("Team Roster"), [&](QWidget *w) {
        QCOMPARE(rows(table), (QStringList{QStringLiteral("00|Beatriz Nuñez|Bea|||Yes"),
                                           QStringLiteral("12|Anežka Dvořák|Anezka Dvorak|S, OH|11|Yes")}));
        QCOMPARE(items(unlisted), QStringList{QStringLiteral("Ann")});
        auto *order = w->findChild<QComboBox *>(QStringLiteral("sortOrder"));
        order->setCurrentIndex(1);
        QCOMPARE(rows(table).first().section(QLatin1Char('|'), 1, 1), QStringLiteral("Anežka Dvořák"));
        rostersUnchanged();
        table->setFocus();
        table->selectRow(0);
        // Enter on the row edits it, as the Edit button does.
        QTimer::singleShot(0, table, [table] { QTest::keyClick(table, Qt::Key_Return); });
    });
    s.modals.expect(QStringLiteral("Edit Player"), [&](QWidget *box) {
        QCOMPARE(text(box, "fullName"), QStringLiteral("Anežka Dvořák"));
        QCOMPARE(text(box, "number"), QStringLiteral("12"));
        type(box, "gridName", QStringLiteral("Ana Dvořák"));
        clickButton(box, QStringLiteral("okButton"));
        QVERIFY2(text(box, "message").contains(QStringLiteral("\"ř\"")), qPrintable(text(box, "message")));
        type(box, "gridName", QStringLiteral("Ann"));
        // A changed full name no longer moves a grid name the coach typed.
        type(box, "fullName", QStringLiteral("Anežka Dvořáková"));
        QCOMPARE(text(box, "gridName"), QStringLiteral("Ann"));
        box->findChild<QCheckBox *>(QStringLiteral("active"))->setChecked(false);
        clickButton(box, QStringLiteral("okButton"));
    });
    // 4. Ann of the grids is now on the team roster. Print it, then remove Bea: she goes from
    //    the team roster only, and is listed apart again.
    s.modals.expect(QStringLiteral("Team Roster"), [&](QWidget *w) {
        QCOMPARE(rows(table), (QStringList{QStringLiteral("12|Anežka Dvořáková|Ann|S, OH|11|No"),
                                           QStringLiteral("00|Beatriz Nuñez|Bea|||Yes")}));
        QCOMPARE(items(unlisted), QStringList());
        QCOMPARE(shell(file, kPlayerRows), QStringLiteral("Ann|Anežka Dvořáková|12|S, OH|11|0\n"
                                                          "Bea|Beatriz Nuñez|00|||1\n"));
        rostersUnchanged();
        w->findChild<QPushButton *>(QStringLiteral("printButton"))->click();
        QCOMPARE(printed.size(), 1);  // one page
        table->selectRow(1);
        s.ui.answers.push_back(SystemUi::Yes);
        QTest::keyClick(table, Qt::Key_Delete);
        QCOMPARE(s.ui.messages.back().caption, QStringLiteral("Team Roster"));
        QVERIFY(s.ui.messages.back().text.startsWith(
            QStringLiteral("Remove Beatriz Nuñez from the team roster?")));
        QCOMPARE(rows(table), QStringList{QStringLiteral("12|Anežka Dvořáková|Ann|S, OH|11|No")});
        QCOMPARE(items(unlisted), QStringList{QStringLiteral("Bea")});
        QCOMPARE(shell(file, kPlayerRows), QStringLiteral("Ann|Anežka Dvořáková|12|S, OH|11|0\n"));
        rostersUnchanged();
        // The boxes before have closed; the window takes the keys again as a desktop gives them.
        QApplication::setActiveWindow(w);
        QTest::keyClick(table, Qt::Key_F1);
        QCOMPARE(s.ui.helpTopics, QStringList{QStringLiteral("~teamroster")});
        QTest::keyClick(w, Qt::Key_Escape);
    });
    s.trigger("teamRoster");
    QTRY_VERIFY(s.modals.done());
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    // The grids still name both players, as they did.
    for (const Stored &r : liveRosters(file))
        QVERIFY(r.record.cell(1, 1).get() == QLatin1String("Ann")
                || r.record.cell(1, 1).get() == QLatin1String("Bea"));
    s.exit();
    rostersUnchanged();
}

void TestTeamRosterWindow::numberWornTwiceIsFlagged()
{
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    QVERIFY(writeStampedTeamFile(file, rostersOfAnnAndBea()));
    {
        // Two active players on 5, as an edit outside the program can leave them.
        ErrorState error;
        RosterRecord buffer;
        TeamFile f(error, buffer);
        f.setName(file);
        QVERIFY(f.open());
        TeamPlayer ann{QStringLiteral("Ann"), {}, QStringLiteral("5"), {}, {}, true};
        TeamPlayer bea{QStringLiteral("Bea"), {}, QStringLiteral("5"), {}, {}, true};
        TeamPlayer cy{QStringLiteral("Cy"), {}, QStringLiteral("5"), {}, {}, false};
        QVERIFY(writeTeamRoster(f, {ann, bea, cy}));
    }
    s.start();
    s.modals.expect(QStringLiteral("Team Roster"), [&](QWidget *w) {
        auto *table = w->findChild<QTableView *>(QStringLiteral("playerTable"));
        QCOMPARE(text(w, "numberClashes"),
                 QStringLiteral("Number 5 is worn by more than one active player."));
        const QAbstractItemModel *m = table->model();
        int flagged = 0;
        for (int r = 0; r < m->rowCount(); ++r)
            flagged += !m->index(r, 0).data(Qt::ToolTipRole).toString().isEmpty();
        QCOMPARE(flagged, 2);  // the two active players, not Cy
        QTest::keyClick(w, Qt::Key_Escape);
    });
    s.trigger("teamRoster");
    QTRY_VERIFY(s.modals.done());
    s.exit();
}

void TestTeamRosterWindow::refusedWriteChangesNothing()
{
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    QVERIFY(writeStampedTeamFile(file, rostersOfAnnAndBea()));
    s.start();
    const QString moved = s.path(QStringLiteral("moved.tvm"));
    s.modals.expect(QStringLiteral("Team Roster"), [&](QWidget *w) {
        // The file is moved away while the window is open: the program may not write where
        // nobody would find it again.
        QVERIFY(QFile::rename(file, moved));
        clickLater(w, "addButton");
    });
    s.modals.expect(QStringLiteral("Add Player"), [&](QWidget *box) {
        type(box, "fullName", QStringLiteral("Zoë"));
        clickButton(box, QStringLiteral("okButton"));
    });
    s.modals.expect(QStringLiteral("Team Roster"), [&](QWidget *w) {
        QVERIFY(!s.ui.messages.empty());
        QVERIFY2(s.ui.messages.back().text.startsWith(QStringLiteral("The team roster could not be saved: ")),
                 qPrintable(s.ui.messages.back().text));
        QVERIFY(s.ui.messages.back().text.endsWith(QStringLiteral("Nothing was changed.")));
        QCOMPARE(rows(w->findChild<QTableView *>(QStringLiteral("playerTable"))), QStringList());
        QVERIFY(shell(moved, kPlayerRows).contains(QStringLiteral("no such table")));
        QVERIFY(QFile::rename(moved, file));
        QTest::keyClick(w, Qt::Key_Escape);
    });
    s.trigger("teamRoster");
    QTRY_VERIFY(s.modals.done());
    s.exit();
}

void TestTeamRosterWindow::unreadableTeamRosterIsToldNotShown()
{
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    QVERIFY(writeStampedTeamFile(file, rostersOfAnnAndBea()));
    // One grid name twice, written behind the program's back.
    QProcess sqlite;
    sqlite.start(
        QStringLiteral("sqlite3"),
        {file, QStringLiteral("CREATE TABLE TVM_PLAYERS (GRIDNAME TEXT NOT NULL, FULLNAME TEXT NOT NULL, "
                              "NUMBER TEXT NOT NULL, POSITIONS TEXT NOT NULL, GRADE TEXT NOT NULL, "
                              "ACTIVE INTEGER NOT NULL); INSERT INTO TVM_PLAYERS VALUES "
                              "('Ann', '', '1', '', '', 1), ('Ann', '', '2', '', '', 1);")});
    QVERIFY(sqlite.waitForFinished(10000) && sqlite.exitCode() == 0);
    const QString before = shell(file, kPlayerRows);
    s.start();
    QVERIFY(s.ui.messages.empty());  // the rosters open as ever
    // No window opens over a team roster it could not read: the command returns at once.
    s.trigger("teamRoster");
    QCOMPARE(s.ui.messages.size(), std::size_t(1));
    QCOMPARE(s.ui.messages.front().caption, QStringLiteral("Team Roster"));
    QVERIFY2(
        s.ui.messages.front().text.contains(QStringLiteral("The team roster cannot be read: The grid name "
                                                           "\"Ann\" is already on the team roster.")),
        qPrintable(s.ui.messages.front().text));
    QCOMPARE(shell(file, kPlayerRows), before);
    s.exit();
}

TVM_GUI_TEST_MAIN(TestTeamRosterWindow, 1280, 800)
#include "tst_teamroster.moc"
