// The roster form's marks as a coach types: game scores written back as "25-23", scores the
// rules cannot give and lineups that cannot be marked with why, the match score and win/loss
// filled from the games, and Save saving whatever the marks say.
#include "support_ModalDriver.h"

#include "app/ListNoticesBoxes.h"
#include "browser/PlayerList.h"
#include "forms/RosterForm.h"
#include "support/ScriptedSystemUi.h"
#include "support/TeamState.h"
#include "teamdata/RosterRecord.h"
#include "teamdata/ScoringRules.h"
#include "ui/Fonts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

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
    ScoringRules rules;

    RosterFormParts parts()
    {
        return {g.ui, notices, g.error, g.record, g.playerNames, players, opponents, &rules};
    }
};

QLineEdit *editOf(QWidget *form, const QString &name)
{
    QWidget *w = form->findChild<QWidget *>(name);
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->lineEdit();
    return qobject_cast<QLineEdit *>(w);
}

// Types text into a control, then moves on to next, as Tab would: the form stores and checks
// a control when the focus leaves it.
void enter(QWidget *form, const char *name, const QString &text, const char *next)
{
    QVERIFY(QTest::qWaitForWindowActive(form));
    auto *from = control<QWidget>(form, QString::fromLatin1(name));
    QLineEdit *edit = editOf(form, QString::fromLatin1(name));
    QVERIFY2(from && edit, name);
    from->setFocus(Qt::TabFocusReason);
    edit->selectAll();
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(edit, char(c.unicode()));
            continue;
        }
        // A character no key of the test library stands for (the en dash).
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        QApplication::sendEvent(edit, &release);
    }
    auto *to = control<QWidget>(form, QString::fromLatin1(next));
    QVERIFY2(to, next);
    to->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(to->hasFocus() || to->isAncestorOf(QApplication::focusWidget()));
}
void enter(QWidget *form, const char *name, const char *text, const char *next)
{
    enter(form, name, QString::fromUtf8(text), next);
}

bool marked(QWidget *form, const char *name)
{
    return editOf(form, QString::fromLatin1(name))->property("mark").toBool();
}
QString tipOf(QWidget *form, const char *name)
{
    return form->findChild<QWidget *>(QString::fromLatin1(name))->toolTip();
}
QString textOf(QWidget *form, const char *name) { return editOf(form, QString::fromLatin1(name))->text(); }

void press(QWidget *form, const char *name)
{
    auto *b = control<QAbstractButton>(form, QString::fromLatin1(name));
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

void setGames(RosterRecord &r, std::initializer_list<const char *> scores)
{
    int game = 1;
    for (const char *s : scores)
        r.gameScore(game++).set(QString::fromLatin1(s));
}

}  // namespace

