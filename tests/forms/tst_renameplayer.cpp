// "Rename or Merge Player…": the dialog driven from the keyboard, the names it refuses, the
// question with the counts, and what the team file holds after Yes and after No.
#include "support_ModalDriver.h"

#include "app/ListNoticesBoxes.h"
#include "browser/MatchList.h"
#include "forms/RenamePlayer.h"
#include "support/HeadlessView.h"
#include "support/ScriptedSystemUi.h"
#include "support/TeamFileBuilder.h"
#include "support/TeamState.h"
#include "ui/Fonts.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace tvm;
using tvm::test::control;
using tvm::test::whileModal;
using tvm_test::RosterContents;
using tvm_test::strs;

namespace {

struct Fixture
{
    QTemporaryDir dir;
    ScriptedSystemUi ui;
    tvm_test::TeamState g{ui};
    tvm_test::HeadlessView view;
    ListNoticesBoxes notices{ui};
    MatchList list{g.teamFile, g.playerNames, view, notices};

    Fixture()
    {
        list.backups() = Backups(dir.filePath(QStringLiteral("backups")));
        list.files().setCurrentPath(dir.filePath(QStringLiteral("team1.tvm")));
        const std::vector<RosterContents> rosters = {
            {QStringLiteral("Varsity"),
             QStringLiteral("Owls"),
             {},
             {},
             {},
             0,
             strs({"Emma Smtih", "Ann", "Emma Smtih"})},
            {QStringLiteral("JV"),
             QStringLiteral("Hawks"),
             {},
             {},
             {},
             0,
             strs({"Emma Smtih", "Emma Smith"})},
            {QStringLiteral("Beach"), QStringLiteral("Sand"), {}, {}, {}, 0, strs({"Bo"})},
        };
        if (!tvm_test::writeTeamFile(list.files().currentPath(), rosters))
            qFatal("team file not written");
        list.loadTeamFile();
    }
    int cellsNamed(const QString &name)
    {
        MatchList::PlayerCount count;
        if (!list.countPlayer(name, count))
            return -1;
        return count.cells;
    }
};

// Types text into the focused control of the dialog, key by key.
void type(QWidget *dialog, const QString &text)
{
    QWidget *to = dialog->focusWidget();
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(to, char(c.unicode()));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(to, &press);
    }
}

}  // namespace

class TestRenamePlayer final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installFontSubstitutions(); }
    void dialogFromTheKeyboard();
    void refusedNames_data();
    void refusedNames();
    void pastedNameIsCutWithTheHint();
    void renameAsksWithTheCounts();
    void mergeSaysSoAndNoChangesNothing();
};

void TestRenamePlayer::dialogFromTheKeyboard()
{
    Fixture f;
    QString shown;
    QString focus;
    QString typed;
    bool closeBoxOnly = false;
    auto ran = whileModal([&](QWidget *dialog) {
        shown = control<QLabel>(dialog, QStringLiteral("currentName"))->text();
        focus = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
        const Qt::WindowFlags flags = dialog->windowFlags();
        closeBoxOnly = flags.testFlag(Qt::WindowCloseButtonHint)
                       && !flags.testFlag(Qt::WindowMinimizeButtonHint)
                       && !flags.testFlag(Qt::WindowMaximizeButtonHint);
        // The name stands selected: typing replaces it, Enter takes it.
        type(dialog, QStringLiteral("Emma Smith"));
        typed = control<QLineEdit>(dialog, QStringLiteral("newName"))->text();
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    });
    QCOMPARE(askNewPlayerName(f.g.ui, QStringLiteral("Emma Smtih")), QStringLiteral("Emma Smith"));
    QVERIFY(*ran);
    QCOMPARE(shown, QStringLiteral("Emma Smtih"));
    QCOMPARE(focus, QStringLiteral("newName"));
    QCOMPARE(typed, QStringLiteral("Emma Smith"));
    QVERIFY(closeBoxOnly);

    // Escape leaves without a name.
    ran = whileModal([&](QWidget *dialog) {
        type(dialog, QStringLiteral("Emma"));
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
    });
    QCOMPARE(askNewPlayerName(f.g.ui, QStringLiteral("Emma Smtih")), QString());
    QVERIFY(*ran);
}

void TestRenamePlayer::refusedNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");  // what the entry holds afterwards
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("keystroke");  // refused as it is typed, else by OK
    QTest::newRow("blank") << QStringLiteral("   ") << QStringLiteral("   ")
                           << QStringLiteral("Type the player's new name") << false;
    QTest::newRow("the same name") << QStringLiteral("Emma Smtih  ") << QStringLiteral("Emma Smtih  ")
                                   << QStringLiteral("That is the player's name already") << false;
    QTest::newRow("outside the code page")
        << QStringLiteral("Em\u03A9") << QStringLiteral("Em")
        << QStringLiteral("The character \u201c\u03A9\u201d cannot be stored in a player name") << true;
    QTest::newRow("21 characters") << QStringLiteral("Emmanuelle Smithsonia")
                                   << QStringLiteral("Emmanuelle Smithsoni")
                                   << QStringLiteral("At most 20 characters fit here") << true;
}

