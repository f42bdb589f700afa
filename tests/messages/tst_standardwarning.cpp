/*
 * Pins down what showWarning shows and returns for each message number: caption, text, icon,
 * buttons, default button, result and any halt. Most tests build a Shown, which makes the call
 * against a ScriptedSystemUi with at most one queued answer and keeps the outcome for the
 * comparisons that follow. Rows come from the _data functions; inputs are read with QFETCH, and
 * expected values mostly by QTEST straight from the named column. The catalogue covers each number
 * once, while the later tests vary the error, the inserted texts or the answer for messages whose
 * wording or result depends on them.
 */
#include "core/ErrorState.h"
#include "messages/StandardWarning.h"
#include "support/ScriptedSystemUi.h"

#include <QTest>

using namespace tvm;
using Icon = SystemUi::Icon;

// Lets an Icon travel in a QVariant, which the "icon" column and QTEST need. The macro has to
// stand outside any namespace, hence the full name.
Q_DECLARE_METATYPE(tvm::SystemUi::Icon)

namespace {

// Held as int so that single buttons, combinations such as Yes | No and the returned result share
// the type of the int columns; QCOMPARE wants the same type on both sides.
constexpr int Ok = SystemUi::Ok;
constexpr int Yes = SystemUi::Yes;
constexpr int No = SystemUi::No;
constexpr int Retry = SystemUi::Retry;
constexpr int Cancel = SystemUi::Cancel;
// Means that no answer is queued; the expected results then equal the default button wherever the
// message returns its answer. It can't be 0, because 0 is itself an answer that invalidKeyAnswers
// queues.
constexpr int DefaultAnswer = -1;

// The driver texts may be left out; they matter only to rows with code 90, where they take the
// place of text and code.
ErrorState errorOf(int code, const QString &text, const QString &driverText = QString(),
                   const QString &driverCode = QString())
{
    ErrorState e;
    e.code = code;
    e.text = text;
    e.driverText = driverText;
    e.driverCode = driverCode;
    return e;
}

// One call of the catalogue with a scripted answer; records what was shown and any halt.
struct Shown
{
    // Kept after the call so that a test can look at every message and halt, not just the first
    // box.
    ScriptedSystemUi ui;
    // Stays -1 when a halt is thrown, since the assignment never happens. Compare it only where no
    // halt is expected.
    int result = -1;
    // Text carried by the exception. The scripted UI keeps its own list of halts, and catalogue
    // checks the two against each other.
    QString halt;
    bool halted = false;

    // The whole call happens during construction, so a Shown can be const and is ready to be
    // compared at once.
    Shown(const ErrorState &error, int id, const QString &t1, const QString &t2, int answer = DefaultAnswer)
    {
        // The answer must be queued before the call, as showWarning asks for it while it runs.
        if (answer != DefaultAnswer)
            ui.answers.push_back(answer);
        // Only HaltRequested is an expected outcome. Any other exception passes through and fails
        // the test.
        try {
            result = showWarning(ui, error, id, t1, t2);
        } catch (const HaltRequested &h) {
            halted = true;
            halt = h.text;
        }
    }
    // Needs at least one message shown; at() checks the index. Tests that care about the number of
    // boxes compare messages.size() before they use this.
    const ScriptedSystemUi::Message &box() const { return ui.messages.at(0); }
};

}  // namespace

// Qt Test runs each private slot, and a slot ending in _data supplies the rows for the slot of the
// same name without the ending. Rename such a pair together, or QFETCH finds no data.
class TestStandardWarning final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void catalogue_data();
    void catalogue();
    void errorDescription_data();
    void errorDescription();
    void updateErrorDependsOnCode_data();
    void updateErrorDependsOnCode();
    void fileEndDirection_data();
    void fileEndDirection();
    void processKind_data();
    void processKind();
    void insertedTextsLoseOnlyTrailingBlanks();
    void shorterEntryPoints();
    void numbersOutsideCatalogueShowNothing_data();
    void numbersOutsideCatalogueShowNothing();
    void invalidKeyAnswers_data();
    void invalidKeyAnswers();
};