class TestRosterFormMarks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installFontSubstitutions(); }

    void scoresWrittenBackAndMarked()
    {
        Fixture f;
        const auto ran = whileModal([&](QWidget *form) {
            enter(form, "gameScore1", "25 23", "gameScore2");
            QCOMPARE(textOf(form, "gameScore1"), QStringLiteral("25-23"));
            QVERIFY(!marked(form, "gameScore1"));
            enter(form, "gameScore2", "25-24", "gameScore3");
            QVERIFY(marked(form, "gameScore2"));
            QVERIFY2(tipOf(form, "gameScore2").contains(QStringLiteral("leads by two")),
                     qPrintable(tipOf(form, "gameScore2")));
            enter(form, "gameScore3", "999-0", "gameScore4");
            QVERIFY(marked(form, "gameScore3"));
            QVERIFY(tipOf(form, "gameScore3").contains(QStringLiteral("999-0")));
            // Back in a marked score, the hint under it says why.
            control<QWidget>(form, QStringLiteral("gameScore2"))->setFocus(Qt::TabFocusReason);
            auto *hint = control<QLabel>(form, QStringLiteral("message"));
            QTRY_VERIFY(hint->isVisible());
            QVERIFY(hint->text().contains(QStringLiteral("leads by two")));
            // Mended, the mark goes.
            enter(form, "gameScore2", "26-24", "gameScore4");
            QVERIFY(!marked(form, "gameScore2"));
            QCOMPARE(tipOf(form, "gameScore2"), QString());
            press(form, "saveButton");
        });
        QVERIFY(newRosterForm(f.parts()));
        QVERIFY(*ran);
        // The marks are warnings: what was typed is saved.
        QCOMPARE(f.g.record.gameScore1.get(), QStringLiteral("25-23"));
        QCOMPARE(f.g.record.gameScore2.get(), QStringLiteral("26-24"));
        QCOMPARE(f.g.record.gameScore3.get(), QStringLiteral("999-0"));
    }

    void decidedGamesFillTheBlanks()
    {
        Fixture f;
        const auto ran = whileModal([&](QWidget *form) {
            enter(form, "gameScore1", "25-20", "gameScore2");
            enter(form, "gameScore2", "20-25", "gameScore3");
            enter(form, "gameScore3", "25-23", "gameScore4");
            // Not decided yet: nothing is proposed.
            QCOMPARE(textOf(form, "matchScoreEdit"), QString());
            enter(form, "gameScore4", "25\u201319", "gameScore5");  // an en dash
            QCOMPARE(textOf(form, "gameScore4"), QStringLiteral("25-19"));
            QCOMPARE(textOf(form, "matchScoreEdit"), QStringLiteral("3-1"));
            QCOMPARE(textOf(form, "winLossEdit"), QStringLiteral("Win"));
            QVERIFY(!marked(form, "matchScoreEdit"));
            // A game after the deciding one is marked and changes nothing of the match.
            enter(form, "gameScore5", "15-10", "gameScore1");
            QVERIFY(marked(form, "gameScore5"));
            QCOMPARE(textOf(form, "matchScoreEdit"), QStringLiteral("3-1"));
            QVERIFY(!marked(form, "matchScoreEdit"));
            press(form, "saveButton");
        });
        QVERIFY(newRosterForm(f.parts()));
        QVERIFY(*ran);
        QCOMPARE(f.g.record.matchScore.get(), QStringLiteral("3-1"));
        QCOMPARE(f.g.record.winLoss.get(), QStringLiteral("Win"));
    }

    void typedScoreDisagreesUntilFilled()
    {
        // Varsity 9/5: saved as 3-0 while its games add up to 3-1.
        Fixture f;
        setGames(f.g.record, {"25-20", "20-25", "25-23", "25-19"});
        f.g.record.matchScore.set(QStringLiteral("3-0"));
        f.g.record.winLoss.set(QStringLiteral("Loss"));
        bool markedAtOpen = false;
        QString tip;
        const auto ran = whileModal([&](QWidget *form) {
            markedAtOpen = marked(form, "matchScoreEdit") && marked(form, "winLossEdit");
            tip = tipOf(form, "matchScoreEdit");
            press(form, "fillButton");
            QCOMPARE(textOf(form, "matchScoreEdit"), QStringLiteral("3-1"));
            QCOMPARE(textOf(form, "winLossEdit"), QStringLiteral("Win"));
            QVERIFY(!marked(form, "matchScoreEdit"));
            QVERIFY(!marked(form, "winLossEdit"));
            press(form, "saveButton");
        });
        QVERIFY(editRosterForm(f.parts()));
        QVERIFY(*ran);
        QVERIFY(markedAtOpen);
        QVERIFY2(tip.contains(QStringLiteral("3-1")), qPrintable(tip));
        QCOMPARE(f.g.record.matchScore.get(), QStringLiteral("3-1"));
    }

    void typedWinLossIsKept()
    {
        // As the coach types, only a blank (or the form's own fill) is filled in.
        Fixture f;
        const auto ran = whileModal([&](QWidget *form) {
            enter(form, "winLossEdit", "Forfeit", "gameScore1");
            enter(form, "gameScore1", "25-20", "gameScore2");
            enter(form, "gameScore2", "25-20", "gameScore3");
            enter(form, "gameScore3", "25-20", "gameScore4");
            QCOMPARE(textOf(form, "winLossEdit"), QStringLiteral("Forfeit"));
            QCOMPARE(textOf(form, "matchScoreEdit"), QStringLiteral("3-0"));
            press(form, "saveButton");
        });
        QVERIFY(newRosterForm(f.parts()));
        QVERIFY(*ran);
        QCOMPARE(f.g.record.winLoss.get(), QStringLiteral("Forfeit"));
    }

    void lineupMarks()
    {
        Fixture f;
        setGames(f.g.record, {"25-20", "20-25", "25-23", "25-19"});
        f.g.record.matchScore.set(QStringLiteral("3-1"));
        f.g.record.winLoss.set(QStringLiteral("Win"));
        f.g.record.cell(2, 1).set(QStringLiteral("Maya Chen"));
        f.g.record.cell(4, 1).set(QStringLiteral("Maya Chen"));
        f.g.record.cell(14, 2).set(QStringLiteral("Zoe"));  // captain, not on the court
        f.g.record.cell(3, 5).set(QStringLiteral("Ava"));   // game 5 of a 3-1 match
        QStringList marks;
        QString setterTip;
        const auto ran = whileModal([&](QWidget *form) {
            for (QLineEdit *e : form->findChildren<QLineEdit *>()) {
                auto *combo = qobject_cast<QComboBox *>(e->parentWidget());
                if (e->property("mark").toBool())
                    marks << (combo ? combo->objectName() : e->objectName());
            }
            setterTip = tipOf(form, "cell21");
            // The cell itself is marked too: it draws the warning's colour, not its line edit.
            QVERIFY(control<QComboBox>(form, QStringLiteral("cell21"))->property("mark").toBool());
            // Mended in the form, the marks of both cells go.
            enter(form, "cell41", "Ava", "cell51");
            QVERIFY(!marked(form, "cell21"));
            QVERIFY(!marked(form, "cell41"));
            press(form, "saveButton");
        });
        QVERIFY(editRosterForm(f.parts()));
        QVERIFY(*ran);
        marks.sort();
        QCOMPARE(marks, (QStringList{QStringLiteral("cell142"), QStringLiteral("cell21"),
                                     QStringLiteral("cell35"), QStringLiteral("cell41")}));
        QVERIFY2(setterTip.contains(QStringLiteral("Outside")), qPrintable(setterTip));
    }

    void marksFollowTheTeamsRules()
    {
        // 15-10 ends the third game of best of three; under best of five it is marked.
        for (const bool bestOfThree : {true, false}) {
            Fixture f;
            if (bestOfThree)
                f.rules = ScoringRules::bestOfThree();
            setGames(f.g.record, {"25-20", "20-25", "15-10"});
            f.g.record.matchScore.set(QStringLiteral("2-1"));
            f.g.record.winLoss.set(QStringLiteral("Win"));
            bool third = false;
            const auto ran = whileModal([&](QWidget *form) {
                third = marked(form, "gameScore3");
                press(form, "cancelButton");
            });
            QVERIFY(!editRosterForm(f.parts()));
            QVERIFY(*ran);
            QCOMPARE(third, !bestOfThree);
        }
    }
};

QTEST_MAIN(TestRosterFormMarks)
#include "tst_rosterformmarks.moc"