void TestRenamePlayer::refusedNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(QString, message);
    QFETCH(bool, keystroke);
    Fixture f;
    QString shownMessage;
    QString entry;
    bool stillOpen = false;
    const auto ran = whileModal([&](QWidget *dialog) {
        type(dialog, typed);
        if (!keystroke)
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
        stillOpen = dialog->isVisible();
        shownMessage = control<QLabel>(dialog, QStringLiteral("message"))->text();
        entry = control<QLineEdit>(dialog, QStringLiteral("newName"))->text();
        QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("cancelButton")), Qt::LeftButton);
    });
    QCOMPARE(askNewPlayerName(f.g.ui, QStringLiteral("Emma Smtih")), QString());
    QVERIFY(*ran);
    QVERIFY(stillOpen);
    QCOMPARE(entry, kept);
    QCOMPARE(shownMessage, message);
    QVERIFY(f.ui.beeps > 0);
}

void TestRenamePlayer::pastedNameIsCutWithTheHint()
{
    Fixture f;
    const QString pasted = QStringLiteral("Emmanuelle Smithsonian-Hart");
    QString message;
    QString entry;
    const auto ran = whileModal([&](QWidget *dialog) {
        // Over the selected name: the paste replaces it, cut to what a cell holds.
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(dialog->focusWidget(), Qt::Key_V, Qt::ControlModifier);
        message = control<QLabel>(dialog, QStringLiteral("message"))->text();
        entry = control<QLineEdit>(dialog, QStringLiteral("newName"))->text();
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    });
    QCOMPARE(askNewPlayerName(f.g.ui, QStringLiteral("Emma Smtih")), pasted.left(20));
    QVERIFY(*ran);
    QCOMPARE(entry, pasted.left(20));
    QCOMPARE(message, QStringLiteral("Pasted text was cut to 20 characters"));
    QCOMPARE(f.ui.beeps, 1);
}

void TestRenamePlayer::renameAsksWithTheCounts()
{
    Fixture f;
    const auto ran = whileModal([&](QWidget *dialog) {
        type(dialog, QStringLiteral("Emma Smyth"));
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    });
    f.ui.answers.push_back(SystemUi::Yes);
    QCOMPARE(renameOrMergePlayer(f.g.ui, f.g.teamFile, f.g.playerNames, f.list, QStringLiteral("Emma Smtih")),
             QStringLiteral("Emma Smyth"));
    QVERIFY(*ran);
    QCOMPARE(f.ui.messages.size(), std::size_t(1));
    const ScriptedSystemUi::Message &asked = f.ui.messages.front();
    QCOMPARE(
        asked.text,
        QStringLiteral("Rename \u201cEmma Smtih\u201d to \u201cEmma Smyth\u201d in 2 rosters (3 cells)?"));
    QCOMPARE(asked.caption, QStringLiteral("Rename or Merge Player"));
    QCOMPARE(asked.buttons, SystemUi::Yes | SystemUi::No);
    QCOMPARE(asked.icon, SystemUi::Icon::Question);
    QCOMPARE(f.cellsNamed(QStringLiteral("Emma Smtih")), 0);
    QCOMPARE(f.cellsNamed(QStringLiteral("Emma Smyth")), 3);
    QVERIFY(f.g.playerNames.find("Emma Smyth") >= 0 && f.g.playerNames.find("Emma Smtih") < 0);
}

void TestRenamePlayer::mergeSaysSoAndNoChangesNothing()
{
    Fixture f;
    for (const int answer : {int(SystemUi::No), int(SystemUi::Yes)}) {
        const auto ran = whileModal([&](QWidget *dialog) {
            type(dialog, QStringLiteral("Emma Smith"));
            QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("okButton")), Qt::LeftButton);
        });
        f.ui.answers.push_back(answer);
        const QString now = renameOrMergePlayer(f.g.ui, f.g.teamFile, f.g.playerNames, f.list,
                                                QStringLiteral("Emma Smtih"));
        QVERIFY(*ran);
        QCOMPARE(
            f.ui.messages.back().text,
            QStringLiteral(
                "Merge \u201cEmma Smtih\u201d into \u201cEmma Smith\u201d? 2 rosters (3 cells) will name "
                "\u201cEmma Smith\u201d instead; afterwards the two cannot be told apart."));
        if (answer == SystemUi::No) {
            QCOMPARE(now, QStringLiteral("Emma Smtih"));
            QCOMPARE(f.cellsNamed(QStringLiteral("Emma Smtih")), 3);
            QCOMPARE(f.cellsNamed(QStringLiteral("Emma Smith")), 1);
        } else {
            QCOMPARE(now, QStringLiteral("Emma Smith"));
            QCOMPARE(f.cellsNamed(QStringLiteral("Emma Smtih")), 0);
            QCOMPARE(f.cellsNamed(QStringLiteral("Emma Smith")), 4);
        }
    }
    // A name no roster holds any more: told so, nothing asked.
    const auto ran = whileModal([&](QWidget *dialog) {
        type(dialog, QStringLiteral("Emma"));
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    });
    QCOMPARE(renameOrMergePlayer(f.g.ui, f.g.teamFile, f.g.playerNames, f.list, QStringLiteral("Emma Smtih")),
             QStringLiteral("Emma Smtih"));
    QVERIFY(*ran);
    QCOMPARE(f.ui.messages.back().icon, SystemUi::Icon::Information);
    QVERIFY(f.ui.messages.back().text.startsWith(QStringLiteral("No roster of this team file names")));
}

QTEST_MAIN(TestRenamePlayer)
#include "tst_renameplayer.moc"
