// The delete check and the two notices: their texts, frames, buttons and the delete check's answer.
#include "support_ModalDriver.h"

#include "app/ListNoticesBoxes.h"
#include "browser/PlayerList.h"
#include "forms/Dialogs.h"
#include "forms/RosterForm.h"
#include "forms/SplashAbout.h"
#include "support/ScriptedSystemUi.h"
#include "support/TeamState.h"
#include "ui/DialogUnits.h"
#include "ui/Fonts.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

using namespace tvm;
using tvm::test::control;
using tvm::test::whileModal;

namespace {

// The window's texts from top to bottom.
QStringList textsTopDown(QWidget *w)
{
    QList<QLabel *> labels = w->findChildren<QLabel *>();
    std::stable_sort(labels.begin(), labels.end(), [](QLabel *a, QLabel *b) { return a->y() < b->y(); });
    QStringList texts;
    for (QLabel *l : labels)
        texts << l->text();
    return texts;
}

// A fixed box's frame: a title and a close box, nothing to minimise or maximise it with.
bool onlyCloseBox(const QWidget *w)
{
    const Qt::WindowFlags f = w->windowFlags();
    return (f & Qt::WindowType_Mask) == Qt::Dialog && f.testFlag(Qt::WindowTitleHint)
           && f.testFlag(Qt::WindowCloseButtonHint) && !f.testFlag(Qt::WindowMinimizeButtonHint)
           && !f.testFlag(Qt::WindowMaximizeButtonHint);
}

// Closes the dialog the way the named action does.
void leave(QWidget *dialog, const QString &how)
{
    if (how == QLatin1String("ok"))
        QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("okButton")), Qt::LeftButton);
    else if (how == QLatin1String("cancel"))
        QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("cancelButton")), Qt::LeftButton);
    else if (how == QLatin1String("escape"))
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
    else if (how == QLatin1String("enter"))
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Return);
    else
        dialog->close();  // the window manager's close command (Alt+F4)
}

}  // namespace

class TestDialogs final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installFontSubstitutions(); }

    void deleteWarningWindow();
    void deleteWarningAnswer_data();
    void deleteWarningAnswer();
    void noRounds();
    void newFileOpened();
    void windowsBelongToTheWindowThatIsUp();
};

void TestDialogs::deleteWarningWindow()
{
    ScriptedSystemUi ui;
    const auto ran = whileModal([&](QWidget *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Delete Check"));
        QVERIFY(onlyCloseBox(d));
        const DialogUnits du(layoutFont(Face::Window, 8));
        QCOMPARE(d->size(), QSize(du.x(185), du.y(78)));
        QCOMPARE(textsTopDown(d), (QStringList{QStringLiteral("Are you sure you want to delete"),
                                               QStringLiteral("this game?")}));
        for (QLabel *l : d->findChildren<QLabel *>()) {
            QCOMPARE(l->font().pointSize(), 11);
            QVERIFY(l->font().bold());
        }
        auto *ok = control<QPushButton>(d, QStringLiteral("okButton"));
        auto *cancel = control<QPushButton>(d, QStringLiteral("cancelButton"));
        QVERIFY(ok && cancel);
        QCOMPARE(d->focusWidget(), ok);
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        QCOMPARE(ok->geometry(), du.rect(41, 55, 35, 14));
        QCOMPARE(cancel->geometry(), du.rect(109, 55, 36, 14));
        leave(d, QStringLiteral("cancel"));
    });
    (void)deleteWarning(ui);
    QVERIFY(*ran);
}

void TestDialogs::deleteWarningAnswer_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<int>("firstAnswer");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("secondAnswer");

    QTest::newRow("OK, then closed from the keyboard")
        << QStringLiteral("ok") << 1 << QStringLiteral("close") << 0;
    QTest::newRow("OK, then Escape") << QStringLiteral("ok") << 1 << QStringLiteral("escape") << 0;
    QTest::newRow("OK, then Cancel") << QStringLiteral("ok") << 1 << QStringLiteral("cancel") << 0;
    QTest::newRow("OK twice") << QStringLiteral("ok") << 1 << QStringLiteral("ok") << 1;
    QTest::newRow("Enter presses the focused OK")
        << QStringLiteral("enter") << 1 << QStringLiteral("cancel") << 0;
    QTest::newRow("Cancel, then OK") << QStringLiteral("cancel") << 0 << QStringLiteral("ok") << 1;
}

void TestDialogs::deleteWarningAnswer()
{
    QFETCH(QString, first);
    QFETCH(int, firstAnswer);
    QFETCH(QString, second);
    QFETCH(int, secondAnswer);

    ScriptedSystemUi ui;
    auto ran = whileModal([&](QWidget *d) { leave(d, first); });
    QCOMPARE(int(deleteWarning(ui)), firstAnswer);
    QVERIFY(*ran);

    // The second showing answers for itself, whatever the first answered.
    ran = whileModal([&](QWidget *d) { leave(d, second); });
    QCOMPARE(int(deleteWarning(ui)), secondAnswer);
    QVERIFY(*ran);
}

