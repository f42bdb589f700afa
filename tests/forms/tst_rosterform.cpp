// The roster form driven as a coach would: type into its entries and cells, press its
// buttons, then look at the record buffer, whether it saved and the player list.
#include "support_ModalDriver.h"

#include "app/ListNoticesBoxes.h"
#include "browser/PlayerList.h"
#include "forms/EntryValidator.h"
#include "forms/RosterForm.h"
#include "support/ScriptedSystemUi.h"
#include "support/TeamState.h"
#include "teamdata/DayNumber.h"
#include "teamdata/RosterRecord.h"
#include "ui/DialogUnits.h"
#include "ui/Fonts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollArea>
#include <QTabWidget>
#include <QtTest>

#include <map>

using namespace tvm;
using tvm::test::control;
using tvm::test::whileModal;

namespace {

// One program state per test: the team file and the name tables on a scripted UI, and the
// shared player-list model.
struct Fixture
{
    ScriptedSystemUi ui;
    tvm_test::TeamState g{ui};
    ListNoticesBoxes notices{ui};
    PlayerListModel players{g.playerNames};
    NameTable opponents{g.error};

    RosterFormParts parts() { return {g.ui, notices, g.error, g.record, g.playerNames, players, opponents}; }
};

QLineEdit *editOf(QWidget *form, const QString &name)
{
    QWidget *w = form->findChild<QWidget *>(name);
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->lineEdit();
    return qobject_cast<QLineEdit *>(w);
}

// Types text key by key, also characters no keyboard key of the test library stands for.
void typeInto(QWidget *form, const QString &name, const QString &text)
{
    QLineEdit *edit = editOf(form, name);
    QVERIFY2(edit, qPrintable(name));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80) {
            QTest::keyClick(edit, char(c.unicode()));
            continue;
        }
        const qsizetype n = c.isHighSurrogate() ? 2 : 1;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text.mid(i, n));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text.mid(i, n));
        QApplication::sendEvent(edit, &press);
        QApplication::sendEvent(edit, &release);
        i += n - 1;
    }
}

void press(QWidget *form, const char *name)
{
    auto *b = control<QAbstractButton>(form, QString::fromLatin1(name));
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

// A control of the layout table at (x, y, w, h), grown to the height its text needs about the
// same middle line.
bool placedAt(const QRect &actual, const QRect &layout)
{
    return actual.x() == layout.x() && actual.width() == layout.width() && actual.height() >= layout.height()
           && std::abs(actual.center().y() - layout.center().y()) <= 1;
}

// The pixels a text adds to a control: drawn once with it and once without.
int inkOf(QWidget *control, QLineEdit *edit, const QString &text)
{
    edit->clear();
    const QImage blank = control->grab().toImage();
    edit->setText(text);
    edit->home(false);
    const QImage inked = control->grab().toImage();
    int n = 0;
    for (int y = 0; y < blank.height(); ++y)
        for (int x = 0; x < blank.width(); ++x)
            n += blank.pixel(x, y) != inked.pixel(x, y);
    return n;
}

// n letters that show where a cut happens: a...z, then A...Z, then a... again.
QString letters(int n)
{
    QString text;
    for (int i = 0; i < n; ++i)
        text += QChar(i % 52 < 26 ? u'a' + i % 52 : u'A' + (i % 52 - 26));
    return text;
}

// The record's text field that the entry or cell of this objectName is stored in.
QString storedIn(const RosterRecord &r, const QString &name)
{
    const std::map<QString, QString> header = {
        {QStringLiteral("rosterNameEdit"), r.rosterName.get()},
        {QStringLiteral("opponentEdit"), r.opponent.get()},
        {QStringLiteral("matchScoreEdit"), r.matchScore.get()},
        {QStringLiteral("winLossEdit"), r.winLoss.get()},
    };
    if (const auto it = header.find(name); it != header.end())
        return it->second;
    if (name.startsWith(QLatin1String("gameScore")))
        return r.gameScore(name.mid(9).toInt()).get();
    // A grid cell's objectName: the prefix, the row, the game.
    const QString digits = name.mid(4);
    return r.cell(digits.chopped(1).toInt(), digits.right(1).toInt()).get();
}

QStringList playerNames(const tvm_test::TeamState &g)
{
    QStringList names;
    for (qsizetype i = 0; i < g.playerNames.size(); ++i)
        names << g.playerNames.name(i);
    return names;
}

}  // namespace

class TestRosterForm final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installFontSubstitutions(); }

    void layoutTitlesAndTabOrder();
    void typedNameAndSaveReachPlayerList();
    void hiddenRowsAndColumnsReachPlayerList();
    void caseKeptApartTrailingBlanksNot();
    void opponentCompletesFromPastOpponents();
    void cellCompletesAnyCaseAccentOrWord_data();
    void cellCompletesAnyCaseAccentOrWord();
    void entryWidths_data();
    void entryWidths();
    void pasteLongerThanItsBoxIsCutWithTheHint_data();
    void pasteLongerThanItsBoxIsCutWithTheHint();
    void namesDifferingPastTheFieldAreOne_data();
    void namesDifferingPastTheFieldAreOne();
    void dateEntry_data();
    void dateEntry();
    void refusesWhatTheCodePageCannotHold_data();
    void refusesWhatTheCodePageCannotHold();
    void refusedCharacterHintLastsUntilTheCoachMovesOn_data();
    void refusedCharacterHintLastsUntilTheCoachMovesOn();
    void hintStepsAsideForAnOpenList();
    void validatorRefusesControlCharacters_data();
    void validatorRefusesControlCharacters();
    void pastedLineBreakRefused_data();
    void pastedLineBreakRefused();
    void leavingWithoutSave_data();
    void leavingWithoutSave();
    void namesOfAFormLeftUnsavedGo_data();
    void namesOfAFormLeftUnsavedGo();
    void entriesShowTheirDescenders();
    void hintUnderItsControl_data();
    void hintUnderItsControl();
    void helpOpensTheFormsTopic();
    void saveKeys_data();
    void saveKeys();
    void wheelLeavesCellsTheCoachIsNotIn();
    void screenReaderNames();
};

