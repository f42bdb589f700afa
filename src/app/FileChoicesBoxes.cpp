/*
 * Words the File menu's dialogs and questions and passes them to SystemUi, which shows them. The
 * methods keep no state of their own: each builds its text from the arguments and returns the
 * answer at once. A command's caption comes from captionOf, so its file dialog, its question and
 * its refusal carry the same title.
 */
#include "FileChoicesBoxes.h"

#include "core/SystemUi.h"

namespace tvm {

namespace {

QString captionOf(FileChoices::Command command)
{
    // Any command other than NewFile gets the Save As caption.
    return command == FileChoices::Command::NewFile ? QStringLiteral("Create a New Tavimar File")
                                                    : QStringLiteral("Save Tavimar File As ...");
}

bool yes(SystemUi &ui, const QString &text, const QString &caption)
{
    // No is the preset button, and any answer but Yes counts as a refusal, so nothing is replaced
    // by default.
    return ui.message(text, caption, SystemUi::Icon::Question, SystemUi::Yes | SystemUi::No, SystemUi::No)
           == SystemUi::Yes;
}

}  // namespace

// Labels and patterns alternate between the bars: two pairs, team files first.
QString FileChoicesBoxes::fileFilter() { return QStringLiteral("Tavimar|*.tvm|ALL|*.*"); }

QString FileChoicesBoxes::newFileName(const QString &proposed)
{
    return m_ui.saveFileName(captionOf(Command::NewFile), proposed, fileFilter());
}

QString FileChoicesBoxes::fileToOpen(const QString &current)
{
    return m_ui.openFileName(QStringLiteral("Open a Different Tavimar File"), current, fileFilter());
}

QString FileChoicesBoxes::copyName(const QString &proposed)
{
    return m_ui.saveFileName(captionOf(Command::SaveAs), proposed, fileFilter());
}

bool FileChoicesBoxes::replaceExisting(Command command, const QString &target, const QString &backupFolder)
{
    return yes(
        m_ui,
        target
            + QStringLiteral(" already exists. Replace it?\n\nThe file there now is moved to the backup "
                             "folder ")
            + backupFolder + QStringLiteral(" first, where Open Existing Team File can open it again."),
        captionOf(command));
}

bool FileChoicesBoxes::replaceFileInUse(const QString &name, std::size_t rosters)
{
    // The count is put into the literal before the name is joined on, so a "%1" in the name stays.
    return yes(m_ui,
               name
                   + QStringLiteral(" is the team file in use and holds %1 rosters. "
                                    "Replace it with an empty team file?")
                         .arg(rosters),
               captionOf(Command::NewFile));
}

// Only NotMovedAside uses detail; the other texts do without it.
void FileChoicesBoxes::refused(Command command, Refusal why, const QString &target, const QString &detail)
{
    // Stays empty for a reason without a case below, so a new Refusal needs its own text here.
    QString text;
    switch (why) {
    case Refusal::NotATeamFile:
        text = target + QStringLiteral(" is not a Tavimar team file and is not replaced.");
        break;
    case Refusal::ReadOnly:
        text = target + QStringLiteral(" is read-only and is not replaced.");
        break;
    case Refusal::NotMovedAside:
        text = target + QStringLiteral(" could not be moved to the backup folder, so it is not replaced: ")
               + detail;
        break;
    case Refusal::OpenFile:
        text = QStringLiteral("This is the team file that is open now. To save a copy, choose another name.");
        break;
    }
    m_ui.message(text, captionOf(command), SystemUi::Icon::Exclamation, SystemUi::Ok, SystemUi::Ok);
}

}  // namespace tvm