void TestDialogs::noRounds()
{
    for (const char *how : {"ok", "escape", "close"}) {
        ScriptedSystemUi ui;
        bool closed = false;
        const auto ran = whileModal([&](QWidget *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("No Rosters to Edit Screen"));
            const DialogUnits du(layoutFont(Face::Window, 8));
            QCOMPARE(d->size(), QSize(du.x(198), du.y(56)));
            QVERIFY(onlyCloseBox(d));
            QCOMPARE(textsTopDown(d), QStringList{QStringLiteral("There are no Rosters to Edit or Delete.")});
            auto *ok = control<QPushButton>(d, QStringLiteral("okButton"));
            QVERIFY(ok);
            QCOMPARE(d->focusWidget(), ok);
            QCOMPARE(ok->geometry(), du.rect(78, 32, 35, 14));
            leave(d, QString::fromLatin1(how));
            closed = !d->isVisible();
        });
        noRostersNotice(ui);
        QVERIFY(*ran);
        QVERIFY2(closed, how);
    }
}

void TestDialogs::newFileOpened()
{
    for (const char *how : {"ok", "close"}) {
        ScriptedSystemUi ui;
        bool closed = false;
        const auto ran = whileModal([&](QWidget *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("New File Opened"));
            QVERIFY(onlyCloseBox(d));
            QVERIFY(!d->windowIcon().isNull());
            const DialogUnits du(d->font());
            QCOMPARE(d->font().pointSize(), 8);
            QVERIFY(d->font().bold());
            QCOMPARE(d->size(), QSize(du.x(202), du.y(180)));
            QCOMPARE(textsTopDown(d),
                     (QStringList{QStringLiteral("First Time User"),
                                  QStringLiteral("A New Team File was opened using the name"),
                                  QStringLiteral("'team1.tvm'.   "),
                                  QStringLiteral("If you would like to rename this file, use the File"),
                                  QStringLiteral("Menu command 'Save Team File As..' and give"),
                                  QStringLiteral("the file a different name."),
                                  QStringLiteral("If you would like to open an existing file, use the"),
                                  QStringLiteral("File Menu command 'Open Team File'."),
                                  QStringLiteral("When you open this program in the future, it will"),
                                  QStringLiteral("automatically open the last Team file you used.")}));
            for (QLabel *l : d->findChildren<QLabel *>()) {
                if (l->text() == QLatin1String("First Time User")) {
                    QCOMPARE(l->font().family(), QStringLiteral("Arial"));
                    QCOMPARE(l->font().pointSize(), 14);
                    QVERIFY(l->font().bold());
                    QCOMPARE(l->palette().color(QPalette::WindowText), QColor(Qt::red));
                    QCOMPARE(l->pos(), QPoint(du.x(60), du.y(8)));
                } else {
                    QCOMPARE(l->x(), du.x(12));
                }
            }
            auto *ok = control<QPushButton>(d, QStringLiteral("OK"));
            QVERIFY(ok);
            QCOMPARE(ok->text(), QStringLiteral("&OK"));
            QCOMPARE(ok->geometry(), du.rect(80, 157, 40, 14));
            if (QLatin1String(how) == QLatin1String("ok"))
                QTest::mouseClick(ok, Qt::LeftButton);
            else
                d->close();
            closed = !d->isVisible();
        });
        newFileNotice(ui);
        QVERIFY(*ran);
        QVERIFY2(closed, how);
    }
}

void TestDialogs::windowsBelongToTheWindowThatIsUp()
{
    // Each window is transient for the main window, or for the modal window over it when one
    // is up, so the window manager never leaves one on its own, minimised or behind.
    ScriptedSystemUi ui;
    tvm_test::TeamState g(ui);
    PlayerListModel players(g.playerNames);
    NameTable opponents(g.error);
    ListNoticesBoxes notices(ui);
    QWidget main;
    main.resize(800, 600);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    ui.setParentWindow(&main);

    const std::vector<std::pair<const char *, std::function<void()>>> windows = {
        {"deleteWarning", [&] { deleteWarning(ui); }},
        {"noRostersNotice", [&] { noRostersNotice(ui); }},
        {"newFileNotice", [&] { newFileNotice(ui); }},
        {"showAbout", [&] { showAbout(ui); }},
        {"newRosterForm",
         [&] {
             newRosterForm({g.ui, notices, g.error, g.record, g.playerNames, players, opponents});
         }},
    };
    // Named, not bound: a lambda below uses them, and clang before 16 cannot capture a binding.
    for (const auto &window : windows) {
        const char *name = window.first;
        const std::function<void()> &run = window.second;
        for (const bool overAnother : {false, true}) {
            QDialog other(&main);
            other.setWindowTitle(QStringLiteral("other"));
            QWindow *expected = main.windowHandle();
            QWindow *owner = nullptr;
            const auto open = [&] {
                const auto ran = whileModal([&](QWidget *w) {
                    owner = w->windowHandle() ? w->windowHandle()->transientParent() : nullptr;
                });
                run();
                QVERIFY2(*ran, name);
            };
            if (overAnother) {
                const auto ranOther = whileModal([&](QWidget *w) {
                    expected = w->windowHandle();
                    open();
                });
                other.exec();
                QVERIFY2(*ranOther, name);
            } else {
                open();
            }
            QVERIFY(expected);
            QVERIFY2(owner == expected,
                     qPrintable(QStringLiteral("%1%2 is not transient for the window that is up")
                                    .arg(QLatin1String(name),
                                         overAnother ? QStringLiteral(" over a dialog") : QString())));
        }
    }
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