void TestRosterForm::layoutTitlesAndTabOrder()
{
    // The order Tab visits the controls in: header, buttons, tab sheet, then row by row.
    QStringList expected = {
        QStringLiteral("rosterNameEdit"), QStringLiteral("opponentEdit"), QStringLiteral("dateEdit"),
        QStringLiteral("matchScoreEdit"), QStringLiteral("winLossEdit"),  QStringLiteral("saveButton"),
        QStringLiteral("cancelButton"),   QStringLiteral("helpButton"),   QStringLiteral("rosterTabs")};
    for (const int row : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14})
        for (int game = 1; game <= 5; ++game)
            expected << QStringLiteral("cell%1%2").arg(row).arg(game);
    for (int game = 1; game <= 5; ++game)
        expected << QStringLiteral("gameScore%1").arg(game);

    for (const bool edit : {false, true}) {
        Fixture f;
        QString title;
        QSize size;
        QString focus;
        QStringList chain;
        int cells = 0;
        int sharedModelCells = 0;
        int sameFontLists = 0;
        QFont cellFont;
        QHash<QString, QRect> geometry;
        QString tabText;
        const auto ran = whileModal([&](QWidget *form) {
            title = form->windowTitle();
            size = form->size();
            focus = form->focusWidget() ? form->focusWidget()->objectName() : QString();
            QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
            // Where the screen has room for the form, its controls lie on it, with no scrolling.
            QVERIFY(!form->findChild<QScrollArea *>());
            QVERIFY(form->windowFlags() & Qt::WindowCloseButtonHint);
            const QList<QComboBox *> combos = form->findChildren<QComboBox *>();
            cells = int(combos.size());
            // Every cell lists the one shared model, 8 rows at a time, and takes typing.
            for (QComboBox *c : combos) {
                sharedModelCells += c->model() == &f.players && c->maxVisibleItems() == 8 && c->isEditable();
                // The completion list is a window of its own: it shows names in the cell's font
                // only when given it (the drop-down list draws with the cell's font itself).
                sameFontLists += c->completer() && c->completer()->popup()->font() == c->lineEdit()->font();
            }
            cellFont = combos.isEmpty() ? QFont() : combos.front()->lineEdit()->font();
            for (const char *name :
                 {"rosterNameEdit", "dateEdit", "saveButton", "cell11", "cell145", "gameScore5"})
                geometry.insert(QString::fromLatin1(name),
                                control<QWidget>(form, QString::fromLatin1(name))->geometry());
            auto *tabs = control<QTabWidget>(form, QStringLiteral("rosterTabs"));
            QVERIFY(tabs);
            tabText = tabs->tabText(0);
            // The focus chain, keeping only the named controls, in the order Tab visits them.
            QWidget *w = control<QWidget>(form, QStringLiteral("rosterNameEdit"));
            for (int i = 0; i < 400 && chain.size() < 90; ++i, w = w->nextInFocusChain()) {
                if (expected.contains(w->objectName()) && !chain.contains(w->objectName()))
                    chain << w->objectName();
            }
            press(form, "cancelButton");
        });
        if (edit)
            editRosterForm(f.parts());
        else
            newRosterForm(f.parts());
        QVERIFY(*ran);

        QCOMPARE(title, edit ? QStringLiteral("Edit Game Roster") : QStringLiteral("Add Roster"));
        const DialogUnits du(layoutFont(Face::Window, 8));
        QCOMPARE(size, QSize(du.x(450), du.y(270)));
        QCOMPARE(focus, QStringLiteral("rosterNameEdit"));
        QCOMPARE(tabText, QStringLiteral("Games"));
        QVERIFY(placedAt(geometry.value(QStringLiteral("rosterNameEdit")), du.rect(60, 10, 100, 9)));
        QVERIFY(placedAt(geometry.value(QStringLiteral("dateEdit")), du.rect(229, 10, 50, 9)));
        QCOMPARE(geometry.value(QStringLiteral("saveButton")), du.rect(300, 10, 37, 37));
        QVERIFY(placedAt(geometry.value(QStringLiteral("cell11")), du.rect(66, 74, 71, 10)));
        QVERIFY(placedAt(geometry.value(QStringLiteral("cell145")), du.rect(367, 230, 71, 10)));
        QVERIFY(placedAt(geometry.value(QStringLiteral("gameScore5")), du.rect(367, 242, 71, 9)));

        QCOMPARE(cells, 65);
        QCOMPARE(sharedModelCells, 65);
        QCOMPARE(sameFontLists, 65);
        QCOMPARE(cellFont.family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(cellFont.pointSize(), 8);

        QCOMPARE(chain, expected);
    }
}

void TestRosterForm::typedNameAndSaveReachPlayerList()
{
    Fixture f;
    const auto ran = whileModal([&](QWidget *form) {
        typeInto(form, QStringLiteral("rosterNameEdit"), QStringLiteral("Spring League"));
        typeInto(form, QStringLiteral("opponentEdit"), QStringLiteral("Riverside"));
        typeInto(form, QStringLiteral("matchScoreEdit"), QStringLiteral("3-1"));
        typeInto(form, QStringLiteral("winLossEdit"), QStringLiteral("Win"));
        typeInto(form, QStringLiteral("gameScore1"), QStringLiteral("25-20"));
        // Typed and saved at once: the Save itself stores and merges it.
        typeInto(form, QStringLiteral("cell23"), QStringLiteral("Anna"));
        typeInto(form, QStringLiteral("cell145"), QStringLiteral("Beth"));
        press(form, "saveButton");
    });
    const bool saved = newRosterForm(f.parts());
    QVERIFY(*ran);

    QVERIFY(saved);
    QCOMPARE(f.g.record.rosterName.get(), QStringLiteral("Spring League"));
    QCOMPARE(f.g.record.opponent.get(), QStringLiteral("Riverside"));
    QCOMPARE(f.g.record.matchScore.get(), QStringLiteral("3-1"));
    QCOMPARE(f.g.record.winLoss.get(), QStringLiteral("Win"));
    QCOMPARE(f.g.record.gameScore1.get(), QStringLiteral("25-20"));
    QCOMPARE(f.g.record.cell(2, 3).get(), QStringLiteral("Anna"));
    QCOMPARE(f.g.record.cell(14, 5).get(), QStringLiteral("Beth"));
    QCOMPARE(playerNames(f.g), (QStringList{QStringLiteral("Anna"), QStringLiteral("Beth")}));
    QCOMPARE(f.players.rowCount(), 2);
    // Nothing else was filled in: no cell picked a listed name by itself.
    int filled = 0;
    for (int r = 1; r <= 15; ++r)
        for (int c = 1; c <= 9; ++c)
            filled += f.g.record.cell(r, c).isBlank() ? 0 : 1;
    QCOMPARE(filled, 2);
    QVERIFY(f.g.record.date.isBlank());
}

void TestRosterForm::hiddenRowsAndColumnsReachPlayerList()
{
    Fixture f;
    f.g.record.cell(13, 2).set(QStringLiteral("Row Thirteen"));
    f.g.record.cell(15, 1).set(QStringLiteral("Row Fifteen"));
    f.g.record.cell(1, 6).set(QStringLiteral("Column Six"));
    f.g.record.cell(12, 9).set(QStringLiteral("Column Nine"));
    f.g.record.cell(4, 4).set(QStringLiteral("Shown Cell"));
    QString shown;
    const auto ran = whileModal([&](QWidget *form) {
        shown = control<QComboBox>(form, QStringLiteral("cell44"))->currentText();
        press(form, "saveButton");
    });
    const bool saved = editRosterForm(f.parts());
    QVERIFY(*ran);

    QCOMPARE(shown, QStringLiteral("Shown Cell"));
    QVERIFY(saved);
    const QStringList names = playerNames(f.g);
    for (const char *n : {"Row Thirteen", "Row Fifteen", "Column Six", "Column Nine", "Shown Cell"})
        QVERIFY2(names.contains(QString::fromLatin1(n)), n);
    // The form never changes the fields it has no cell for.
    QCOMPARE(f.g.record.cell(13, 2).get(), QStringLiteral("Row Thirteen"));
    QCOMPARE(f.g.record.cell(12, 9).get(), QStringLiteral("Column Nine"));
}

void TestRosterForm::caseKeptApartTrailingBlanksNot()
{
    Fixture f;
    f.g.record.cell(1, 1).set(QStringLiteral("Anna"));
    mergePlayerNames(f.notices, f.g.error, f.g.playerNames, f.g.record);
    f.g.record.clear();
    const auto ran = whileModal([&](QWidget *form) {
        typeInto(form, QStringLiteral("cell11"), QStringLiteral("anna"));
        typeInto(form, QStringLiteral("cell21"), QStringLiteral("Anna   "));
        typeInto(form, QStringLiteral("cell31"), QStringLiteral("ANNA"));
        press(form, "saveButton");
    });
    newRosterForm(f.parts());
    QVERIFY(*ran);
    QCOMPARE(f.g.record.cell(1, 1).get(), QStringLiteral("anna"));
    QCOMPARE(f.g.record.cell(3, 1).get(), QStringLiteral("ANNA"));
    QCOMPARE(playerNames(f.g),
             (QStringList{QStringLiteral("ANNA"), QStringLiteral("Anna"), QStringLiteral("anna")}));
}

void TestRosterForm::opponentCompletesFromPastOpponents()
{
    Fixture f;
    for (const char *opponent : {"Owls", "owls", "Otters", "Hawks"}) {
        f.g.record.opponent.set(QString::fromLatin1(opponent));
        mergeOpponent(f.notices, f.g.error, f.opponents, f.g.record);
    }
    f.g.record.clear();
    QStringList offered;
    QStringList afterW;
    bool popupShown = false;
    const auto ran = whileModal([&](QWidget *form) {
        auto *edit = control<QLineEdit>(form, QStringLiteral("opponentEdit"));
        QVERIFY(edit && edit->completer());
        QCompleter *c = edit->completer();
        typeInto(form, QStringLiteral("opponentEdit"), QStringLiteral("O"));
        popupShown = c->popup()->isVisible();
        for (int i = 0; i < c->completionCount(); ++i) {
            c->setCurrentRow(i);
            offered << c->currentCompletion();
        }
        typeInto(form, QStringLiteral("opponentEdit"), QStringLiteral("w"));
        for (int i = 0; i < c->completionCount(); ++i) {
            c->setCurrentRow(i);
            afterW << c->currentCompletion();
        }
        edit->selectAll();
        typeInto(form, QStringLiteral("opponentEdit"), QStringLiteral("Falcons"));
        press(form, "saveButton");
    });
    newRosterForm(f.parts());
    QVERIFY(*ran);
    QVERIFY(popupShown);
    // As the player cells complete: whatever the case, each as it is listed.
    QCOMPARE(offered,
             (QStringList{QStringLiteral("Otters"), QStringLiteral("Owls"), QStringLiteral("owls")}));
    QCOMPARE(afterW, (QStringList{QStringLiteral("Owls"), QStringLiteral("owls")}));
    QCOMPARE(f.g.record.opponent.get(), QStringLiteral("Falcons"));
    // An opponent typed is offered from then on, as a typed player name is.
    QVERIFY(f.opponents.find(QByteArrayLiteral("Falcons")) >= 0);
    QCOMPARE(f.opponents.size(), 5);
}

