// What the roster form does as the input focus moves, on a real X server: names merge into
// the player list as the focus arrives, the score cells do not merge, and the date entry keeps
// the focus while it holds text that is not a date. Also where the windows of this folder
// open over the main window, and that the form's help can be used while the form is open.
#include "support_ModalDriver.h"

#include "app/ListNoticesBoxes.h"
#include "browser/PlayerList.h"
#include "forms/Dialogs.h"
#include "forms/RosterForm.h"
#include "forms/SplashAbout.h"
#include "support/ScriptedSystemUi.h"
#include "support/TeamState.h"
#include "teamdata/DayNumber.h"
#include "ui/Fonts.h"
#include "ui/QtSystemUi.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

using namespace tvm;
using tvm::test::control;
using tvm::test::whileModal;

namespace {

struct Fixture
{
    ScriptedSystemUi ui;
    tvm_test::TeamState g{ui};
    ListNoticesBoxes notices{ui};
    PlayerListModel players{g.playerNames};
    NameTable opponents{g.error};

    RosterFormParts parts() { return {g.ui, notices, g.error, g.record, g.playerNames, players, opponents}; }
};

bool listed(const tvm_test::TeamState &g, const char *name)
{
    return g.playerNames.find(QByteArray(name)) >= 0;
}

// The control of the form that holds the focus (a cell, not its inner line edit).
QString focusedControl(QWidget *form)
{
    for (QWidget *w = QApplication::focusWidget(); w && w != form; w = w->parentWidget()) {
        if (w->objectName().startsWith(QLatin1String("cell"))
            || w->objectName().startsWith(QLatin1String("gameScore")) || w->parentWidget() == form)
            return w->objectName();
    }
    return QString();
}

void focusOn(QWidget *form, const char *name)
{
    QWidget *w = control<QWidget>(form, QString::fromLatin1(name));
    QVERIFY(w);
    w->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(focusedControl(form), QString::fromLatin1(name));
}

void typeHere(const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); }

void tab() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }

}  // namespace

class TestRosterFormFocus final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installFontSubstitutions(); }

    void nameOfferedEverywhereOnceFocusMoves();
    void scoreCellsDoNotMerge();
    void dateEntryKeepsFocusUntilItHoldsADate();
    void pasteFromTheMenuKeepsItsHintUntilFocusMoves();
    void noticeClosesWithItsAltKey();
    void enterPressesTheFocusedButton();
    void windowsOpenCentredOverTheMainWindow();
    void helpFromTheFormCanBeUsed();
    void escapeClosesAnOpenListFirst();
};

