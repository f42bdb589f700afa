// File > Import Players in the running program: the preview of a list whose header the
// program cannot read alone, the columns chosen in it, and the team roster written on OK only.
#include "support_app.h"

#include "core/ErrorState.h"
#include "teamdata/TeamFile.h"
#include "teamdata/TeamRoster.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>

using namespace tvm;
using namespace tvm::test;

namespace {

// The team roster as the file holds it, read beside the program (which keeps the file open).
TeamRoster storedRoster(const QString &path)
{
    // The file is given the error and the buffer by reference, so both are declared ahead of it
    // and outlive it: locals are destroyed in reverse order.
    ErrorState error;
    auto buffer = std::make_unique<RosterRecord>();
    TeamFile file(error, *buffer);
    file.setName(path);
    TeamRoster players;
    // A failed open or read still yields an entry, named "not read: " and the error text. An
    // unreadable file can therefore never pass for an empty roster where a test asks for empty().
    if (!file.open(OpenMode::ReadOnly | OpenMode::DenyNone) || !readTeamRoster(file, players))
        players.push_back(TeamPlayer{QStringLiteral("not read: ") + error.text, {}, {}, {}, {}, false});
    file.close();
    return players;
}

// True when the file opened and took all the bytes. Without the Text flag the line ends go out as
// given, and the QFile closes on return, before the program is asked to read the list.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A club list whose headers are German: only "Nr" is a word the import knows.
const QByteArray kClubList("Nr;Vorname;Nachname;Klasse\n"
                           "12;Jos\xC3\xA9;N\xC3\xBA\xC3\xB1"
                           "ez;11\n"
                           "7;Ane\xC5\xBEka;Dvo\xC5\x99\xC3\xA1k;10\n"
                           "7;Bea;Stone;9\n");

// Joins the first five cells of each row with "|", so that one comparison covers the table and a
// failure shows the row that differs. Each of these cells must hold an item, as its text is read
// without a null check.
QStringList previewRows(QTableWidget *table)
{
    QStringList rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 5; ++c)
            cells << table->item(r, c)->text();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

}  // namespace

// Each test builds its own Session, writes the team file and the list before start(), queues the
// list as the file dialog's answer and then triggers the import. The outcome is judged from the
// preview, the messages and the file on disk.
class TestImportPlayers final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void columnsChosenThenOk();
    void cancelWritesNothing();
    void unreadableListIsTold();
};

void TestImportPlayers::columnsChosenThenOk()
{
    Session s;
    const QString team = s.path(QStringLiteral("team1.tvm"));
    QVERIFY(writeStampedTeamFile(team, twoRosters()));
    const QString list = s.path(QStringLiteral("club.csv"));
    QVERIFY(writeFile(list, kClubList));
    s.start();
    s.ui.fileAnswers = {list};
    // A failed QVERIFY in the handler leaves the handler alone, not the test function. The flag is
    // set after the last check, so the checks on the stored roster are not reached when the
    // handler broke off early.
    bool looked = false;
    s.modals.expect(QStringLiteral("Import Players"), [&](QWidget *dialog) {
        auto *summary = dialog->findChild<QLabel *>(QStringLiteral("importSummary"));
        auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("okButton"));
        auto *table = dialog->findChild<QTableWidget *>(QStringLiteral("importPreview"));
        auto *first = dialog->findChild<QComboBox *>(QStringLiteral("firstNameColumn"));
        auto *last = dialog->findChild<QComboBox *>(QStringLiteral("lastNameColumn"));
        auto *number = dialog->findChild<QComboBox *>(QStringLiteral("numberColumn"));
        QVERIFY(summary && ok && table && first && last && number);
        // No header names the players: nothing to take until the coach says where they are.
        QCOMPARE(number->currentText(), QStringLiteral("Nr"));
        QCOMPARE(summary->text(), QStringLiteral("Choose the column of names, or of first and last names."));
        QVERIFY(!ok->isEnabled());
        QCOMPARE(table->rowCount(), 0);
        // findText gives -1 for a header that is not offered, which would clear the choice; the
        // comparison of the preview rows then fails.
        first->setCurrentIndex(first->findText(QStringLiteral("Vorname")));
        last->setCurrentIndex(last->findText(QStringLiteral("Nachname")));
        QCOMPARE(previewRows(table), (QStringList{QStringLiteral("2|Add|12|José Núñez|José Núñez"),
                                                  QStringLiteral("3|Add|7|Anežka Dvořák|Anezka Dvorak"),
                                                  QStringLiteral("4|Skip|7|Bea Stone|")}));
        QCOMPARE(table->item(2, 7)->text(), QStringLiteral("number 7 is worn by Anežka Dvořák"));
        QCOMPARE(summary->text(), QStringLiteral("2 to add, 0 to change, 1 to skip."));
        QVERIFY(ok->isEnabled());
        // Nothing is written while the preview is up.
        QVERIFY(storedRoster(team).empty());
        looked = true;
        clickButton(dialog, QStringLiteral("okButton"));
    });
    s.trigger("fileImportPlayers");
    QTRY_VERIFY(s.modals.done());
    QVERIFY(looked);
    QCOMPARE(s.ui.fileDialogs.size(), std::size_t(1));
    QCOMPARE(s.ui.fileDialogs.front().filter,
             QStringLiteral("Lists of players|*.csv;*.xlsx|CSV|*.csv|Excel workbook|*.xlsx|All files|*"));
    // Two of the three lines are stored, the skipped one left out. The size is compared first
    // because the entries are then indexed. No column was chosen for Klasse, and its 11 appears in
    // none of the first player's fields.
    const TeamRoster stored = storedRoster(team);
    QCOMPARE(stored.size(), std::size_t(2));
    QCOMPARE(stored[0], (TeamPlayer{QStringLiteral("José Núñez"), QStringLiteral("José Núñez"),
                                    QStringLiteral("12"), QString(), QString(), true}));
    QCOMPARE(stored[1].gridName, QStringLiteral("Anezka Dvorak"));
    QCOMPARE(stored[1].fullName, QStringLiteral("Anežka Dvořák"));
    QVERIFY(s.ui.messages.empty());
}