void TestRosterForm::cellCompletesAnyCaseAccentOrWord_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("offered");  // in list order, spelt as listed

    const auto row = [](const char *what, const QString &typed, const QStringList &offered) {
        QTest::newRow(what) << typed << offered;
    };
    const QString olivia = QStringLiteral("Olivia Brown");
    const QString oliver = QStringLiteral("Oliver Stone");
    const QString mia = QStringLiteral("M\u00EDa Hern\u00E1ndez");
    const QString ana = QStringLiteral("Ana-Sof\u00EDa Ruiz");
    const QString zoe = QStringLiteral("Zo\u00EB O'Neil");
    const QString soren = QStringLiteral("S\u00F8ren Lund");
    row("small letters", QStringLiteral("ol"), {oliver, olivia});
    row("capitals", QStringLiteral("OLIVIA"), {olivia});
    row("the same case", QStringLiteral("Oliv"), {oliver, olivia});
    row("second word", QStringLiteral("brown"), {olivia});
    row("second word, capital", QStringLiteral("St"), {oliver});
    row("accent in the name", QStringLiteral("Mia"), {mia});
    row("accent typed", QStringLiteral("m\u00EDa"), {mia});
    row("accent typed where the name has none", QStringLiteral("Br\u00F6wn"), {olivia});
    row("accent in a later word", QStringLiteral("hernan"), {mia});
    row("after a hyphen", QStringLiteral("sofia"), {ana});
    row("after an apostrophe", QStringLiteral("neil"), {zoe});
    row("two words typed", QStringLiteral("zoe o'n"), {zoe});
    row("a letter without an accent of its own", QStringLiteral("soren"), {soren});
    row("leading blanks", QStringLiteral("  lund"), {soren});
    row("inside a word", QStringLiteral("livia"), {});
    row("no such name", QStringLiteral("Quinn"), {});
    row("the whole name and more", QStringLiteral("Olivia Browne"), {});
}

// Every listed spelling that has a word beginning with what was typed, case and accents aside,
// so the coach picks the listed player rather than typing a second spelling of her.
void TestRosterForm::cellCompletesAnyCaseAccentOrWord()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, offered);

    Fixture f;
    for (const QString &name :
         {QStringLiteral("Olivia Brown"), QStringLiteral("Oliver Stone"),
          QStringLiteral("M\u00EDa Hern\u00E1ndez"), QStringLiteral("Ana-Sof\u00EDa Ruiz"),
          QStringLiteral("Zo\u00EB O'Neil"), QStringLiteral("S\u00F8ren Lund")}) {
        f.g.playerNames.buffer.set(name);
        addQueuedPlayer(f.notices, f.g.error, f.g.playerNames);
    }
    QCOMPARE(f.g.playerNames.size(), 6);
    QStringList completions;
    const auto ran = whileModal([&](QWidget *form) {
        auto *cell = control<QComboBox>(form, QStringLiteral("cell33"));
        QCompleter *c = cell->completer();
        QVERIFY(c);
        typeInto(form, QStringLiteral("cell33"), typed);
        for (int i = 0; i < c->completionCount(); ++i) {
            c->setCurrentRow(i);
            completions << c->currentCompletion();
        }
        press(form, "cancelButton");
    });
    newRosterForm(f.parts());
    QVERIFY(*ran);
    QCOMPARE(completions, offered);
}

void TestRosterForm::entryWidths_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width");  // the box's own length, never past the field's bytes

    const auto row = [](const char *what, const QString &name, std::size_t width) {
        QTest::addRow("%s, %d", what, int(width)) << name << int(width);
    };
    // The roster name's box is longer (37) than its field: the field's width wins. The other
    // boxes are as long as the form has always made them, shorter than their fields.
    row("roster name", QStringLiteral("rosterNameEdit"), sizeof(RosterRecord::rosterName));
    static_assert(sizeof(RosterRecord::rosterName) < 37);
    row("opponent", QStringLiteral("opponentEdit"),
        std::min<std::size_t>(37, sizeof(RosterRecord::opponent)));
    row("match score", QStringLiteral("matchScoreEdit"), sizeof(RosterRecord::matchScore));
    row("win/loss", QStringLiteral("winLossEdit"), std::min<std::size_t>(20, sizeof(RosterRecord::winLoss)));
    const std::size_t gameScores[] = {sizeof(RosterRecord::gameScore1), sizeof(RosterRecord::gameScore2),
                                      sizeof(RosterRecord::gameScore3), sizeof(RosterRecord::gameScore4),
                                      sizeof(RosterRecord::gameScore5)};
    for (int game = 1; game <= 5; ++game)
        row(qPrintable(QStringLiteral("score of game %1").arg(game)), QStringLiteral("gameScore%1").arg(game),
            std::min<std::size_t>(20, gameScores[game - 1]));
    // Every cell of the grid, the captain's row among them.
    for (const int r : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14})
        for (int game = 1; game <= 5; ++game)
            row(qPrintable(QStringLiteral("cell of row %1, game %2").arg(r).arg(game)),
                QStringLiteral("cell%1%2").arg(r).arg(game),
                sizeof(RosterRecord::positionGrid[r - 1][game - 1]));
}

// Each entry holds what its field keeps, no more: what the coach sees is what is stored, and
// a keystroke past it is refused with the hint.
void TestRosterForm::entryWidths()
{
    QFETCH(QString, name);
    QFETCH(int, width);

    const QString text = letters(width + 3);
    Fixture f;
    int maxLength = 0;
    QString shown;
    QString message;
    bool hintShown = false;
    const auto ran = whileModal([&](QWidget *form) {
        maxLength = editOf(form, name)->maxLength();
        typeInto(form, name, text);
        shown = editOf(form, name)->text();
        auto *hint = control<QLabel>(form, QStringLiteral("message"));
        message = hint->text();
        hintShown = hint->isVisible();
        press(form, "saveButton");
    });
    newRosterForm(f.parts());
    QVERIFY(*ran);

    QCOMPARE(maxLength, width);
    QCOMPARE(shown, text.left(width));
    QCOMPARE(storedIn(f.g.record, name), shown);
    QCOMPARE(f.ui.beeps, 3);  // one for each keystroke past the field
    QVERIFY(hintShown);
    QCOMPARE(message, QStringLiteral("At most %1 characters fit here").arg(width));
}