void TestRosterFormFocus::nameOfferedEverywhereOnceFocusMoves()
{
    Fixture f;
    const auto ran = whileModal([&](QWidget *form) {
        QVERIFY(QTest::qWaitForWindowActive(form));
        QCOMPARE(focusedControl(form), QStringLiteral("rosterNameEdit"));
        focusOn(form, "cell11");
        typeHere(QStringLiteral("Cleo"));
        QCOMPARE(f.g.playerNames.size(), 0);  // still in the cell: not merged yet

        tab();
        QTRY_COMPARE(focusedControl(form), QStringLiteral("cell12"));
        QCOMPARE(f.g.record.cell(1, 1).get(), QStringLiteral("Cleo"));
        QVERIFY(listed(f.g, "Cleo"));
        auto *next = control<QComboBox>(form, QStringLiteral("cell12"));
        QCOMPARE(next->count(), 1);
        QCOMPARE(next->itemText(0), QStringLiteral("Cleo"));
        // The list's first name is offered, never filled in by itself.
        for (QComboBox *c : form->findChildren<QComboBox *>()) {
            if (c->objectName() != QLatin1String("cell11"))
                QVERIFY2(c->currentText().isEmpty(), qPrintable(c->objectName()));
        }

        // Typing completes from the list whatever the case; the pick writes the listed spelling.
        typeHere(QStringLiteral("cl"));
        QCOMPARE(next->completer()->completionCount(), 1);
        QCOMPARE(next->completer()->currentCompletion(), QStringLiteral("Cleo"));
        // The offered name is picked from the completion list with the keyboard.
        QAbstractItemView *popup = next->completer()->popup();
        QTRY_VERIFY(popup->isVisible());
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        QTRY_VERIFY(!popup->isVisible());
        QCOMPARE(next->currentText(), QStringLiteral("Cleo"));
        QVERIFY(form->isVisible());
        tab();
        QTRY_COMPARE(focusedControl(form), QStringLiteral("cell13"));
        QCOMPARE(f.g.record.cell(1, 2).get(), QStringLiteral("Cleo"));
        // Typed whole in another case and not picked, a name stays as typed: another player.
        typeHere(QStringLiteral("cleo"));
        tab();
        QTRY_COMPARE(focusedControl(form), QStringLiteral("cell14"));
        QCOMPARE(f.g.record.cell(1, 3).get(), QStringLiteral("cleo"));

        // Moving to a button merges as well (Help leaves the form open).
        focusOn(form, "cell21");
        typeHere(QStringLiteral("Dana"));
        QTest::mouseClick(control<QToolButton>(form, QStringLiteral("helpButton")), Qt::LeftButton);
        QTRY_VERIFY(listed(f.g, "Dana"));
        QTest::mouseClick(control<QToolButton>(form, QStringLiteral("cancelButton")), Qt::LeftButton);
    });
    const bool saved = newRosterForm(f.parts());
    QVERIFY(*ran);
    // Cancelled: the names merged on the way go again, as no saved roster holds them.
    QVERIFY(!saved);
    QVERIFY(!listed(f.g, "Cleo"));
    QVERIFY(!listed(f.g, "Dana"));
    QCOMPARE(f.players.rowCount(), 0);
    QCOMPARE(f.ui.helpTopics, QStringList{QStringLiteral("~quiladd")});
}

void TestRosterFormFocus::scoreCellsDoNotMerge()
{
    Fixture f;
    const auto ran = whileModal([&](QWidget *form) {
        QVERIFY(QTest::qWaitForWindowActive(form));
        focusOn(form, "cell145");
        typeHere(QStringLiteral("Dora"));
        tab();
        QTRY_COMPARE(focusedControl(form), QStringLiteral("gameScore1"));
        QCOMPARE(f.g.record.cell(14, 5).get(), QStringLiteral("Dora"));  // stored on leaving
        QVERIFY(!listed(f.g, "Dora"));
        tab();
        QTRY_COMPARE(focusedControl(form), QStringLiteral("gameScore2"));
        QVERIFY(!listed(f.g, "Dora"));
        // Out of the score cells to any other control merges.
        QTest::mouseClick(control<QLineEdit>(form, QStringLiteral("opponentEdit")), Qt::LeftButton);
        QTRY_COMPARE(focusedControl(form), QStringLiteral("opponentEdit"));
        QVERIFY(listed(f.g, "Dora"));
    });
    editRosterForm(f.parts());
    QVERIFY(*ran);
}

void TestRosterFormFocus::dateEntryKeepsFocusUntilItHoldsADate()
{
    Fixture f;
    int beepsBeforeCancel = -1;
    const auto ran = whileModal([&](QWidget *form) {
        QVERIFY(QTest::qWaitForWindowActive(form));
        auto *date = control<QLineEdit>(form, QStringLiteral("dateEdit"));
        auto *message = control<QLabel>(form, QStringLiteral("message"));
        focusOn(form, "dateEdit");
        typeHere(QStringLiteral("2/30/24"));
        tab();
        // Refused: a beep, the hint, the focus back on the date, nothing stored.
        QTRY_COMPARE(focusedControl(form), QStringLiteral("dateEdit"));
        QTest::qWait(50);
        QCOMPARE(focusedControl(form), QStringLiteral("dateEdit"));
        QCOMPARE(f.ui.beeps, 1);
        QCOMPARE(message->text(), QStringLiteral("Enter a date as m/d/yy"));
        QVERIFY(f.g.record.date.isBlank());

        date->selectAll();
        typeHere(QStringLiteral("2/28/2024"));
        QVERIFY(message->text().isEmpty());
        tab();
        QTRY_COMPARE(focusedControl(form), QStringLiteral("matchScoreEdit"));
        QCOMPARE(f.g.record.date.get(), QString::number(dayNumber(QDate(2024, 2, 28))));
        QCOMPARE(date->text(), QStringLiteral("2/28/24"));
        QCOMPARE(f.ui.beeps, 1);

        // Leaving with Cancel while the date is wrong: no complaint, nothing stored.
        focusOn(form, "dateEdit");
        date->selectAll();
        typeHere(QStringLiteral("9/99/24"));
        beepsBeforeCancel = f.ui.beeps;
        QTest::mouseClick(control<QToolButton>(form, QStringLiteral("cancelButton")), Qt::LeftButton);
    });
    const bool saved = newRosterForm(f.parts());
    QVERIFY(*ran);
    QCOMPARE(f.ui.beeps, beepsBeforeCancel);
    QVERIFY(!saved);
    QCOMPARE(f.g.record.date.get(), QString::number(dayNumber(QDate(2024, 2, 28))));
}