// The list is one the import understands unaided, so there is something to add, and Cancel is what
// keeps it out of the file.
void TestImportPlayers::cancelWritesNothing()
{
    Session s;
    const QString team = s.path(QStringLiteral("team1.tvm"));
    QVERIFY(writeStampedTeamFile(team, twoRosters()));
    const QString list = s.path(QStringLiteral("school.csv"));
    QVERIFY(writeFile(list, "Name,Grade\nAnn,10\nCara,9\n"));
    s.start();
    // Read after the start, so that nothing the program does to the file while opening it counts
    // as a change made by the import.
    const QByteArray before = fileBytes(team);
    s.ui.fileAnswers = {list};
    s.modals.expect(QStringLiteral("Import Players"), [](QWidget *dialog) {
        auto *summary = dialog->findChild<QLabel *>(QStringLiteral("importSummary"));
        QVERIFY(summary);
        // Ann is named in a roster, Cara is not: both new to the team roster.
        QCOMPARE(summary->text(), QStringLiteral("2 to add, 0 to change, 0 to skip."));
        clickButton(dialog, QStringLiteral("cancelButton"));
    });
    s.trigger("fileImportPlayers");
    QTRY_VERIFY(s.modals.done());
    QCOMPARE(fileBytes(team), before);
    QVERIFY(s.ui.messages.empty());
}

void TestImportPlayers::unreadableListIsTold()
{
    Session s;
    const QString team = s.path(QStringLiteral("team1.tvm"));
    QVERIFY(writeStampedTeamFile(team, twoRosters()));
    const QString list = s.path(QStringLiteral("legacy.csv"));
    QVERIFY(writeFile(list, "Name\nJos\xE9 N\xFA\xF1"
                            "ez\n"));  // Windows-1252
    s.start();
    const QByteArray before = fileBytes(team);
    s.ui.fileAnswers = {list};
    s.trigger("fileImportPlayers");
    // No preview is expected here: the refusal comes as a single message, and the team file must
    // keep its bytes.
    QTRY_COMPARE(s.ui.messages.size(), std::size_t(1));
    QCOMPARE(s.ui.messages.front().caption, QStringLiteral("Import Players"));
    QCOMPARE(
        s.ui.messages.front().text,
        QStringLiteral("The list could not be read: legacy.csv: line 2 is not UTF-8 text (a list saved in "
                       "another encoding); save it as CSV in UTF-8."));
    QCOMPARE(fileBytes(team), before);
}

TVM_GUI_TEST_MAIN(TestImportPlayers, 1600, 1000)
#include "tst_importplayers.moc"
