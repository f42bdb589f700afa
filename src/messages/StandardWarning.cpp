#include "StandardWarning.h"

#include "core/ErrorState.h"
#include "core/SystemUi.h"

#include <optional>

namespace tvm {

namespace {

using Icon = SystemUi::Icon;

constexpr int kErrorTextLength = 150;

// What happens once the box has been answered.
enum class After {
    ReturnButton,  // hand back the pressed button's code
    ReturnZero,    // hand back 0 whatever was pressed
    Halt,          // end the program with the halt text
    HaltOnNo,      // No ends the program; any other answer counts as Yes
};

struct Warning
{
    QString caption;
    QString text;
    Icon icon = Icon::Exclamation;
    int buttons = SystemUi::Ok;
    int defaultButton = SystemUi::Ok;
    After after = After::ReturnButton;
    QString haltText;
};

QString withoutTrailingBlanks(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}

// The description of the pending error, as every message inserts it.
QString errorDescription(const ErrorState &error)
{
    QString description;
    if (error.code == Error::FileSystem) {
        description = withoutTrailingBlanks(error.driverText) + QStringLiteral(" (")
                      + withoutTrailingBlanks(error.driverCode) + QLatin1Char(')');
    } else {
        // With no error pending there is no standard text, whatever was left behind.
        const QString standard = error.code == Error::None ? QString() : error.text;
        description = withoutTrailingBlanks(standard) + QStringLiteral(" (") + QString::number(error.code)
                      + QLatin1Char(')');
    }
    if (description.size() > kErrorTextLength) {
        qsizetype cut = kErrorTextLength;
        if (description.at(cut - 1).isHighSurrogate())
            --cut;  // never leave half a character behind
        description.truncate(cut);
    }
    return withoutTrailingBlanks(description);
}

Warning okWarning(const char *caption, const QString &text)
{
    Warning w;
    w.caption = QString::fromLatin1(caption);
    w.text = text;
    return w;
}

Warning fatalWarning(const char *caption, const QString &text, const char *haltText)
{
    Warning w = okWarning(caption, text);
    w.after = After::Halt;
    w.haltText = QString::fromLatin1(haltText);
    return w;
}

Warning question(const char *caption, const QString &text, int buttons, int defaultButton)
{
    Warning w;
    w.caption = QString::fromLatin1(caption);
    w.text = text;
    w.icon = Icon::Question;
    w.buttons = buttons;
    w.defaultButton = defaultButton;
    return w;
}

std::optional<Warning> lookUp(int id, const QString &t1, const QString &t2, const QString &e, int errorCode)
{
    constexpr int Ok = SystemUi::Ok;
    constexpr int Yes = SystemUi::Yes;
    constexpr int No = SystemUi::No;
    constexpr int Retry = SystemUi::Retry;
    constexpr int Cancel = SystemUi::Cancel;
    const QString endApp = QStringLiteral(".  Press OK to end this application.");

    switch (id) {
    case warning::InvalidFile:
        return fatalWarning("Invalid File",
                            QStringLiteral("Error: (") + e + QStringLiteral(") accessing ") + t1 + endApp,
                            "Invalid File!");
    case warning::InvalidKey: {
        Warning w = question("Invalid Key",
                             t1 + QStringLiteral(" key file is invalid.  Do you want to rebuild the key?"),
                             Yes | No, Yes);
        w.after = After::HaltOnNo;
        w.haltText = QStringLiteral("Invalid Key!");
        return w;
    }
    case warning::KeyRebuildError:
        return fatalWarning("Key Rebuild Error",
                            QStringLiteral("Error: (") + e + QStringLiteral(") repairing key for ") + t1
                                + endApp,
                            "Error Rebuilding Key!");
    case warning::FileCreationError:
        return fatalWarning("File Creation Error",
                            QStringLiteral("Error: (") + e + QStringLiteral(") creating ") + t1 + endApp,
                            "File Creation Error!");
    case warning::CreatedFileOpenError:
        return fatalWarning("File Creation Error",
                            QStringLiteral("Error: (") + e + QStringLiteral(") opening created file:") + t1
                                + endApp,
                            "File Creation Error!");
    case 6:
        return okWarning("Procedure not defined",
                         QStringLiteral("The Procedure ") + t1 + QStringLiteral(" has not been defined."));
    case 7:
        // The one message without a caption of its own: named after what it reports.
        return okWarning("Record Read Error", QStringLiteral("Unable to read keyed record.  Error: ") + e
                                                  + QStringLiteral(".  Insert Aborted"));
    case 8:
        return okWarning("Range Error", QStringLiteral("The value of ") + t1
                                            + QStringLiteral(" must be lower than ") + t2 + QLatin1Char('.'));
    case 9:
        return okWarning("Range Error", QStringLiteral("The value of ") + t1
                                            + QStringLiteral(" must be higher than ") + t2
                                            + QLatin1Char('.'));
    case 10:
        return okWarning("Range Error", QStringLiteral("The value of ") + t1
                                            + QStringLiteral(" must be between ") + t2 + QLatin1Char('.'));
    case 11:
        return okWarning("Field Contents Error", QStringLiteral("The value for ") + t1
                                                     + QStringLiteral(" must be found in the ") + t2
                                                     + QStringLiteral(" file."));
    case 12:
        return okWarning("Referential Integrity Update Error",
                         QStringLiteral("This record is referenced from the file ") + t1
                             + QStringLiteral(".  Linking field(s) have been restricted from change and have "
                                              "been reset to original values."));
    case 13:
        return okWarning(
            "Referential Integrity Delete Error",
            QStringLiteral("This record is referenced from the file ") + t1
                + QStringLiteral(".  This record cannot be deleted while these references exist."));
    case 14:
        return okWarning("Record Insert Error",
                         QStringLiteral("An error was experienced during the update of record.  Error: ") + e
                             + QLatin1Char('.'));
    case 15:
        if (errorCode == 0 || errorCode == 89)
            return okWarning("Update Operation Error",
                             QStringLiteral("This record was changed by another station."));
        return okWarning("Update Operation Error",
                         QStringLiteral("An error (") + e
                             + QStringLiteral(") was experienced when attempting to update a record from the "
                                              "file.  Probable Cause: ")
                             + t1 + QLatin1Char('.'));
    case 16: {
        Warning w = okWarning("Record Update Error",
                              QStringLiteral("An error was experienced changing this record.  Do you want to "
                                             "try to save again?"));
        w.buttons = Yes | No | Cancel;
        w.defaultButton = Cancel;
        return w;
    }
    case 17:
        return okWarning(
            "Delete Operation Error",
            QStringLiteral("An error (") + e
                + QStringLiteral(") was experienced when attempting to delete a record from the file ") + t1
                + QLatin1Char('.'));
    case 18: {
        Warning w = okWarning("Record Update Error",
                              QStringLiteral("An error was experienced deleting this record.  Do you want to "
                                             "try to save again?"));
        w.buttons = Yes | No | Cancel;
        w.defaultButton = Cancel;
        return w;
    }
    case 19:
        return okWarning(
            "Invalid Request",
            QStringLiteral("This procedure was called to insert a record, however inserts are not "
                           "allowed for this procedure.  Press OK to return to the calling "
                           "procedure"));
    case 20:
        return okWarning(
            "Invalid Request",
            QStringLiteral("This procedure was called to change a record, however changes are not "
                           "allowed for this procedure.  Press OK to return to the calling "
                           "procedure"));
    case 21:
        return okWarning(
            "Invalid Request",
            QStringLiteral("This procedure was called to delete a record, however deletions are not "
                           "allowed for this procedure.  Press OK to return to the calling "
                           "procedure"));
    case warning::FileCreationNotAllowed:
        return fatalWarning("File Creation Not Allowed",
                            QStringLiteral("The File ") + t1
                                + QStringLiteral("was not found, and creation of the file is not allowed.  "
                                                 "Press OK to end this application."),
                            "File Creation Error!");
    case 23:
        return question("Update Cancelled", QStringLiteral("Are you sure you want to cancel?"), Yes | No, No);
    case 24:
        return okWarning("Duplicate Key Error",
                         QStringLiteral("Adding this record creates a duplicate entry for the key:") + t1);
    case 25: {
        Warning w = okWarning("Auto Increment Error",
                              QStringLiteral("Attempts to automatically number this record have failed.  "
                                             "Error: ")
                                  + e + QLatin1Char('.'));
        w.buttons = Retry | Cancel;
        w.defaultButton = Cancel;
        return w;
    }
    case 26:
        return okWarning("File Load Error",
                         t1 + QStringLiteral(" File Load Error.  Error: ") + e + QLatin1Char('.'));
    case 27:
        return question("Cancel Request",
                        QStringLiteral("Are you certain you want to stop loading ") + t1 + QLatin1Char('?'),
                        Ok | Cancel, Cancel);
    case 28:
        return okWarning(
            "File Load Error",
            t1 + QStringLiteral(" File Load Error.  The file you've requested contains no text."));
    case 29:
        if (t1 == QLatin1String("Down"))
            return question(
                "End of File Error",
                QStringLiteral("The end of the viewed file was encountered.  Do you want to start "
                               "again from the beginning?"),
                Yes | No, Yes);
        return question("Beginning of File Error",
                        QStringLiteral("The beginning of the viewed file was encountered.  Do you want to "
                                       "start again from the end of the file?"),
                        Yes | No, Yes);
    case warning::FileAccessError:
        return okWarning("File Access Error", QStringLiteral("File (") + t1
                                                  + QStringLiteral(") could not be opened.  Error: ") + e
                                                  + QLatin1Char('.'));
    case 31:
        if (t1 == QLatin1String("Put"))
            return okWarning("Process PUT Error",
                             QStringLiteral("An error was experienced when making changes to the ") + t2
                                 + QStringLiteral(" file.  Error: ") + e);
        return okWarning("Process DELETE Error",
                         QStringLiteral("An error was experienced when deleting a record from the ") + t2
                             + QStringLiteral(" file.  Error: ") + e);
    case 32:
        return question(
            "Confirm Delete",
            QStringLiteral("You've selected to delete the highlighted record.  Press OK to confirm "
                           "deletion of this record."),
            Ok | Cancel, Cancel);
    case 33:
        return question("Update Cancelled", QStringLiteral("Do you want to save the changes to this record?"),
                        Yes | No | Cancel, No);
    case 34: {
        Warning w = okWarning("Transaction Framing Error",
                              QStringLiteral("Error: (") + e + QStringLiteral(") attempting to frame the ")
                                  + t1.toUpper() + QStringLiteral(" transaction on ") + t2
                                  + QStringLiteral(".  ") + t1 + QStringLiteral(" transaction cancelled."));
        w.after = After::ReturnZero;
        return w;
    }
    case warning::RecordRetrievalError: {
        Warning w = okWarning("Record Retrieval Error",
                              QStringLiteral("Error: (") + e
                                  + QStringLiteral(") attempting to access a record "
                                                   "from the ")
                                  + t1 + QStringLiteral(" file.  Returning to previous window."));
        w.after = After::ReturnZero;
        return w;
    }
    case warning::ViewOpenError: {
        Warning w = okWarning("View Open Error",
                              QStringLiteral("Error: (") + e
                                  + QStringLiteral(") attempting to open the current VIEW. Filter and Range "
                                                   "Limits ignored."));
        w.after = After::ReturnZero;
        return w;
    }
    case 37:
        return question("Record Added",
                        QStringLiteral("This record has been added to the file. Do you want to add another "
                                       "record?"),
                        Yes | No, Yes);
    case 38:
        return okWarning(
            "Record Was Not Updated",
            QStringLiteral("This record was changed by another station. Those changes will now be "
                           "displayed. Use the Ditto Button or Ctrl+' to recall your changes."));
    default:
        return std::nullopt;
    }
}

// The message's box, and its end of the program where it has one and mayHalt allows it.
int show(SystemUi &ui, const ErrorState &error, int warningId, const QString &text1, const QString &text2,
         bool mayHalt)
{
    // Read the error state first: the box and the halt must not change what is reported.
    const int currentErrorCode = error.code;
    const QString errorText = errorDescription(error);
    const QString t1 = withoutTrailingBlanks(text1);
    const QString t2 = withoutTrailingBlanks(text2);

    const std::optional<Warning> w = lookUp(warningId, t1, t2, errorText, currentErrorCode);
    if (!w)
        return 0;

    const int answer = ui.message(w->text, w->caption, w->icon, w->buttons, w->defaultButton);
    if (!mayHalt && w->after == After::HaltOnNo)
        return answer == SystemUi::No ? SystemUi::No : SystemUi::Yes;
    if (!mayHalt && w->after == After::Halt)
        return answer;
    switch (w->after) {
    case After::ReturnButton:
        return answer;
    case After::ReturnZero:
        return 0;
    case After::Halt:
        ui.halt(w->haltText);
        return answer;
    case After::HaltOnNo:
        if (answer == SystemUi::No) {
            ui.halt(w->haltText);
            return answer;
        }
        return SystemUi::Yes;
    }
    return 0;
}

}  // namespace

int showWarning(SystemUi &ui, const ErrorState &error, int warningId)
{
    return showWarning(ui, error, warningId, QString(), QString());
}

int showWarning(SystemUi &ui, const ErrorState &error, int warningId, const QString &text1)
{
    return showWarning(ui, error, warningId, text1, QString());
}

int showWarning(SystemUi &ui, const ErrorState &error, int warningId, const QString &text1,
                const QString &text2)
{
    return show(ui, error, warningId, text1, text2, true);
}

int standardQuestion(SystemUi &ui, const ErrorState &error, int warningId, const QString &text1)
{
    return show(ui, error, warningId, text1, QString(), false);
}

}  // namespace tvm
