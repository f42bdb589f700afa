// Rename or Merge Player from the main window's player list: F2 on a name, the dialog, the
// question, and the file and the player list afterwards.
#include "support_app.h"

#include <QLineEdit>
#include <QListView>
#include <QtTest>

using namespace tvm;
using namespace tvm::test;

// Merges a misspelt player name into a correctly spelt one through the running main window. A team
// file holding both spellings is written before the session starts; the test then selects the
// misspelling, triggers the list's rename action, fills in the dialog and answers Yes to the
// question. It ends by checking the result twice, in the list's model and in the rosters read from
// the file.
class TestPlayerRenameFlow final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void renameFromThePlayerList();
};

void TestPlayerRenameFlow::renameFromThePlayerList()
{
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    // The misspelling stands once in each roster, hence "2 rosters (2 cells)" in the question
    // below. Four filled cells give three distinct names, listed as Ann, Emma Smith, Emma Smtih,
    // so the misspelling is row 2.
    QVERIFY(writeStampedTeamFile(file, {{QStringLiteral("Varsity"),
                                         QStringLiteral("Owls"),
                                         {},
                                         {},
                                         {},
                                         0,
                                         {QStringLiteral("Emma Smtih"), QStringLiteral("Ann")}},
                                        {QStringLiteral("JV"),
                                         QStringLiteral("Hawks"),
                                         {},
                                         {},
                                         {},
                                         0,
                                         {QStringLiteral("Emma Smith"), QStringLiteral("Emma Smtih")}}}));
    s.start();
    auto *players = s.window().findChild<QListView *>(QStringLiteral("playerListView"));
    QVERIFY(players);
    QAbstractItemModel *model = players->model();
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->index(2, 0).data().toString(), QStringLiteral("Emma Smtih"));
    auto *rename = players->findChild<QAction *>(QStringLiteral("renamePlayer"));
    QVERIFY(rename);
    QCOMPARE(rename->text(), QStringLiteral("&Rename or Merge Player\u2026"));

    // The rename action takes its player from the current row, so the row is set before the
    // trigger.
    players->setCurrentIndex(model->index(2, 0));
    s.modals.expect(QStringLiteral("Rename or Merge Player"), [](QWidget *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("newName"));
        QVERIFY(edit);
        edit->setText(QStringLiteral("Emma Smith"));
        clickButton(dialog, QStringLiteral("okButton"));
    });
    s.ui.answers.push_back(SystemUi::Yes);
    rename->trigger();
    QTRY_VERIFY(s.modals.done());
    // A failed comparison leaves the test here, so front() is reached only with a message present.
    QTRY_COMPARE(s.ui.messages.size(), std::size_t(1));
    QVERIFY(s.ui.messages.front().text.startsWith(
        QStringLiteral("Merge \u201cEmma Smtih\u201d into \u201cEmma Smith\u201d? 2 rosters (2 cells)")));

    // The file holds one name, the list shows it once, selected.
    QTRY_COMPARE(model->rowCount(), 2);
    QCOMPARE(model->index(1, 0).data().toString(), QStringLiteral("Emma Smith"));
    // The selection follows the merged name from row 2 to row 1.
    QCOMPARE(players->currentIndex().row(), 1);
    for (const Stored &roster : liveRosters(file))
        for (const auto &row : roster.record.positionGrid)
            for (const auto &cell : row)
                QVERIFY(cell.get() != QLatin1String("Emma Smtih"));
    s.exit();
}

TVM_GUI_TEST_MAIN(TestPlayerRenameFlow, 1280, 800)
#include "tst_playerrename.moc"
