/*
 * Turns what happens to a team file while it is opened, read, saved or rescued into message boxes.
 * Plain notices go through tell or inform, which differ in their icon, and questions go through
 * yes; failures with a standard text are handed to the shared reporting functions together with
 * their ErrorState. The reason a file did not open is worded in one place, openFailureReason, and
 * used by both the plain refusal and the one that offers a rescue. Nothing is decided or changed
 * here: the caller acts on the returned answers.
 */
#include "ListNoticesBoxes.h"

#include "browser/ListEntry.h"

#include "core/ErrorState.h"
#include "core/SystemUi.h"
#include "messages/StandardWarning.h"
#include "teamdata/DayNumber.h"
#include "teamdata/ReportFailure.h"

#include <QDir>
#include <QStringList>

namespace tvm {

namespace {

// These two captions are shared, so a refusal and the rescue that follows it appear under the same
// title.
const QString kNotOpened = QStringLiteral("Team File Not Opened");
const QString kDamaged = QStringLiteral("Damaged Team File");

void tell(SystemUi &ui, const QString &text, const QString &caption)
{
    ui.message(text, caption, SystemUi::Icon::Exclamation, SystemUi::Ok, SystemUi::Ok);
}

void inform(SystemUi &ui, const QString &text, const QString &caption)
{
    ui.message(text, caption, SystemUi::Icon::Information, SystemUi::Ok, SystemUi::Ok);
}

bool yes(SystemUi &ui, const QString &text, const QString &caption)
{
    // With No preset, a rescue starts only on an explicit Yes; any other answer gives false.
    return ui.message(text, caption, SystemUi::Icon::Question, SystemUi::Yes | SystemUi::No, SystemUi::No)
           == SystemUi::Yes;
}

// Joins three parts into, for example, "a.tvm could not be opened: it is in use by another
// program. The file is left as it is." The reason has to bring its own full stop, since none is
// added here.
QString notOpenedText(const QString &file, const ErrorState &why)
{
    return file + QStringLiteral(" could not be opened: ") + ListNoticesBoxes::openFailureReason(why)
           + QStringLiteral(" The file is left as it is.");
}

}  // namespace

// Names the command that failed. The same caption serves failed, movedWhileOpen and rosterNotRead,
// so one command's failures look alike whatever their cause.
QString ListNoticesBoxes::captionOf(Failure what)
{
    switch (what) {
    case Failure::AddMatch:
        return QStringLiteral("Can't Add Match");
    case Failure::SelectMatch:
        return QStringLiteral("Can't Select Match");
    case Failure::AddSavedRecord:
        return QStringLiteral("Can't Add Saved Record");
    case Failure::DeleteMatch:
        return QStringLiteral("Can't Delete Match");
    case Failure::RenamePlayer:
        return QStringLiteral("Can't Rename Player");
    case Failure::SaveSettings:
        return QStringLiteral("Can't Save Settings");
    case Failure::CreateFile:
        return QStringLiteral("Can't Create File");
    case Failure::CopyFile:
        return QStringLiteral("Can't Copy Tavimar");
    case Failure::SaveRules:
        return QStringLiteral("Can't Save Scoring Rules");
    }
    // Reached only by a value without a case above. With no default label, a compiler that checks
    // enum switches can point out a Failure that still needs its caption.
    return {};
}

void ListNoticesBoxes::failed(Failure what, const ErrorState &error)
{
    reportFailure(m_ui, error, captionOf(what));
}

bool ListNoticesBoxes::rebuildKeys(const QString &file, const ErrorState &error)
{
    // The file name fills the standard text's place for it. True means the user agreed to the
    // rebuild; the rebuild itself is the caller's work.
    return standardQuestion(m_ui, error, warning::InvalidKey, file) == SystemUi::Yes;
}

void ListNoticesBoxes::keysNotRebuilt(const QString &file, const ErrorState &error)
{
    showWarning(m_ui, error, warning::KeyRebuildError, file);
}

// Looks at the cause first, because it is more exact than the error code, and falls back to the
// code only when the cause explains nothing. Each text starts in lower case and ends with a full
// stop, as it continues the sentence begun in notOpenedText.
QString ListNoticesBoxes::openFailureReason(const ErrorState &why)
{
    switch (why.cause) {
    case ErrorCause::NotTeamFile:
        return QStringLiteral("it is not a Tavimar team file.");
    case ErrorCause::NewerVersion:
        return QStringLiteral("it was made by a newer version of Tavimar.");
    case ErrorCause::HeldByAnotherCopy:
        return QStringLiteral("it is in use by another copy of Tavimar.");
    case ErrorCause::ReadOnly:
        return QStringLiteral("there is no permission to write to it (it is read-only).");
    case ErrorCause::ForeignObjects:
        // The detail names the objects found, so it goes inside the brackets.
        return QStringLiteral("it holds database objects that Tavimar does not make (") + why.detail
               + QStringLiteral(").");
    case ErrorCause::WriteAheadLog:
        return QStringLiteral(
            "another program has set it to keep a write-ahead log, which Tavimar does not use.");
    case ErrorCause::UnsafeJournal:
        return QStringLiteral("it has an unfinished save that cannot be finished safely: the journal of that "
                              "save names another file.");
    case ErrorCause::NoPrivateCopy:
        // Here detail is the place where the copy was to be made, and driverText says why that
        // failed.
        return QStringLiteral(
                   "it has an unfinished save, which is first finished in a private copy, and that "
                   "copy could not be made in ")
               + why.detail + QStringLiteral(" (") + why.driverText + QStringLiteral(").");
    // Both leave this switch and let the error code below give the reason.
    case ErrorCause::None:
    case ErrorCause::MovedWhileOpen:  // a write's cause: an open never gives it
        break;
    }
    switch (why.code) {
    // A missing file and a missing folder get one text, since either way the name leads to no
    // file.
    case Error::FileNotFound:
    case Error::PathNotFound:
        return QStringLiteral("there is no file of that name. It may have been moved, renamed or deleted.");
    case Error::FileLocked:
        return QStringLiteral("it is in use by another program.");
    case Error::AccessDenied:
        return QStringLiteral("there is no permission to open it.");
    // Worded like the NotTeamFile cause above, so the user reads the same reason whichever way it
    // was found out.
    case Error::BadRecordDeclaration:
        return QStringLiteral("it is not a Tavimar team file.");
    case Error::BadKey:
        return QStringLiteral("one of its keys is missing or damaged, and was not rebuilt.");
    default:
        // Any other code is shown as damage, with the described error in brackets to tell such
        // cases apart.
        return QStringLiteral("it is damaged (") + describeError(why) + QStringLiteral(").");
    }
}

void ListNoticesBoxes::openRefused(const QString &file, const ErrorState &why)
{
    tell(m_ui, notOpenedText(file, why), kNotOpened);
}

// Shows the same text and caption as openRefused with a question added, and returns true only if
// the rescue is wanted.
bool ListNoticesBoxes::rescueRefused(const QString &file, const ErrorState &why)
{
    return yes(m_ui,
               notOpenedText(file, why) + QStringLiteral("\n\nRescue the rosters into a new team file?"),
               kNotOpened);
}

void ListNoticesBoxes::rescueCancelled(const QString &file)
{
    inform(m_ui,
           QStringLiteral("The rescue was cancelled: no new team file was made. ") + file
               + QStringLiteral(" is left as it was."),
           QStringLiteral("Rescue Cancelled"));
}

void ListNoticesBoxes::rescueFailed(RescueFor occasion, const QString &file, const QString &error)
{
    // The caption follows the box that offered the rescue: a refused open keeps "Team File Not
    // Opened", any other occasion "Damaged Team File".
    tell(m_ui, QStringLiteral("No rosters could be rescued from ") + file + QStringLiteral(": ") + error,
         occasion == RescueFor::RefusedOpen ? kNotOpened : kDamaged);
}

void ListNoticesBoxes::rescued(const QString &file, const QString &target, int saved, int unreadable)
{
    inform(m_ui,
           QStringLiteral("%1 rosters were rescued into %2; %3 could not be read. %4 is left as it was.")
               .arg(saved)
               .arg(target)
               .arg(unreadable)
               .arg(file),
           QStringLiteral("Rosters Rescued"));
}

void ListNoticesBoxes::damagedStructure(const QString &file, const QString &finding)
{
    // Both values go in with one arg call, so a "%2" within the file name is not replaced by the
    // finding.
    tell(m_ui,
         QStringLiteral("%1 is damaged (SQLite's check of the file: %2). The rosters are shown. "
                        "Nothing was removed from the file: its deleted records stay in it as "
                        "they are, and Save Team File As copies the file as it is.")
             .arg(file, finding),
         kDamaged);
}

// Covers two findings that can come together: a count of damaged records, and a read that stopped
// early. Expects at least one of them, because the closing sentences refer back to it. With
// damaged 2 and complete false the text gives the count, then the early stop, then the plural
// ending.
void ListNoticesBoxes::unreadableRosters(const QString &file, int damaged, bool complete,
                                         const ErrorState &stop)
{
    QString text;
    if (damaged > 0) {
        text = damaged == 1 ? QStringLiteral("1 roster in %1 could not be read and is not listed.").arg(file)
                            : QStringLiteral("%1 rosters in %2 could not be read and are not listed.")
                                  .arg(damaged)
                                  .arg(file);
    }
    if (!complete) {
        // The blank is needed only when the sentence with the count stands before this one.
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += QStringLiteral("%1 could not be read to its end (%2).").arg(file, describeError(stop));
    }
    // The singular ending needs exactly one damaged record and a complete read. After an early
    // stop the plural is used even for a count of 1, as more records may be affected.
    text += damaged == 1 && complete
                ? QStringLiteral(
                    " The other rosters are shown. Nothing was removed from the file: the damaged "
                    "record stays in it as it is, and Save Team File As copies it too.")
                : QStringLiteral(
                    " The other rosters are shown. Nothing was removed from the file: the damaged "
                    "records stay in it as they are, and Save Team File As copies them too.");
    tell(m_ui, text, kDamaged);
}

void ListNoticesBoxes::rosterNotRead(const ListEntry &entry, const QString &file, const ErrorState &error)
{
    // The list read the roster whole at the load: what it shows of it names the roster the
    // file cannot give now.
    QStringList known;
    // Only the filled fields are collected, giving for example "The roster Finals against Rovers
    // on" and the date. With all three blank the text falls back to "The selected roster".
    if (!entry.rosterName.isBlank())
        known << entry.rosterName.get();
    if (!entry.opponent.isBlank())
        known << QStringLiteral("against ") + entry.opponent.get();
    if (!entry.date.isBlank())
        known << QStringLiteral("on ") + formatStoredDateD01(entry.date.get());
    const QString roster = known.isEmpty() ? QStringLiteral("The selected roster")
                                           : QStringLiteral("The roster ") + known.join(QLatin1Char(' '));
    // Captioned as a failed selection, since the roster was being chosen when its record could not
    // be read.
    tell(m_ui,
         QStringLiteral("          ") + describeError(error)
             + QStringLiteral("\n\n%1 (record %2 of %3) could not be read from the team file.")
                   .arg(roster)
                   .arg(entry.recordPosition)
                   .arg(file),
         captionOf(Failure::SelectMatch));
}

void ListNoticesBoxes::rulesNotUsed(const QString &file, const QString &why)
{
    // A notice, not a failure: the file is read whole and the usual rules stand in.
    inform(m_ui, file + QStringLiteral(":\n\n") + why, QStringLiteral("Scoring Rules"));
}

void ListNoticesBoxes::backupNotMade(const QString &file, const QString &error)
{
    // Says at once that the changes themselves are saved, so a failed backup is not mistaken for a
    // failed save.
    tell(m_ui,
         QStringLiteral("Today's backup copy of ") + file + QStringLiteral(" could not be made: ") + error
             + QStringLiteral(". Your changes are saved in the team file all the same."),
         QStringLiteral("Backup Not Made"));
}

// The caption names the command that was refused, while the text is the same for each of them.
void ListNoticesBoxes::movedWhileOpen(Failure what, const QString &file)
{
    // The program still holds the file it opened, moved or deleted as it may be: Save Team
    // File As copies it from there, whole, to the name the coach gives and goes on with that.
    tell(
        m_ui,
        QStringLiteral("This change could not be saved: the team file\n\n%1\n\nwas moved, renamed or deleted "
                       "while it was open (or another file took its name).\n\nNothing is lost: Tavimar still "
                       "holds the file it opened, with every roster in the list. File > Save Team File As "
                       "writes them all to a new team file and goes on with that one; make this change again "
                       "there. If you moved the file yourself, moving it back to where it was lets you save "
                       "again.")
            .arg(QDir::toNativeSeparators(file)),
        captionOf(what));
}

void ListNoticesBoxes::damagedCannotRescue(const QString &file)
{
    // Used when there is no rescue to offer, so it only tells and returns nothing.
    tell(m_ui,
         file
             + QStringLiteral(" is damaged, so this roster could not be saved in it, and its rosters "
                              "cannot be rescued. The file is left as it is."),
         kDamaged);
}

// The counterpart of damagedCannotRescue: true asks the caller both to rescue the rosters and to
// save the pending one in the new file.
bool ListNoticesBoxes::rescueDamagedAndSave(const QString &file)
{
    return yes(m_ui,
               file
                   + QStringLiteral(" is damaged, so this roster could not be saved in it. The file is "
                                    "left as it is.\n\nRescue the rosters into a new team file and save "
                                    "this roster there?"),
               kDamaged);
}

}  // namespace tvm