void TestRosterForm::pasteLongerThanItsBoxIsCutWithTheHint_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("before");  // in the entry already, the cursor at its end
    QTest::addColumn<QString>("how");     // paste (Ctrl+V), menu (Edit's own paste()), drop
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("kept");     // the entry afterwards
    QTest::addColumn<QString>("message");  // the hint, empty when there is none

    const QString course = QStringLiteral("rosterNameEdit");
    const QString cutTo30 = QStringLiteral("Pasted text was cut to 30 characters");
    QTest::newRow("roster name, 37 pasted")
        << course << QString() << QStringLiteral("paste") << letters(37) << letters(30) << cutTo30;
    QTest::newRow("roster name, pasted after typing")
        << course << QStringLiteral("Fall ") << QStringLiteral("menu") << letters(37)
        << QStringLiteral("Fall ") + letters(25) << cutTo30;
    QTest::newRow("roster name, 37 dropped")
        << course << QString() << QStringLiteral("drop") << letters(37) << letters(30)
        << QStringLiteral("Dropped text was cut to 30 characters");
    QTest::newRow("roster name, 30 pasted fit")
        << course << QString() << QStringLiteral("paste") << letters(30) << letters(30) << QString();
    QTest::newRow("roster name full, nothing goes in")
        << course << letters(30) << QStringLiteral("paste") << QStringLiteral("xyz") << letters(30)
        << QStringLiteral("At most 30 characters fit here");
    // A character the file cannot hold refuses the whole paste, cut or not.
    QTest::newRow("roster name, foreign character in what would fit")
        << course << QStringLiteral("Fall") << QStringLiteral("paste")
        << QStringLiteral("ab\u2603") + letters(34) << QStringLiteral("Fall")
        << QStringLiteral("The character \u201c\u2603\u201d cannot be stored in a team file");
    QTest::newRow("opponent, 45 pasted")
        << QStringLiteral("opponentEdit") << QString() << QStringLiteral("paste") << letters(45)
        << letters(37) << QStringLiteral("Pasted text was cut to 37 characters");
    QTest::newRow("win/loss, 35 pasted")
        << QStringLiteral("winLossEdit") << QString() << QStringLiteral("menu") << letters(35) << letters(20)
        << QStringLiteral("Pasted text was cut to 20 characters");
    QTest::newRow("date, 12 pasted") << QStringLiteral("dateEdit") << QString() << QStringLiteral("paste")
                                     << QStringLiteral("03/07/202512") << QStringLiteral("03/07/2025")
                                     << QStringLiteral("Pasted text was cut to 10 characters");
    QTest::newRow("grid cell, 25 pasted")
        << QStringLiteral("cell62") << QString() << QStringLiteral("paste") << letters(25) << letters(20)
        << QStringLiteral("Pasted text was cut to 20 characters");
    QTest::newRow("captain's cell, pasted after typing")
        << QStringLiteral("cell145") << QStringLiteral("Kim ") << QStringLiteral("menu") << letters(25)
        << QStringLiteral("Kim ") + letters(16) << QStringLiteral("Pasted text was cut to 20 characters");
    QTest::newRow("grid cell, 25 dropped")
        << QStringLiteral("cell11") << QString() << QStringLiteral("drop") << letters(25) << letters(20)
        << QStringLiteral("Dropped text was cut to 20 characters");
    QTest::newRow("game score, 45 pasted")
        << QStringLiteral("gameScore2") << QString() << QStringLiteral("paste") << letters(45) << letters(20)
        << QStringLiteral("Pasted text was cut to 20 characters");
}

void TestRosterForm::pasteLongerThanItsBoxIsCutWithTheHint()
{
    QFETCH(QString, name);
    QFETCH(QString, before);
    QFETCH(QString, how);
    QFETCH(QString, inserted);
    QFETCH(QString, kept);
    QFETCH(QString, message);

    Fixture f;
    QString shown;
    QString hintText;
    bool hintShown = false;
    QRect hintAt;
    QRect controlAt;
    int beeps = -1;
    bool hintAfterBackspace = true;
    const auto ran = whileModal([&](QWidget *form) {
        typeInto(form, name, before);
        QLineEdit *edit = editOf(form, name);
        QVERIFY(edit);
        if (how == QLatin1String("drop")) {
            QMimeData data;
            data.setText(inserted);
            // As a drag ends over the entry's end: it enters, then drops.
            const QPoint at(edit->width() - 2, edit->height() / 2);
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(edit, &enter);
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(edit, &drop);
            QVERIFY(drop.isAccepted());
        } else {
            QApplication::clipboard()->setText(inserted);
            if (how == QLatin1String("paste"))
                QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            else
                edit->paste();
        }
        shown = edit->text();
        auto *hint = control<QLabel>(form, QStringLiteral("message"));
        hintText = hint->text();
        hintShown = hint->isVisible();
        hintAt = hint->geometry();
        controlAt = control<QWidget>(form, name)->geometry();
        beeps = f.ui.beeps;
        // The next change takes the hint away and brings no other; a character refused
        // leaves no trace in the entry, and its hint stays while the coach types on.
        QTest::keyClick(edit, Qt::Key_Backspace);
        hintAfterBackspace = hint->isVisible();
        typeInto(form, name, kept.right(1));
        press(form, "saveButton");
    });
    newRosterForm(f.parts());
    QVERIFY(*ran);

    QCOMPARE(shown, kept);
    QCOMPARE(hintText, message);
    QCOMPARE(hintShown, !message.isEmpty());
    QCOMPARE(beeps, message.isEmpty() ? 0 : 1);
    if (hintShown)
        QVERIFY(hintAt.top() > controlAt.bottom());
    QCOMPARE(hintAfterBackspace, message.startsWith(QLatin1String("The character")));
    QCOMPARE(f.ui.beeps, beeps);
    if (name == QLatin1String("dateEdit"))
        QCOMPARE(f.g.record.date.get(), QString::number(dayNumber(QDate(2025, 3, 7))));
    else
        QCOMPARE(storedIn(f.g.record, name), kept);
}

// Two roster names of 37 characters that differ only past the 30 the record keeps: the entry
// shows each as the 30 it keeps, so the coach sees they are one name (one tab) while typing
// or pasting, not after saving.
void TestRosterForm::namesDifferingPastTheFieldAreOne_data()
{
    QTest::addColumn<bool>("pasted");
    QTest::newRow("typed") << false;
    QTest::newRow("pasted") << true;
}

void TestRosterForm::namesDifferingPastTheFieldAreOne()
{
    QFETCH(bool, pasted);
    const QString common = QStringLiteral("Spring Invitational Varsity Gr");
    QCOMPARE(common.size(), 30);
    QStringList shown;
    QStringList stored;
    QStringList hints;
    for (const QString &name :
         QStringList{common + QStringLiteral("oup One"), common + QStringLiteral("oup Two")}) {
        Fixture f;
        const auto ran = whileModal([&](QWidget *form) {
            QLineEdit *edit = editOf(form, QStringLiteral("rosterNameEdit"));
            if (pasted) {
                QApplication::clipboard()->setText(name);
                edit->paste();
            } else {
                typeInto(form, QStringLiteral("rosterNameEdit"), name);
            }
            shown << edit->text();
            hints << control<QLabel>(form, QStringLiteral("message"))->text();
            press(form, "saveButton");
        });
        newRosterForm(f.parts());
        QVERIFY(*ran);
        stored << f.g.record.rosterName.get();
        QCOMPARE(f.ui.beeps, pasted ? 1 : 7);
    }
    QCOMPARE(shown, (QStringList{common, common}));
    QCOMPARE(stored, shown);
    const QString hint = pasted ? QStringLiteral("Pasted text was cut to 30 characters")
                                : QStringLiteral("At most 30 characters fit here");
    QCOMPARE(hints, (QStringList{hint, hint}));
}

void TestRosterForm::dateEntry_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("stored");  // the digits of the day number, or blank
    QTest::addColumn<QString>("shown");   // the entry after the date was stored

    auto digits = [](int y, int m, int d) { return QString::number(dayNumber(QDate(y, m, d))); };
    QTest::newRow("m/d/yy") << QStringLiteral("9/14/24") << false << digits(2024, 9, 14)
                            << QStringLiteral("9/14/24");
    QTest::newRow("m/d/yyyy") << QStringLiteral("9/14/2024") << false << digits(2024, 9, 14)
                              << QStringLiteral("9/14/24");
    QTest::newRow("zero-filled") << QStringLiteral("03/07/2025") << false << digits(2025, 3, 7)
                                 << QStringLiteral("3/7/25");
    QTest::newRow("leap day") << QStringLiteral("2/29/2024") << false << digits(2024, 2, 29)
                              << QStringLiteral("2/29/24");
    QTest::newRow("first day 1/1/1801 is day 4")
        << QStringLiteral("1/1/1801") << false << QStringLiteral("4") << QStringLiteral("1/1/01");
    QTest::newRow("blank stores blank") << QString() << false << QString() << QString();
    QTest::newRow("letter refused, rest kept")
        << QStringLiteral("9/1x4/24") << false << digits(2024, 9, 14) << QStringLiteral("9/14/24");
    QTest::newRow("no such day") << QStringLiteral("2/30/24") << true << QString() << QString();
    QTest::newRow("no such month") << QStringLiteral("13/1/24") << true << QString() << QString();
    QTest::newRow("no year") << QStringLiteral("9/14") << true << QString() << QString();
    QTest::newRow("three-digit year") << QStringLiteral("9/14/202") << true << QString() << QString();
    QTest::newRow("only slashes") << QStringLiteral("//") << true << QString() << QString();
}