// The entry's own menu takes the keyboard while it is open and gives it back when it closes;
// the hint of the cut paste outlives that and goes once the coach works elsewhere.
void TestRosterFormFocus::pasteFromTheMenuKeepsItsHintUntilFocusMoves()
{
    Fixture f;
    const QString name = QStringLiteral("Spring Invitational Varsity Group One");
    const auto ran = whileModal([&](QWidget *form) {
        QVERIFY(QTest::qWaitForWindowActive(form));
        auto *edit = control<QLineEdit>(form, QStringLiteral("rosterNameEdit"));
        auto *message = control<QLabel>(form, QStringLiteral("message"));
        QCOMPARE(focusedControl(form), QStringLiteral("rosterNameEdit"));
        QApplication::clipboard()->setText(name);

        // The entry's menu, as a right click opens it; its Paste item is clicked.
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, edit->rect().center(),
                                     edit->mapToGlobal(edit->rect().center()));
        QApplication::sendEvent(edit, &rightClick);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr);
        QAction *paste = nullptr;
        for (QAction *a : menu->actions()) {
            if (a->text().startsWith(QLatin1String("&Paste")))
                paste = a;
        }
        QVERIFY(paste && paste->isEnabled());
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(paste).center());
        QTRY_VERIFY(!QApplication::activePopupWidget());

        QTRY_COMPARE(edit->text(), name.left(30));
        QCOMPARE(f.ui.beeps, 1);
        QCOMPARE(message->text(), QStringLiteral("Pasted text was cut to 30 characters"));
        QTest::qWait(100);  // the focus has come back from the menu
        QCOMPARE(focusedControl(form), QStringLiteral("rosterNameEdit"));
        QVERIFY(message->isVisible());

        tab();
        QTRY_COMPARE(focusedControl(form), QStringLiteral("opponentEdit"));
        QVERIFY(!message->isVisible());
        QCOMPARE(f.g.record.rosterName.get(), name.left(30));
        QTest::mouseClick(control<QToolButton>(form, QStringLiteral("cancelButton")), Qt::LeftButton);
    });
    newRosterForm(f.parts());
    QVERIFY(*ran);
}

void TestRosterFormFocus::noticeClosesWithItsAltKey()
{
    ScriptedSystemUi ui;
    bool closed = false;
    const auto ran = whileModal([&](QWidget *d) {
        QVERIFY(QTest::qWaitForWindowActive(d));
        QTest::keyClick(d->focusWidget(), Qt::Key_O, Qt::AltModifier);
        // The Alt key presses the button the way a click does, shown for a moment first.
        QTRY_VERIFY(!d->isVisible());
        closed = true;
    });
    newFileNotice(ui);
    QVERIFY(*ran);
    QVERIFY(closed);
}