// Every message with the same inserted texts and pending error:
// T1 "team1.tvm  " (trailing blanks dropped), T2 "Scores ", error 33 "Record Not Available  ".
void TestStandardWarning::catalogue_data()
{
    // The order and types here must match the chain of << in the row helper below, and the names
    // must match the strings used by QFETCH and QTEST in catalogue().
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("t1");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Icon>("icon");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("halt");

    const QString file = QStringLiteral("team1.tvm  ");
    const Icon excl = Icon::Exclamation;
    const Icon quest = Icon::Question;
    // Names each row after its message number, so a failure points at the message. An empty halt
    // means that the call is expected to return; with a halt text, the result column is not
    // compared and is just filled with 0.
    auto row = [&](int id, const QString &t1, int answer, const char *caption, const char *text, Icon icon,
                   int buttons, int def, int result, const char *halt) {
        QTest::addRow("%d", id) << id << t1 << answer << QString::fromUtf8(caption) << QString::fromUtf8(text)
                                << icon << buttons << def << result << QString::fromUtf8(halt);
    };

    row(1, file, DefaultAnswer, "Invalid File",
        "Error: (Record Not Available (33)) accessing team1.tvm.  Press OK to end this application.", excl,
        Ok, Ok, 0, "Invalid File!");
    // With no answer queued the default Yes comes back. The answers that lead elsewhere are in
    // invalidKeyAnswers.
    row(2, file, DefaultAnswer, "Invalid Key",
        "team1.tvm key file is invalid.  Do you want to rebuild the key?", quest, Yes | No, Yes, Yes, "");
    row(3, file, DefaultAnswer, "Key Rebuild Error",
        "Error: (Record Not Available (33)) repairing key for team1.tvm.  Press OK to end this application.",
        excl, Ok, Ok, 0, "Error Rebuilding Key!");
    row(4, file, DefaultAnswer, "File Creation Error",
        "Error: (Record Not Available (33)) creating team1.tvm.  Press OK to end this application.", excl, Ok,
        Ok, 0, "File Creation Error!");
    row(5, file, DefaultAnswer, "File Creation Error",
        "Error: (Record Not Available (33)) opening created file:team1.tvm.  Press OK to end this application.",
        excl, Ok, Ok, 0, "File Creation Error!");
    row(6, file, DefaultAnswer, "Procedure not defined", "The Procedure team1.tvm has not been defined.",
        excl, Ok, Ok, Ok, "");
    row(7, file, DefaultAnswer, "Record Read Error",
        "Unable to read keyed record.  Error: Record Not Available (33).  Insert Aborted", excl, Ok, Ok, Ok,
        "");
    row(8, file, DefaultAnswer, "Range Error", "The value of team1.tvm must be lower than Scores.", excl, Ok,
        Ok, Ok, "");
    row(9, file, DefaultAnswer, "Range Error", "The value of team1.tvm must be higher than Scores.", excl, Ok,
        Ok, Ok, "");
    row(10, file, DefaultAnswer, "Range Error", "The value of team1.tvm must be between Scores.", excl, Ok,
        Ok, Ok, "");
    row(11, file, DefaultAnswer, "Field Contents Error",
        "The value for team1.tvm must be found in the Scores file.", excl, Ok, Ok, Ok, "");
    row(12, file, DefaultAnswer, "Referential Integrity Update Error",
        "This record is referenced from the file team1.tvm.  Linking field(s) have been restricted from change "
        "and have been reset to original values.",
        excl, Ok, Ok, Ok, "");
    row(13, file, DefaultAnswer, "Referential Integrity Delete Error",
        "This record is referenced from the file team1.tvm.  This record cannot be deleted while these "
        "references exist.",
        excl, Ok, Ok, Ok, "");
    row(14, file, DefaultAnswer, "Record Insert Error",
        "An error was experienced during the update of record.  Error: Record Not Available (33).", excl, Ok,
        Ok, Ok, "");
    // Code 33 is neither 0 nor 89, so this row gets the wording with the error in it.
    // updateErrorDependsOnCode covers the other wording.
    row(15, file, DefaultAnswer, "Update Operation Error",
        "An error (Record Not Available (33)) was experienced when attempting to update a record from the file.  "
        "Probable Cause: team1.tvm.",
        excl, Ok, Ok, Ok, "");
    // The queued No differs from the default Cancel, which proves that the user's answer is
    // returned and not the default. Messages 18, 25, 27, 29, 33 and 37 are checked the same way.
    row(16, file, No, "Record Update Error",
        "An error was experienced changing this record.  Do you want to try to save again?", excl,
        Yes | No | Cancel, Cancel, No, "");
    row(17, file, DefaultAnswer, "Delete Operation Error",
        "An error (Record Not Available (33)) was experienced when attempting to delete a record from the file "
        "team1.tvm.",
        excl, Ok, Ok, Ok, "");
    row(18, file, Yes, "Record Update Error",
        "An error was experienced deleting this record.  Do you want to try to save again?", excl,
        Yes | No | Cancel, Cancel, Yes, "");
    row(19, file, DefaultAnswer, "Invalid Request",
        "This procedure was called to insert a record, however inserts are not allowed for this procedure.  "
        "Press OK to return to the calling procedure",
        excl, Ok, Ok, Ok, "");
    row(20, file, DefaultAnswer, "Invalid Request",
        "This procedure was called to change a record, however changes are not allowed for this procedure.  "
        "Press OK to return to the calling procedure",
        excl, Ok, Ok, Ok, "");
    row(21, file, DefaultAnswer, "Invalid Request",
        "This procedure was called to delete a record, however deletions are not allowed for this procedure.  "
        "Press OK to return to the calling procedure",
        excl, Ok, Ok, Ok, "");
    row(22, file, DefaultAnswer, "File Creation Not Allowed",
        "The File team1.tvmwas not found, and creation of the file is not allowed.  Press OK to end this "
        "application.",
        excl, Ok, Ok, 0, "File Creation Error!");
    row(23, file, DefaultAnswer, "Update Cancelled", "Are you sure you want to cancel?", quest, Yes | No, No,
        No, "");
    row(24, file, DefaultAnswer, "Duplicate Key Error",
        "Adding this record creates a duplicate entry for the key:team1.tvm", excl, Ok, Ok, Ok, "");
    row(25, file, Retry, "Auto Increment Error",
        "Attempts to automatically number this record have failed.  Error: Record Not Available (33).", excl,
        Retry | Cancel, Cancel, Retry, "");
    row(26, file, DefaultAnswer, "File Load Error",
        "team1.tvm File Load Error.  Error: Record Not Available (33).", excl, Ok, Ok, Ok, "");
    row(27, file, Ok, "Cancel Request", "Are you certain you want to stop loading team1.tvm?", quest,
        Ok | Cancel, Cancel, Ok, "");
    row(28, file, DefaultAnswer, "File Load Error",
        "team1.tvm File Load Error.  The file you've requested contains no text.", excl, Ok, Ok, Ok, "");
    // T1 is a direction for this message. A file name is not "Down", so the wording for the
    // beginning of the file appears; fileEndDirection tests both.
    row(29, file, No, "Beginning of File Error",
        "The beginning of the viewed file was encountered.  Do you want to start again from the end of the file?",
        quest, Yes | No, Yes, No, "");
    row(30, file, DefaultAnswer, "File Access Error",
        "File (team1.tvm) could not be opened.  Error: Record Not Available (33).", excl, Ok, Ok, Ok, "");
    // T1 only picks the wording and is not shown. Anything but "Put" gives the DELETE form, and
    // the file name comes from T2.
    row(31, file, DefaultAnswer, "Process DELETE Error",
        "An error was experienced when deleting a record from the Scores file.  Error: Record Not Available (33)",
        excl, Ok, Ok, Ok, "");
    // Without an answer the result is Cancel, so the deletion is not confirmed by default.
    row(32, file, DefaultAnswer, "Confirm Delete",
        "You've selected to delete the highlighted record.  Press OK to confirm deletion of this record.",
        quest, Ok | Cancel, Cancel, Cancel, "");
    row(33, file, Cancel, "Update Cancelled", "Do you want to save the changes to this record?", quest,
        Yes | No | Cancel, No, Cancel, "");
    // T1 goes in twice: in capitals inside the first sentence and as given, less its trailing
    // blanks, in the second. Like 35 and 36, this message offers Ok but returns 0, and it does so
    // without a halt.
    row(34, QStringLiteral("Logout  "), DefaultAnswer, "Transaction Framing Error",
        "Error: (Record Not Available (33)) attempting to frame the LOGOUT transaction on Scores.  Logout "
        "transaction cancelled.",
        excl, Ok, Ok, 0, "");
    row(35, file, DefaultAnswer, "Record Retrieval Error",
        "Error: (Record Not Available (33)) attempting to access a record from the team1.tvm file.  Returning to "
        "previous window.",
        excl, Ok, Ok, 0, "");
    row(36, file, DefaultAnswer, "View Open Error",
        "Error: (Record Not Available (33)) attempting to open the current VIEW. Filter and Range Limits ignored.",
        excl, Ok, Ok, 0, "");
    row(37, file, No, "Record Added",
        "This record has been added to the file. Do you want to add another record?", quest, Yes | No, Yes,
        No, "");
    row(38, file, DefaultAnswer, "Record Was Not Updated",
        "This record was changed by another station. Those changes will now be displayed. Use the Ditto Button "
        "or Ctrl+' to recall your changes.",
        excl, Ok, Ok, Ok, "");
}