void TestRosterForm::dateEntry()
{
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    QFETCH(QString, stored);
    QFETCH(QString, shown);

    Fixture f;
    const QString before = QString::number(dayNumber(QDate(2023, 7, 4)));
    f.g.record.date.set(before);
    QString opened;
    QString after;
    bool openAfterSave = false;
    QString message;
    const auto ran = whileModal([&](QWidget *form) {
        QLineEdit *date = editOf(form, QStringLiteral("dateEdit"));
        QVERIFY(date);
        opened = date->text();
        date->selectAll();
        QTest::keyClick(date, Qt::Key_Backspace);
        QTest::keyClicks(date, typed);
        press(form, "saveButton");
        openAfterSave = form->isVisible();
        after = date->text();
        message = control<QLabel>(form, QStringLiteral("message"))->text();
        if (openAfterSave)
            press(form, "cancelButton");
    });
    const bool saved = editRosterForm(f.parts());
    QVERIFY(*ran);

    QCOMPARE(opened, QStringLiteral("7/4/23"));
    if (refused) {
        // Save refuses: the form stays open, says what it expects, and the date is untouched.
        QVERIFY(openAfterSave);
        QVERIFY(f.ui.beeps > 0);
        QCOMPARE(message, QStringLiteral("Enter a date as m/d/yy"));
        QVERIFY(!saved);
        QCOMPARE(f.g.record.date.get(), before);
    } else {
        QVERIFY(!openAfterSave);
        QVERIFY(saved);
        QCOMPARE(f.g.record.date.get(), stored);
        QCOMPARE(after, shown);
    }
}

void TestRosterForm::refusesWhatTheCodePageCannotHold_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("roster name") << QStringLiteral("rosterNameEdit");
    QTest::newRow("opponent") << QStringLiteral("opponentEdit");
    QTest::newRow("match score") << QStringLiteral("matchScoreEdit");
    QTest::newRow("grid cell") << QStringLiteral("cell52");
    QTest::newRow("game score") << QStringLiteral("gameScore5");
}

void TestRosterForm::refusesWhatTheCodePageCannotHold()
{
    QFETCH(QString, name);
    Fixture f;
    QString shown;
    QString message;
    int beepsAfterRefusal = 0;
    const auto ran = whileModal([&](QWidget *form) {
        // ë and € are Windows-1252 characters; ő, the snowman and the emoji are not.
        typeInto(form, name, QStringLiteral("Zoë€"));
        QCOMPARE(f.ui.beeps, 0);
        typeInto(form, name, QString::fromUtf8("ő"));
        beepsAfterRefusal = f.ui.beeps;
        message = control<QLabel>(form, QStringLiteral("message"))->text();
        QLineEdit *edit = editOf(form, name);
        edit->end(false);
        // Pasting text with one foreign character inserts none of it.
        QApplication::clipboard()->setText(QString::fromUtf8("x☃y"));
        edit->paste();
        shown = edit->text();
        press(form, "saveButton");
    });
    const bool saved = newRosterForm(f.parts());
    QVERIFY(*ran);

    QCOMPARE(beepsAfterRefusal, 1);
    QVERIFY2(message.contains(QString::fromUtf8("ő")), qPrintable(message));
    QCOMPARE(shown, QStringLiteral("Zoë€"));
    QVERIFY(saved);
    const QString stored = name == QLatin1String("rosterNameEdit")   ? f.g.record.rosterName.get()
                           : name == QLatin1String("opponentEdit")   ? f.g.record.opponent.get()
                           : name == QLatin1String("matchScoreEdit") ? f.g.record.matchScore.get()
                           : name == QLatin1String("cell52")         ? f.g.record.cell(5, 2).get()
                                                                     : f.g.record.gameScore5.get();
    QCOMPARE(stored, QStringLiteral("Zoë€"));
    QCOMPARE(codepage::encode(stored), QByteArray("Zo\xeb\x80"));
}

void TestRosterForm::refusedCharacterHintLastsUntilTheCoachMovesOn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("hint");

    QTest::newRow("player cell") << QStringLiteral("cell41") << QStringLiteral("Ane\u017Eka Dvo\u0159\u00E1k")
                                 << QStringLiteral("Ane\u017Eka Dvo\u00E1k")
                                 << QStringLiteral(
                                        "The character \u201c\u0159\u201d cannot be stored in a player name");
    QTest::newRow("captain's cell, the last one refused is named")
        << QStringLiteral("cell145") << QStringLiteral("\u0141\u00F3d\u017A Lee")
        << QStringLiteral("\u00F3d Lee")
        << QStringLiteral("The character \u201c\u017A\u201d cannot be stored in a player name");
    QTest::newRow("roster name") << QStringLiteral("rosterNameEdit") << QStringLiteral("Dvo\u0159\u00E1k Cup")
                                 << QStringLiteral("Dvo\u00E1k Cup")
                                 << QStringLiteral(
                                        "The character \u201c\u0159\u201d cannot be stored in a team file");
}

// Typed on, a name shows no gap where a character was left out: the hint naming it stays
// until the coach moves to another control, and is gone there.
void TestRosterForm::refusedCharacterHintLastsUntilTheCoachMovesOn()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, hint);

    Fixture f;
    QString text;
    QString message;
    bool shownAfterTyping = false;
    bool shownElsewhere = true;
    const auto ran = whileModal([&](QWidget *form) {
        QVERIFY(QTest::qWaitForWindowActive(form));
        control<QWidget>(form, name)->setFocus(Qt::TabFocusReason);
        typeInto(form, name, typed);
        text = editOf(form, name)->text();
        auto *label = control<QLabel>(form, QStringLiteral("message"));
        message = label->text();
        shownAfterTyping = label->isVisible();
        control<QWidget>(form, QStringLiteral("winLossEdit"))->setFocus(Qt::TabFocusReason);
        shownElsewhere = label->isVisible();
        press(form, "saveButton");
    });
    newRosterForm(f.parts());
    QVERIFY(*ran);
    QCOMPARE(text, shown);
    QCOMPARE(message, hint);
    QVERIFY(shownAfterTyping);
    QVERIFY(!shownElsewhere);
    QCOMPARE(storedIn(f.g.record, name), shown);
}

// The completion list opens under its cell, where the hint goes: while it is open the hint
// stands over the cell instead, and under it again once the list has closed.
void TestRosterForm::hintStepsAsideForAnOpenList()
{
    Fixture f;
    f.g.playerNames.buffer.set(QStringLiteral("Ane\u017Eka Dvo\u00E1k"));
    addQueuedPlayer(f.notices, f.g.error, f.g.playerNames);
    QRect cell;
    QRect overIt;
    QRect underIt;
    bool listWasOpen = false;
    const auto ran = whileModal([&](QWidget *form) {
        QVERIFY(QTest::qWaitForWindowActive(form));
        auto *box = control<QComboBox>(form, QStringLiteral("cell22"));
        box->setFocus(Qt::TabFocusReason);
        typeInto(form, QStringLiteral("cell22"), QStringLiteral("Dvo\u0159"));
        QAbstractItemView *popup = box->completer()->popup();
        listWasOpen = popup->isVisible();
        auto *hint = control<QLabel>(form, QStringLiteral("message"));
        cell = box->geometry();
        overIt = hint->geometry();
        popup->hide();
        underIt = hint->geometry();
        QVERIFY(hint->isVisible());
        press(form, "cancelButton");
    });
    newRosterForm(f.parts());
    QVERIFY(*ran);
    QVERIFY(listWasOpen);
    QVERIFY2(overIt.bottom() < cell.top(),
             qPrintable(
                 QStringLiteral("hint ends at %1, cell begins at %2").arg(overIt.bottom()).arg(cell.top())));
    QVERIFY(underIt.top() > cell.bottom());
}

