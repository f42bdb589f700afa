// The player names through the real main window: what the Player List offers after a roster
// form is left, and the list's own menu from the keyboard.
#include "support_app.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QListView>
#include <QMenu>
#include <QTimer>
#include <QtTest>

using namespace tvm;
using namespace tvm::test;

namespace {

QStringList names(const QAbstractItemModel *model)
{
    QStringList out;
    for (int i = 0; i < model->rowCount(); ++i)
        out << model->index(i, 0).data().toString();
    return out;
}

// Types a name into a cell of the form and moves on, as the coach does: the name is merged
// into the player list as the focus arrives on the next cell.
void typeIntoCell(QWidget *form, const char *cell, const QString &name, const char *next)
{
    auto *box = form->findChild<QComboBox *>(QLatin1String(cell));
    auto *after = form->findChild<QComboBox *>(QLatin1String(next));
    QVERIFY(box && after);
    QVERIFY(QTest::qWaitForWindowActive(form));  // the focus moves within the active window
    box->setFocus();
    box->setEditText(name);
    after->setFocus();
}

}  // namespace

class TestPlayerNames final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namesOfAFormLeftUnsavedLeaveThePlayerList();
    void playerMenuFromTheKeyboard_data();
    void playerMenuFromTheKeyboard();
};

void TestPlayerNames::namesOfAFormLeftUnsavedLeaveThePlayerList()
{
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    QVERIFY(writeStampedTeamFile(file, twoRosters()));
    s.start();
    auto *list = s.window().findChild<QListView *>(QStringLiteral("playerListView"));
    QVERIFY(list);
    const QStringList saved = {QStringLiteral("Ann"), QStringLiteral("Bea")};
    QCOMPARE(names(list->model()), saved);

    // A new roster cancelled, an edit thrown away at the discard question, an edit saved with
    // a slip mended: only the saved roster's names stay.
    QStringList offeredInNew;
    s.modals.expect(QStringLiteral("Add Roster"), [&](QWidget *form) {
        typeIntoCell(form, "cell11", QStringLiteral("Zed"), "cell21");
        offeredInNew = names(list->model());
        clickButton(form, QStringLiteral("cancelButton"));
    });
    clickButton(&s.window(), QStringLiteral("newButton"));
    QTRY_VERIFY(s.modals.done());
    QCOMPARE(offeredInNew,
             (QStringList{QStringLiteral("Ann"), QStringLiteral("Bea"), QStringLiteral("Zed")}));
    QCOMPARE(names(list->model()), saved);

    QStringList offeredInEdit;
    s.ui.answers.push_back(SystemUi::Yes);
    s.modals.expect(QStringLiteral("Edit Game Roster"), [&](QWidget *form) {
        typeIntoCell(form, "cell21", QStringLiteral("Cy"), "cell31");
        offeredInEdit = names(list->model());
        form->close();
    });
    clickButton(&s.window(), QStringLiteral("editButton"));
    QTRY_VERIFY(s.modals.done());
    QCOMPARE(s.ui.messages.size(), std::size_t(1));  // the discard question
    QVERIFY(offeredInEdit.contains(QStringLiteral("Cy")));
    QCOMPARE(names(list->model()), saved);

    s.modals.expect(QStringLiteral("Edit Game Roster"), [&](QWidget *form) {
        typeIntoCell(form, "cell21", QStringLiteral("Dee"), "cell31");
        typeIntoCell(form, "cell31", QStringLiteral("Evaa"), "cell41");
        typeIntoCell(form, "cell31", QStringLiteral("Eva"), "cell41");
        clickButton(form, QStringLiteral("saveButton"));
    });
    clickButton(&s.window(), QStringLiteral("editButton"));
    QTRY_VERIFY(s.modals.done());
    QCOMPARE(names(list->model()), (QStringList{QStringLiteral("Ann"), QStringLiteral("Bea"),
                                                QStringLiteral("Dee"), QStringLiteral("Eva")}));
    s.exit();
}

void TestPlayerNames::playerMenuFromTheKeyboard_data()
{
    QTest::addColumn<bool>("menuKey");  // the menu key's request, else Shift+F10
    QTest::newRow("Shift+F10") << false;
    QTest::newRow("menu key, the mouse over another name") << true;
}

// The keyboard opens the Player List's menu at the selected name, whatever lies under the
// mouse, and its command renames that name.
void TestPlayerNames::playerMenuFromTheKeyboard()
{
    QFETCH(bool, menuKey);
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    QVERIFY(writeStampedTeamFile(file, twoRosters()));
    s.start();
    auto *list = s.window().findChild<QListView *>(QStringLiteral("playerListView"));
    QVERIFY(list);
    list->setFocus();
    list->setCurrentIndex(list->model()->index(1, 0));  // Bea
    const QRect bea = list->visualRect(list->currentIndex());
    const QPoint overAnn = list->viewport()->mapTo(list,
                                                   list->visualRect(list->model()->index(0, 0)).center());

    QString menuName;
    QStringList items;
    QPoint menuAt;
    QTimer::singleShot(0, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            menuName = menu->objectName();
            for (QAction *a : menu->actions())
                items << a->objectName();
            menuAt = menu->pos();
            menu->close();
        }
    });
    if (menuKey) {
        QContextMenuEvent request(QContextMenuEvent::Keyboard, overAnn, list->mapToGlobal(overAnn));
        QApplication::sendEvent(list, &request);
    } else {
        QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    }
    QCOMPARE(menuName, QStringLiteral("playerContextMenu"));
    QCOMPARE(items, QStringList{QStringLiteral("renamePlayer")});
    QCOMPARE(menuAt, list->viewport()->mapToGlobal(bea.center()));
    QCOMPARE(list->currentIndex().row(), 1);
    s.exit();
}

TVM_GUI_TEST_MAIN(TestPlayerNames, 1280, 800)
#include "tst_playernames.moc"