// Runs each row with the same error and T2. The blanks after the error text must go before the
// code is added: "Record Not Available  " and 33 become "Record Not Available (33)".
void TestStandardWarning::catalogue()
{
    QFETCH(int, id);
    QFETCH(QString, t1);
    QFETCH(int, answer);
    QFETCH(QString, halt);

    const Shown s(errorOf(33, QStringLiteral("Record Not Available  ")), id, t1, QStringLiteral("Scores "),
                  answer);

    // Comes first because box() needs a message; a failing QCOMPARE leaves the function, so the
    // lines below are not reached without one.
    QCOMPARE(s.ui.messages.size(), size_t(1));
    QTEST(s.box().caption, "caption");
    QTEST(s.box().text, "text");
    QTEST(s.box().icon, "icon");
    QTEST(s.box().buttons, "buttons");
    QTEST(s.box().defaultButton, "defaultButton");
    QCOMPARE(s.halted, !halt.isEmpty());
    QCOMPARE(s.halt, halt);
    // The halt must have reached the UI exactly once and with the text the exception carries, or
    // not at all.
    QCOMPARE(s.ui.halts, halt.isEmpty() ? QStringList() : QStringList{halt});
    if (halt.isEmpty())
        QTEST(s.result, "result");
}

// The description inserted as E, seen through message 36 (which inserts nothing else).
void TestStandardWarning::errorDescription_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("driverText");
    QTest::addColumn<QString>("driverCode");
    QTest::addColumn<QString>("description");

    // An empty text still leaves the blank before the bracket, so the description is " (0)" and
    // not "(0)".
    QTest::newRow("no error pending") << 0 << QString() << QString() << QString() << QStringLiteral(" (0)");
    QTest::newRow("file not found") << 2 << QStringLiteral("File Not Found") << QString() << QString()
                                    << QStringLiteral("File Not Found (2)");
    // Both parts are replaced: "522" stands in the brackets instead of 90. Trailing blanks are
    // dropped from the driver's text and from its code.
    QTest::newRow("driver error replaces the standard text")
        << 90 << QStringLiteral("File System Error") << QStringLiteral("disk I/O error   ")
        << QStringLiteral("522  ") << QStringLiteral("disk I/O error (522)");
    QTest::newRow("leading blanks of the text stay") << 5 << QStringLiteral("  Access Denied") << QString()
                                                     << QString() << QStringLiteral("  Access Denied (5)");

    const QString longText = QString(160, QLatin1Char('x'));
    // 160 characters and " (47)" make 165; the first 150 are all x, so the code is lost.
    QTest::newRow("longer than 150 is cut")
        << 47 << longText << QString() << QString() << QString(150, QLatin1Char('x'));
    // 145 characters and the 5 of " (47)" make exactly 150, the longest description that loses
    // nothing.
    QTest::newRow("exactly 150 is kept whole")
        << 47 << QString(145, QLatin1Char('y')) << QString() << QString()
        << QString(145, QLatin1Char('y')) + QStringLiteral(" (47)");
    // 147 and 5 make 152, two too many, so "7)" is cut off and " (4" remains. The limit applies to
    // text and code together.
    QTest::newRow("the cut falls in the code")
        << 47 << QString(147, QLatin1Char('z')) << QString() << QString()
        << QString(147, QLatin1Char('z')) + QStringLiteral(" (4");
    // The cut at 150 leaves 148 letters and two blanks, which are then dropped. This holds only if
    // trimming also happens after the cut.
    QTest::newRow("blanks left at the cut are dropped")
        << 33 << QString(148, QLatin1Char('w')) + QStringLiteral("   more") << QString() << QString()
        << QString(148, QLatin1Char('w'));
    QTest::newRow("long driver text is cut too") << 90 << QString() << QString(200, QLatin1Char('d'))
                                                 << QStringLiteral("11") << QString(150, QLatin1Char('d'));
}