void TestRosterForm::validatorRefusesControlCharacters_data()
{
    QTest::addColumn<bool>("date");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("refusal");  // empty: accepted

    const QString control = QStringLiteral("Line breaks, tabs and control characters cannot be stored");
    // A QString, not a string builder holding the temporaries it is made of.
    const auto with = [](char16_t c) -> QString {
        return QStringLiteral("Var") + QChar(c) + QStringLiteral("sity");
    };
    QTest::newRow("line feed") << false << with(u'\n') << control;
    QTest::newRow("carriage return") << false << with(u'\r') << control;
    QTest::newRow("tab, first") << false << QStringLiteral("\tVarsity") << control;
    QTest::newRow("NUL") << false << with(0x0000) << control;
    QTest::newRow("U+001F") << false << with(0x001F) << control;
    QTest::newRow("DEL") << false << with(0x007F) << control;
    // C1 controls: also outside the code page, but named as controls, not as a character.
    QTest::newRow("U+0085, last") << false << QStringLiteral("Varsity\u0085") << control;
    QTest::newRow("U+009F") << false << with(0x009F) << control;
    // The code page's own 0x80–0x9F decode to printable characters, kept like 0xA0 and up.
    QTest::newRow("accented letter") << false << QStringLiteral("Zo\u00EB") << QString();
    QTest::newRow("euro, Y diaeresis") << false << QStringLiteral("\u20AC\u0178") << QString();
    QTest::newRow("no-break space") << false << with(0x00A0) << QString();
    QTest::newRow("ordinary name") << false << QStringLiteral("Fall Cup ~2") << QString();
    QTest::newRow("date entry's own rule") << true << QStringLiteral("1/2\n") << EntryValidator::dateHint();
}

void TestRosterForm::validatorRefusesControlCharacters()
{
    QFETCH(bool, date);
    QFETCH(QString, input);
    QFETCH(QString, refusal);
    EntryValidator validator(date ? EntryValidator::Kind::Date : EntryValidator::Kind::Text);
    QString text = input;
    int pos = int(text.size());
    const QValidator::State state = validator.validate(text, pos);
    QCOMPARE(state, refusal.isEmpty() ? QValidator::Acceptable : QValidator::Invalid);
    QCOMPARE(validator.takeRefusal(), refusal);
    QCOMPARE(text, input);
}

void TestRosterForm::pastedLineBreakRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("roster name") << QStringLiteral("rosterNameEdit");
    QTest::newRow("grid cell") << QStringLiteral("cell11");
}

void TestRosterForm::pastedLineBreakRefused()
{
    QFETCH(QString, name);
    Fixture f;
    QString shown;
    QString message;
    int beeps = 0;
    const auto ran = whileModal([&](QWidget *form) {
        typeInto(form, name, QStringLiteral("Fall"));
        QLineEdit *edit = editOf(form, name);
        QApplication::clipboard()->setText(QStringLiteral("Var\nsity"));
        edit->paste();
        shown = edit->text();
        beeps = f.ui.beeps;
        message = control<QLabel>(form, QStringLiteral("message"))->text();
        press(form, "saveButton");
    });
    const bool saved = newRosterForm(f.parts());
    QVERIFY(*ran);

    QCOMPARE(shown, QStringLiteral("Fall"));
    QCOMPARE(beeps, 1);
    QCOMPARE(message, QStringLiteral("Line breaks, tabs and control characters cannot be stored"));
    QVERIFY(saved);
    QCOMPARE(name == QLatin1String("rosterNameEdit") ? f.g.record.rosterName.get()
                                                     : f.g.record.cell(1, 1).get(),
             QStringLiteral("Fall"));
}

void TestRosterForm::leavingWithoutSave_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("field");  // where the coach types
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("backspaces");  // then takes this many characters back
    QTest::addColumn<int>("answer");      // to the discard question, 0 = none scripted
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closes");

    const QString name = QStringLiteral("rosterNameEdit");
    const QString cell = QStringLiteral("cell11");
    const int yes = SystemUi::Yes;
    const int no = SystemUi::No;
    QTest::newRow("Cancel button asks nothing")
        << QStringLiteral("cancel") << name << QStringLiteral("Cup") << 0 << 0 << false << true;
    QTest::newRow("close box, Yes") << QStringLiteral("close") << name << QStringLiteral("Cup") << 0 << yes
                                    << true << true;
    QTest::newRow("close box, No") << QStringLiteral("close") << name << QStringLiteral("Cup") << 0 << no
                                   << true << false;
    QTest::newRow("Escape, Yes") << QStringLiteral("escape") << name << QStringLiteral("Cup") << 0 << yes
                                 << true << true;
    QTest::newRow("Escape, No") << QStringLiteral("escape") << name << QStringLiteral("Cup") << 0 << no
                                << true << false;
    QTest::newRow("Escape, default answer keeps the form")
        << QStringLiteral("escape") << name << QStringLiteral("Cup") << 0 << 0 << true << false;
    QTest::newRow("Escape in a changed cell, No")
        << QStringLiteral("escape") << cell << QStringLiteral("Cara") << 0 << no << true << false;
    QTest::newRow("close box, changed cell, Yes")
        << QStringLiteral("close") << cell << QStringLiteral("Cara") << 0 << yes << true << true;
    QTest::newRow("Escape unchanged")
        << QStringLiteral("escape") << name << QStringLiteral("") << 0 << 0 << false << true;
    QTest::newRow("close box unchanged")
        << QStringLiteral("close") << cell << QStringLiteral("") << 0 << 0 << false << true;
    QTest::newRow("typed and taken back is unchanged")
        << QStringLiteral("escape") << name << QStringLiteral("Cup") << 3 << 0 << false << true;
    QTest::newRow("a cell typed and taken back")
        << QStringLiteral("close") << cell << QStringLiteral("Cara") << 4 << 0 << false << true;
}

void TestRosterForm::leavingWithoutSave()
{
    QFETCH(QString, how);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, backspaces);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, closes);

    // An edited roster: "changed" is measured against what the form showed, not a blank form.
    Fixture f;
    f.g.record.rosterName.set(QStringLiteral("Varsity"));
    f.g.record.cell(1, 1).set(QStringLiteral("Ana"));
    if (answer != 0)
        f.ui.answers.push_back(answer);
    bool closed = false;
    QString focusBefore;
    QString focusAfter;
    QString shown;
    const auto ran = whileModal([&](QWidget *form) {
        QLineEdit *edit = editOf(form, field);
        QVERIFY(edit);
        edit->end(false);
        typeInto(form, field, typed);
        for (int i = 0; i < backspaces; ++i)
            QTest::keyClick(edit, Qt::Key_Backspace);
        focusBefore = form->focusWidget() ? form->focusWidget()->objectName() : QString();
        if (how == QLatin1String("cancel"))
            press(form, "cancelButton");
        else if (how == QLatin1String("close"))
            form->close();
        else
            QTest::keyClick(edit, Qt::Key_Escape);
        closed = !form->isVisible();
        focusAfter = form->focusWidget() ? form->focusWidget()->objectName() : QString();
        shown = edit->text();
    });
    const bool saved = editRosterForm(f.parts());
    QVERIFY(*ran);
    QCOMPARE(closed, closes);
    QCOMPARE(f.ui.messages.size(), std::size_t(asked ? 1 : 0));
    if (asked) {
        const ScriptedSystemUi::Message &m = f.ui.messages.front();
        QCOMPARE(m.text, QStringLiteral("Discard the changes to this roster?"));
        QCOMPARE(m.caption, QStringLiteral("Edit Game Roster"));
        QCOMPARE(m.icon, SystemUi::Icon::Question);
        QCOMPARE(m.buttons, SystemUi::Yes | SystemUi::No);
        QCOMPARE(m.defaultButton, int(SystemUi::No));
    }
    const QString original = field == QLatin1String("rosterNameEdit") ? QStringLiteral("Varsity")
                                                                      : QStringLiteral("Ana");
    const QString expected = original + typed.left(typed.size() - backspaces);
    if (!closes) {
        // Kept as it was: the typed text still shown, the focus where it was.
        QCOMPARE(shown, expected);
        QCOMPARE(focusAfter, focusBefore);
    }
    // Left without Save however it was left; the buffer holds what was typed.
    QVERIFY(!saved);
    QCOMPARE(field == QLatin1String("rosterNameEdit") ? f.g.record.rosterName.get()
                                                      : f.g.record.cell(1, 1).get(),
             expected);
}