void TestRosterFormFocus::enterPressesTheFocusedButton()
{
    // Tab to a button, then Enter (or the keypad's Enter) presses it.
    const struct
    {
        const char *button;
        Qt::Key key;
        int saveRound;
        bool closes;
    } cases[] = {
        {"saveButton", Qt::Key_Return, 1, true},
        {"cancelButton", Qt::Key_Enter, 0, true},
        {"helpButton", Qt::Key_Return, 0, false},
    };
    for (const auto &c : cases) {
        Fixture f;
        bool closed = false;
        const auto ran = whileModal([&](QWidget *form) {
            QVERIFY(QTest::qWaitForWindowActive(form));
            focusOn(form, "winLossEdit");
            typeHere(QStringLiteral("Win"));
            for (int i = 0; i < 10 && focusedControl(form) != QLatin1String(c.button); ++i)
                tab();
            QCOMPARE(focusedControl(form), QString::fromLatin1(c.button));
            QTest::keyClick(QApplication::focusWidget(), c.key,
                            c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            QTest::qWait(300);
            closed = !form->isVisible();
        });
        const bool saved = editRosterForm(f.parts());
        QVERIFY2(*ran, c.button);
        QCOMPARE(closed, c.closes);
        QCOMPARE(int(saved), c.saveRound);
        QCOMPARE(f.g.record.winLoss.get(), QStringLiteral("Win"));
        QCOMPARE(f.ui.helpTopics.size(), c.closes ? 0 : 1);
    }
}

void TestRosterFormFocus::windowsOpenCentredOverTheMainWindow()
{
    ScriptedSystemUi ui;
    tvm_test::TeamState g(ui);
    PlayerListModel players(g.playerNames);
    NameTable opponents(g.error);
    ListNoticesBoxes notices(ui);
    // A main window away from the screen's centre, so a window centred on the screen is caught.
    QWidget main;
    main.setGeometry(40, 60, 900, 640);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    ui.setParentWindow(&main);

    const std::vector<std::pair<const char *, std::function<void()>>> windows = {
        {"deleteWarning", [&] { deleteWarning(ui); }},
        {"noRostersNotice", [&] { noRostersNotice(ui); }},
        {"newFileNotice", [&] { newFileNotice(ui); }},
        {"splash", [&] { splash(ui, 60000); }},
        {"showAbout", [&] { showAbout(ui); }},
        {"newRosterForm",
         [&] {
             newRosterForm({g.ui, notices, g.error, g.record, g.playerNames, players, opponents});
         }},
    };
    for (const auto &[name, run] : windows) {
        QPoint centre;
        const auto ran = whileModal([&](QWidget *w) {
            QVERIFY(QTest::qWaitForWindowExposed(w));
            centre = w->frameGeometry().center();
        });
        run();
        QVERIFY2(*ran, name);
        const QPoint off = centre - main.frameGeometry().center();
        // A window manager's frames may differ by a pixel or two from the main window's.
        QVERIFY2(std::abs(off.x()) <= 4 && std::abs(off.y()) <= 4,
                 qPrintable(QStringLiteral("%1 is %2, %3 off the centre")
                                .arg(QLatin1String(name))
                                .arg(off.x())
                                .arg(off.y())));
    }
}

void TestRosterFormFocus::helpFromTheFormCanBeUsed()
{
    // The real help viewer, over a main window, as in the running program.
    QtSystemUi ui;
    tvm_test::TeamState g(ui);
    PlayerListModel players(g.playerNames);
    NameTable opponents(g.error);
    ListNoticesBoxes notices(ui);
    QWidget main;
    main.resize(900, 640);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    ui.setParentWindow(&main);

    QString typed;
    bool formOpen = false;
    const auto ran = whileModal([&](QWidget *form) {
        QVERIFY(QTest::qWaitForWindowActive(form));
        QTest::mouseClick(control<QToolButton>(form, QStringLiteral("helpButton")), Qt::LeftButton);
        QWidget *help = nullptr;
        auto shownHelp = [] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->objectName() == QLatin1String("HelpWindow") && w->isVisible())
                    return w;
            }
            return static_cast<QWidget *>(nullptr);
        };
        QTRY_VERIFY((help = shownHelp()) != nullptr);
        // Usable while the form waits: it takes the focus, its tabs take clicks, its search
        // box takes typing.
        QVERIFY(QTest::qWaitForWindowActive(help));
        QTRY_COMPARE(QApplication::activeWindow(), help);
        auto *searchEdit = help->findChild<QLineEdit *>(QStringLiteral("searchEdit"));
        QVERIFY(searchEdit);
        auto *tabs = help->findChild<QTabWidget *>(QStringLiteral("helpTabs"));
        QVERIFY(tabs);
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier,
                          tabs->tabBar()->tabRect(tabs->indexOf(searchEdit->parentWidget())).center());
        QTRY_VERIFY(searchEdit->isVisible());
        QTest::mouseClick(searchEdit, Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), searchEdit);
        QTest::keyClicks(searchEdit, QStringLiteral("date"));
        typed = searchEdit->text();
        formOpen = form->isVisible();
        help->close();
        QTest::mouseClick(control<QToolButton>(form, QStringLiteral("cancelButton")), Qt::LeftButton);
    });
    editRosterForm({g.ui, notices, g.error, g.record, g.playerNames, players, opponents});
    QVERIFY(*ran);
    QVERIFY(formOpen);
    QCOMPARE(typed, QStringLiteral("date"));
    // Windows opened later go over the main window again.
    QCOMPARE(ui.parentWindow(), &main);
}