// Message 36 suits this because its text is fixed around the description, so the whole box text
// can be compared. T1 and T2 stay empty.
void TestStandardWarning::errorDescription()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(QString, driverText);
    QFETCH(QString, driverCode);
    QFETCH(QString, description);

    const Shown s(errorOf(code, text, driverText, driverCode), 36, QString(), QString());
    QCOMPARE(s.ui.messages.size(), size_t(1));
    QCOMPARE(s.box().text,
             QStringLiteral("Error: (") + description
                 + QStringLiteral(") attempting to open the current VIEW. Filter and Range Limits "
                                  "ignored."));
    QCOMPARE(s.result, 0);
}

void TestStandardWarning::updateErrorDependsOnCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    const QString changed = QStringLiteral("This record was changed by another station.");
    // Codes 0 and 89 both count as a change made by another station; no error description or T1
    // appears in that text.
    QTest::newRow("after success") << 0 << QString() << changed;
    QTest::newRow("error 89") << 89 << QStringLiteral("Record Changed By Another Station") << changed;
    // The test passes a driver text with this row too, yet the standard text must appear: the
    // driver's words are used for code 90, not whenever they are present.
    QTest::newRow("other error") << 5 << QStringLiteral("Access Denied")
                                 << QStringLiteral(
                                        "An error (Access Denied (5)) was experienced when attempting to "
                                        "update a record from the file.  Probable Cause: locked.");
    QTest::newRow("driver error")
        << 90 << QStringLiteral("File System Error")
        << QStringLiteral(
               "An error (database disk image is malformed (11)) was experienced when attempting to update a record "
               "from the file.  Probable Cause: locked.");
}