void TestRosterForm::namesOfAFormLeftUnsavedGo_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("players");  // the player list once the form is gone
    QTest::addColumn<QStringList>("opponents");

    const QStringList before = {QStringLiteral("Ana")};
    const QStringList owls = {QStringLiteral("Owls")};
    QTest::newRow("Cancel") << QStringLiteral("cancel") << before << owls;
    QTest::newRow("Escape, discarded") << QStringLiteral("escape") << before << owls;
    QTest::newRow("close box, discarded") << QStringLiteral("close") << before << owls;
    QTest::newRow("Save keeps what the roster holds")
        << QStringLiteral("save")
        << QStringList{QStringLiteral("Ana"), QStringLiteral("Olivia"), QStringLiteral("Zed")}
        << QStringList{QStringLiteral("Hawks"), QStringLiteral("Owls")};
}

// Names merged while the form was open leave the player list and the past opponents with a
// form that was not saved; after Save, only a slip the coach mended goes. The roster being
// edited was saved before: its names stay.
void TestRosterForm::namesOfAFormLeftUnsavedGo()
{
    QFETCH(QString, how);
    QFETCH(QStringList, players);
    QFETCH(QStringList, opponents);

    Fixture f;
    f.g.record.cell(1, 1).set(QStringLiteral("Ana"));
    f.g.record.opponent.set(QStringLiteral("Owls"));
    mergePlayerNames(f.notices, f.g.error, f.g.playerNames, f.g.record);
    mergeOpponent(f.notices, f.g.error, f.opponents, f.g.record);
    if (how != QLatin1String("save") && how != QLatin1String("cancel"))
        f.ui.answers.push_back(SystemUi::Yes);
    QStringList whileOpen;
    QStringList opponentsWhileOpen;
    const auto ran = whileModal([&](QWidget *form) {
        // The merges follow the focus, which moves within the active window only.
        QVERIFY(QTest::qWaitForWindowActive(form));
        const auto typeAt = [form](const char *name, const QString &text) {
            control<QWidget>(form, QString::fromLatin1(name))->setFocus(Qt::TabFocusReason);
            editOf(form, QString::fromLatin1(name))->selectAll();
            typeInto(form, QString::fromLatin1(name), text);
        };
        typeAt("cell21", QStringLiteral("Olvia"));
        typeAt("cell31", QStringLiteral("Zed"));
        typeAt("opponentEdit", QStringLiteral("Hawks"));
        typeAt("cell21", QStringLiteral("Olivia"));
        control<QWidget>(form, QStringLiteral("cell11"))->setFocus(Qt::TabFocusReason);
        whileOpen = playerNames(f.g);
        for (qsizetype i = 0; i < f.opponents.size(); ++i)
            opponentsWhileOpen << f.opponents.name(i);
        if (how == QLatin1String("cancel"))
            press(form, "cancelButton");
        else if (how == QLatin1String("save"))
            press(form, "saveButton");
        else if (how == QLatin1String("close"))
            form->close();
        else
            QTest::keyClick(editOf(form, QStringLiteral("cell11")), Qt::Key_Escape);
    });
    const bool saved = editRosterForm(f.parts());
    QVERIFY(*ran);
    // Every name was offered as soon as the focus moved on.
    QCOMPARE(whileOpen, (QStringList{QStringLiteral("Ana"), QStringLiteral("Olivia"), QStringLiteral("Olvia"),
                                     QStringLiteral("Zed")}));
    QCOMPARE(opponentsWhileOpen, (QStringList{QStringLiteral("Hawks"), QStringLiteral("Owls")}));
    QCOMPARE(int(saved), how == QLatin1String("save") ? 1 : 0);
    QCOMPARE(playerNames(f.g), players);
    QCOMPARE(f.players.rowCount(), players.size());
    QStringList opponentsAfter;
    for (qsizetype i = 0; i < f.opponents.size(); ++i)
        opponentsAfter << f.opponents.name(i);
    QCOMPARE(opponentsAfter, opponents);
}

void TestRosterForm::entriesShowTheirDescenders()
{
    // Every entry and cell shows a text with descenders whole: it puts as many pixels on the
    // screen as in a control of three times the height, where nothing can be cut off.
    Fixture f;
    QStringList clipped;
    int checked = 0;
    const auto ran = whileModal([&](QWidget *form) {
        if (QWidget *w = form->focusWidget())
            w->clearFocus();  // no blinking cursor in the pictures
        for (QLineEdit *edit : form->findChildren<QLineEdit *>()) {
            auto *combo = qobject_cast<QComboBox *>(edit->parentWidget());
            QWidget *control = combo ? static_cast<QWidget *>(combo) : edit;
            const QSize placed = control->size();
            const int ink = inkOf(control, edit, QStringLiteral("Varsity gjpqy"));
            control->resize(placed.width(), placed.height() * 3);
            const int whole = inkOf(control, edit, QStringLiteral("Varsity gjpqy"));
            control->resize(placed);
            ++checked;
            if (whole == 0 || ink < whole)
                clipped << QStringLiteral("%1 %2 of %3").arg(control->objectName()).arg(ink).arg(whole);
        }
    });
    newRosterForm(f.parts());
    QVERIFY(*ran);
    QCOMPARE(checked, 75);  // 10 entries, 65 cells
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral(", "))));
}

void TestRosterForm::hintUnderItsControl_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("save");  // the hint comes from Save (the date), else from typing

    QTest::newRow("date refused by Save") << QStringLiteral("dateEdit") << QStringLiteral("2/30/24") << true;
    QTest::newRow("roster name") << QStringLiteral("rosterNameEdit") << QString::fromUtf8("ő") << false;
    QTest::newRow("win/loss") << QStringLiteral("winLossEdit") << QString::fromUtf8("☃") << false;
    QTest::newRow("cell of game 1") << QStringLiteral("cell41") << QString::fromUtf8("ő") << false;
    QTest::newRow("cell of game 5, at the window's edge")
        << QStringLiteral("cell35") << QString::fromUtf8("ő") << false;
    QTest::newRow("captain's cell") << QStringLiteral("cell143") << QString::fromUtf8("ő") << false;
    QTest::newRow("game score of game 5") << QStringLiteral("gameScore5") << QString::fromUtf8("☃") << false;
}

void TestRosterForm::hintUnderItsControl()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(bool, save);

    Fixture f;
    QRect field;
    QRect hint;
    QRect window;
    QString text;
    bool shown = false;
    const auto ran = whileModal([&](QWidget *form) {
        auto *message = control<QLabel>(form, QStringLiteral("message"));
        QVERIFY(message);
        typeInto(form, name, typed);
        if (save)
            press(form, "saveButton");
        field = control<QWidget>(form, name)->geometry();
        hint = message->geometry();
        window = form->rect();
        text = message->text();
        shown = message->isVisible();
    });
    newRosterForm(f.parts());
    QVERIFY(*ran);

    QVERIFY(!text.isEmpty());
    QVERIFY(shown);
    // Right under the control, starting where it starts unless the window ends first, whole.
    QVERIFY2(
        hint.top() > field.bottom() && hint.top() <= field.bottom() + 3,
        qPrintable(QStringLiteral("hint at y %1, control ends at %2").arg(hint.top()).arg(field.bottom())));
    QVERIFY2(hint.left() == field.left()
                 || (hint.left() < field.left() && hint.right() >= window.right() - 12),
             qPrintable(QStringLiteral("hint at x %1, control at %2").arg(hint.left()).arg(field.left())));
    QVERIFY(hint.right() > field.left());
    QVERIFY(window.contains(hint));
}

void TestRosterForm::saveKeys_data()
{
    QTest::addColumn<QString>("from");  // the control that has the focus
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("listOpen");  // the cell's completion list is up

    const int ctrl = Qt::ControlModifier;
    QTest::newRow("Ctrl+S in a cell") << QStringLiteral("cell23") << int(Qt::Key_S) << ctrl << false;
    QTest::newRow("Ctrl+Enter in a cell") << QStringLiteral("cell23") << int(Qt::Key_Return) << ctrl << false;
    QTest::newRow("Ctrl+keypad Enter in a cell")
        << QStringLiteral("cell23") << int(Qt::Key_Enter) << (ctrl | int(Qt::KeypadModifier)) << false;
    QTest::newRow("Ctrl+S in the roster name")
        << QStringLiteral("rosterNameEdit") << int(Qt::Key_S) << ctrl << false;
    QTest::newRow("Ctrl+Enter in a game score")
        << QStringLiteral("gameScore3") << int(Qt::Key_Return) << ctrl << false;
    QTest::newRow("Ctrl+S over the completion list")
        << QStringLiteral("cell23") << int(Qt::Key_S) << ctrl << true;
    QTest::newRow("Ctrl+Enter over the completion list")
        << QStringLiteral("cell23") << int(Qt::Key_Return) << ctrl << true;
}