void TestRosterFormFocus::escapeClosesAnOpenListFirst()
{
    // Escape as the keyboard delivers it, to the window: while a list is open over a cell it
    // only closes the list; the next one asks before the typed name is thrown away, and No
    // leaves the coach in the cell.
    for (const bool completion : {true, false}) {
        Fixture f;
        f.g.playerNames.buffer.set(QStringLiteral("Cleo"));
        addQueuedPlayer(f.notices, f.g.error, f.g.playerNames);
        f.ui.answers = {SystemUi::No, SystemUi::Yes};
        bool openAfterList = false;
        std::size_t askedAfterList = 99;
        bool openAfterNo = false;
        QString focusAfterNo;
        QString typedAfterNo;
        const auto ran = whileModal([&](QWidget *form) {
            QVERIFY(QTest::qWaitForWindowActive(form));
            focusOn(form, "cell32");
            auto *cell = control<QComboBox>(form, QStringLiteral("cell32"));
            QWidget *list = nullptr;
            if (completion) {
                typeHere(QStringLiteral("C"));  // offers "Cleo"
                list = cell->completer()->popup();
            } else {
                typeHere(QStringLiteral("Dot"));
                cell->showPopup();
                list = cell->view();
            }
            QTRY_VERIFY(list->isVisible());
            QTest::keyClick(form->windowHandle(), Qt::Key_Escape);
            QTRY_VERIFY(!list->isVisible());
            QTest::qWait(100);
            openAfterList = form->isVisible();
            askedAfterList = f.ui.messages.size();

            QTRY_COMPARE(focusedControl(form), QStringLiteral("cell32"));
            QTest::keyClick(form->windowHandle(), Qt::Key_Escape);  // answered No
            openAfterNo = form->isVisible();
            QTRY_COMPARE(focusedControl(form), QStringLiteral("cell32"));
            focusAfterNo = focusedControl(form);
            typeHere(QStringLiteral("x"));
            typedAfterNo = cell->currentText();
            QTest::keyClick(form->windowHandle(), Qt::Key_Escape);  // answered Yes
            QTRY_VERIFY(!form->isVisible());
        });
        const bool saved = newRosterForm(f.parts());
        const char *which = completion ? "completion list" : "drop-down list";
        QVERIFY2(*ran, which);
        QVERIFY2(openAfterList, which);
        QCOMPARE(askedAfterList, std::size_t(0));
        QVERIFY2(openAfterNo, which);
        QCOMPARE(focusAfterNo, QStringLiteral("cell32"));
        QCOMPARE(typedAfterNo, completion ? QStringLiteral("Cx") : QStringLiteral("Dotx"));
        QCOMPARE(f.ui.messages.size(), std::size_t(2));
        QVERIFY(!saved);
    }
}

QTEST_MAIN(TestRosterFormFocus)
#include "tst_x11_rosterform_focus.moc"