void TestStandardWarning::updateErrorDependsOnCode()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    // The same driver text and code go into every row on purpose, so that the error code alone
    // decides whether they are shown.
    const Shown s(
        errorOf(code, text, QStringLiteral("database disk image is malformed"), QStringLiteral("11")), 15,
        QStringLiteral("locked"), QString());
    QCOMPARE(s.box().caption, QStringLiteral("Update Operation Error"));
    QTEST(s.box().text, "expected");
}

void TestStandardWarning::fileEndDirection_data()
{
    QTest::addColumn<QString>("t1");
    QTest::addColumn<bool>("atEnd");
    // The match is exact once trailing blanks are gone: case counts and so does a leading blank.
    // Whatever fails to match, an empty text included, means the beginning of the file.
    QTest::newRow("Down") << QStringLiteral("Down") << true;
    QTest::newRow("Down with trailing blanks") << QStringLiteral("Down   ") << true;
    QTest::newRow("down in small letters") << QStringLiteral("down") << false;
    QTest::newRow("leading blank") << QStringLiteral(" Down") << false;
    QTest::newRow("Up") << QStringLiteral("Up") << false;
    QTest::newRow("no text") << QString() << false;
}

void TestStandardWarning::fileEndDirection()
{
    QFETCH(QString, t1);
    QFETCH(bool, atEnd);
    // An empty ErrorState will do, as neither wording of message 29 mentions an error.
    const Shown s(ErrorState{}, 29, t1, QString());
    if (atEnd) {
        QCOMPARE(s.box().caption, QStringLiteral("End of File Error"));
        QCOMPARE(s.box().text,
                 QStringLiteral("The end of the viewed file was encountered.  Do you want to start "
                                "again from the beginning?"));
    } else {
        QCOMPARE(s.box().caption, QStringLiteral("Beginning of File Error"));
        QCOMPARE(s.box().text,
                 QStringLiteral("The beginning of the viewed file was encountered.  Do you want to "
                                "start again from the end of the file?"));
    }
    // Both wordings default to Yes, and no answer is queued.
    QCOMPARE(s.result, Yes);
}