// The keys save as the Save button does: what was typed last is stored and merged, the form
// closes, and the button keeps its caption.
void TestRosterForm::saveKeys()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, listOpen);

    Fixture f;
    f.g.playerNames.buffer.set(QStringLiteral("Nora Lee"));
    addQueuedPlayer(f.notices, f.g.error, f.g.playerNames);
    const QString typed = listOpen ? QStringLiteral("No") : QStringLiteral("Kai");
    bool popupUp = false;
    bool closed = false;
    QString caption;
    const auto ran = whileModal([&](QWidget *form) {
        QVERIFY(QTest::qWaitForWindowActive(form));
        caption = control<QAbstractButton>(form, QStringLiteral("saveButton"))->text();
        control<QWidget>(form, from)->setFocus(Qt::TabFocusReason);
        typeInto(form, from, typed);
        QWidget *target = QApplication::focusWidget();
        if (listOpen) {
            QAbstractItemView *popup = control<QComboBox>(form, from)->completer()->popup();
            QTRY_VERIFY(popup->isVisible());
            popupUp = true;
            target = popup;
        }
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        closed = !form->isVisible();
    });
    const bool saved = newRosterForm(f.parts());
    QVERIFY(*ran);
    QCOMPARE(popupUp, listOpen);
    QVERIFY(closed);
    QCOMPARE(caption, QStringLiteral("Save"));
    QVERIFY(saved);
    QCOMPARE(storedIn(f.g.record, from), typed);
    if (from.startsWith(QLatin1String("cell")))
        QVERIFY(f.g.playerNames.find(typed.toLatin1()) >= 0);
    QVERIFY(!QApplication::activePopupWidget());
}

void TestRosterForm::helpOpensTheFormsTopic()
{
    Fixture f;
    bool openAfterHelp = false;
    const auto ran = whileModal([&](QWidget *form) {
        press(form, "helpButton");
        openAfterHelp = form->isVisible();
        press(form, "cancelButton");
    });
    const bool saved = editRosterForm(f.parts());
    QVERIFY(*ran);
    QVERIFY(openAfterHelp);
    QCOMPARE(f.ui.helpTopics, QStringList{QStringLiteral("~quiladd")});
    QVERIFY(!saved);
}

void TestRosterForm::wheelLeavesCellsTheCoachIsNotIn()
{
    Fixture f;
    for (const char *n : {"Anna", "Beth", "Cara"}) {
        f.g.playerNames.buffer.set(QString::fromLatin1(n));
        addQueuedPlayer(f.notices, f.g.error, f.g.playerNames);
    }
    f.g.record.cell(1, 1).set(QStringLiteral("Beth"));
    QString shown11;
    QString shown21;
    QString focus;
    int listedAt = -2;
    const auto ran = whileModal([&](QWidget *form) {
        // A listed name is the cell's entry in its list: the list opens there.
        listedAt = control<QComboBox>(form, QStringLiteral("cell11"))->currentIndex();
        // The wheel turned over two cells the focus is not in, one blank, one with a name.
        for (const char *name : {"cell11", "cell21"}) {
            auto *cell = control<QComboBox>(form, QString::fromLatin1(name));
            QVERIFY(cell);
            const QPointF at(cell->width() / 2.0, cell->height() / 2.0);
            for (const int delta : {-120, -120}) {
                QWheelEvent wheel(at, cell->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(cell, &wheel);
            }
        }
        shown11 = control<QComboBox>(form, QStringLiteral("cell11"))->currentText();
        shown21 = control<QComboBox>(form, QStringLiteral("cell21"))->currentText();
        focus = form->focusWidget() ? form->focusWidget()->objectName() : QString();
        press(form, "saveButton");
    });
    editRosterForm(f.parts());
    QVERIFY(*ran);
    QCOMPARE(listedAt, 1);
    QCOMPARE(shown11, QStringLiteral("Beth"));
    QCOMPARE(shown21, QString());
    QCOMPARE(focus, QStringLiteral("rosterNameEdit"));
    QCOMPARE(f.g.record.cell(1, 1).get(), QStringLiteral("Beth"));
    QVERIFY(f.g.record.cell(2, 1).isBlank());
}

// What a screen reader speaks, read through Qt's accessibility interface: each header entry
// by its prompt, each grid cell and game score by its place, whatever it holds.
void TestRosterForm::screenReaderNames()
{
    Fixture f;
    f.g.record.rosterName.set(QStringLiteral("Varsity"));
    f.g.record.cell(1, 1).set(QStringLiteral("Anna"));
    f.g.record.cell(14, 3).set(QStringLiteral("Beth"));
    f.g.record.gameScore(5).set(QStringLiteral("25-20"));
    const std::pair<const char *, const char *> expected[] = {
        {"rosterNameEdit", "Roster Name"}, {"opponentEdit", "Opponent"},    {"dateEdit", "Date"},
        {"matchScoreEdit", "Score"},       {"winLossEdit", "Win/Loss"},     {"cell11", "Libero, game 1"},
        {"cell143", "Captain, game 3"},    {"cell102", "Bench 1, game 2"},  {"cell125", "Bench 3, game 5"},
        {"cell94", "Middle/B, game 4"},    {"gameScore5", "Score, game 5"}, {"saveButton", "Save"},
        {"cancelButton", "Cancel"},        {"helpButton", "Help"},
    };
    QHash<QString, QString> names;
    QHash<QString, QString> values;
    QHash<QString, QAccessible::Role> roles;
    QStringList unnamed;
    QSet<QString> cellNames;
    int cells = 0;
    const auto ran = whileModal([&](QWidget *form) {
        auto spoken = [](QObject *o, QAccessible::Text t) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(o);
            return iface ? iface->text(t) : QStringLiteral("(no interface)");
        };
        for (const auto &[object, name] : expected) {
            QWidget *w = control<QWidget>(form, QString::fromLatin1(object));
            QVERIFY(w);
            names.insert(QString::fromLatin1(object), spoken(w, QAccessible::Name));
            values.insert(QString::fromLatin1(object), spoken(w, QAccessible::Value));
            roles.insert(QString::fromLatin1(object), QAccessible::queryAccessibleInterface(w)->role());
        }
        // Every control the focus can reach has a name; the cells' names tell them all apart.
        for (QWidget *w : form->findChildren<QWidget *>()) {
            if (w->focusPolicy() == Qt::NoFocus || !w->isVisible() || w->focusProxy())
                continue;
            const QString name = spoken(w, QAccessible::Name);
            if (name.isEmpty())
                unnamed << w->objectName() + QLatin1Char('/')
                               + QString::fromLatin1(w->metaObject()->className());
            if (qobject_cast<QComboBox *>(w)) {
                ++cells;
                cellNames.insert(name);
            }
        }
        press(form, "cancelButton");
    });
    editRosterForm(f.parts());
    QVERIFY(*ran);
    for (const auto &[object, name] : expected)
        QCOMPARE(names.value(QString::fromLatin1(object)), QString::fromLatin1(name));
    // The text is the value, not the name.
    QCOMPARE(values.value(QStringLiteral("rosterNameEdit")), QStringLiteral("Varsity"));
    QCOMPARE(values.value(QStringLiteral("cell11")), QStringLiteral("Anna"));
    QCOMPARE(values.value(QStringLiteral("cell143")), QStringLiteral("Beth"));
    QCOMPARE(values.value(QStringLiteral("gameScore5")), QStringLiteral("25-20"));
    QCOMPARE(roles.value(QStringLiteral("cell11")), QAccessible::ComboBox);
    QCOMPARE(roles.value(QStringLiteral("rosterNameEdit")), QAccessible::EditableText);
    QCOMPARE(unnamed, QStringList());
    QCOMPARE(cells, 65);
    QCOMPARE(cellNames.size(), 65);
}

QTEST_MAIN(TestRosterForm)
#include "tst_rosterform.moc"