void TestStandardWarning::processKind_data()
{
    QTest::addColumn<QString>("t1");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    const QString put = QStringLiteral(
        "An error was experienced when making changes to the ORVANDE file.  Error: "
        "Access Denied (5)");
    const QString del = QStringLiteral(
        "An error was experienced when deleting a record from the ORVANDE file.  "
        "Error: Access Denied (5)");
    // Only "Put", with or without trailing blanks, selects the PUT form. "put", "PUT" and "Delete"
    // all take the other branch, so "Delete" is not a word the code has to recognise.
    QTest::newRow("Put") << QStringLiteral("Put") << QStringLiteral("Process PUT Error") << put;
    QTest::newRow("Put with trailing blanks")
        << QStringLiteral("Put   ") << QStringLiteral("Process PUT Error") << put;
    QTest::newRow("put in small letters")
        << QStringLiteral("put") << QStringLiteral("Process DELETE Error") << del;
    QTest::newRow("PUT in capitals") << QStringLiteral("PUT") << QStringLiteral("Process DELETE Error")
                                     << del;
    QTest::newRow("Delete") << QStringLiteral("Delete") << QStringLiteral("Process DELETE Error") << del;
}

void TestStandardWarning::processKind()
{
    QFETCH(QString, t1);
    const Shown s(errorOf(5, QStringLiteral("Access Denied")), 31, t1, QStringLiteral("ORVANDE"));
    QTEST(s.box().caption, "caption");
    QTEST(s.box().text, "text");
}

void TestStandardWarning::insertedTextsLoseOnlyTrailingBlanks()
{
    // "  Slope  " becomes "  Slope", which after the blank of the sentence gives three blanks in a
    // row. " 256 \t " loses just its last blank, because the tab stops the trimming.
    const Shown s(errorOf(2, QStringLiteral("File Not Found")), 8, QStringLiteral("  Slope  "),
                  QStringLiteral(" 256 \t "));
    // Only blanks count as trailing blanks: the tab and the blank before it stay.
    QCOMPARE(s.box().text, QStringLiteral("The value of   Slope must be lower than  256 \t."));

    // The leading blank of " Commit" survives in both places, in capitals and as given. With code
    // 0 and no text the description is " (0)", hence "( (0))".
    const Shown upper(ErrorState{}, 34, QStringLiteral(" Commit  "), QStringLiteral("ORVANDE  "));
    QCOMPARE(upper.box().text, QStringLiteral("Error: ( (0)) attempting to frame the  COMMIT transaction on "
                                              "ORVANDE.   Commit transaction cancelled."));
}

// Calls showWarning with T2, or both texts, left out. They are inserted as empty, which leaves
// "File ()" and the two blanks in "the  file".
void TestStandardWarning::shorterEntryPoints()
{
    const ErrorState notFound = errorOf(2, QStringLiteral("File Not Found"));
    {
        // Each block has its own UI, so messages[0] belongs to the call just made.
        ScriptedSystemUi ui;
        QCOMPARE(showWarning(ui, notFound, 30), Ok);
        QCOMPARE(ui.messages.size(), size_t(1));
        QCOMPARE(ui.messages[0].text,
                 QStringLiteral("File () could not be opened.  Error: File Not Found (2)."));
    }
    {
        ScriptedSystemUi ui;
        QCOMPARE(showWarning(ui, notFound, 31, QStringLiteral("Put")), Ok);
        QCOMPARE(ui.messages[0].caption, QStringLiteral("Process PUT Error"));
        QCOMPARE(ui.messages[0].text,
                 QStringLiteral("An error was experienced when making changes to the  file.  "
                                "Error: File Not Found (2)"));
    }
}

void TestStandardWarning::numbersOutsideCatalogueShowNothing_data()
{
    QTest::addColumn<int>("id");
    // 0 and 39 lie directly outside the range 1 to 38 and catch a bound that is off by one; -1 and
    // 1000 lie further out.
    QTest::newRow("0") << 0;
    QTest::newRow("39") << 39;
    QTest::newRow("-1") << -1;
    QTest::newRow("1000") << 1000;
}

void TestStandardWarning::numbersOutsideCatalogueShowNothing()
{
    QFETCH(int, id);
    ScriptedSystemUi ui;
    // If a box were shown after all, this answer would come back as Yes and not as the expected 0.
    ui.answers.push_back(Yes);
    QCOMPARE(showWarning(ui, errorOf(47, QStringLiteral("Invalid Record Declaration")), id,
                         QStringLiteral("team1.tvm"), QStringLiteral("x")),
             0);
    // The return value alone would not prove silence, since some messages return 0 after showing a
    // box.
    QVERIFY(ui.messages.empty());
    QVERIFY(ui.halts.isEmpty());
}

void TestStandardWarning::invalidKeyAnswers_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("halt");
    // The result counts only in the rows without a halt text; the 0 beside "Invalid Key!" is never
    // compared.
    QTest::newRow("Yes rebuilds") << Yes << Yes << QString();
    QTest::newRow("No ends the program") << No << 0 << QStringLiteral("Invalid Key!");
    // 0 differs from DefaultAnswer, so it really is queued. The UI reports no button, and
    // showWarning must turn that into Yes, so closing the box does not end the program.
    QTest::newRow("closed without a button counts as Yes") << 0 << Yes << QString();
}

void TestStandardWarning::invalidKeyAnswers()
{
    QFETCH(int, answer);
    QFETCH(QString, halt);
    const Shown s(errorOf(46, QStringLiteral("Key File Must Be Rebuilt")), 2, QStringLiteral("team1.tvm"),
                  QString(), answer);
    // The question is the same whatever the answer, and the pending error 46 does not appear in
    // it.
    QCOMPARE(s.box().text, QStringLiteral("team1.tvm key file is invalid.  Do you want to rebuild the key?"));
    QCOMPARE(s.halted, !halt.isEmpty());
    QCOMPARE(s.halt, halt);
    if (halt.isEmpty())
        QTEST(s.result, "result");
}

QTEST_GUILESS_MAIN(TestStandardWarning)
#include "tst_standardwarning.moc"
