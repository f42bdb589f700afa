#include "TeamFileCommands.h"

#include "BrowserView.h"
#include "MatchList.h"

#include "core/Settings.h"
#include "teamdata/Backups.h"
#include "teamdata/FixedText.h"
#include "teamdata/TeamFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace tvm {

TeamFileCommands::TeamFileCommands(TeamFile &file, MatchList &list, BrowserView &view)
    : m_file(file)
    , m_list(list)
    , m_view(view)
{
}

// A bare name such as "team1.tvm" is resolved once, in the current directory of the moment
// it was given; the file dialogs move the current directory later, and a reload of the
// same path must find the same file.
QString TeamFileCommands::resolvedTeamFile()
{
    const QString name = withoutTrailingBlanks(m_path);
    if (name != m_resolvedName || m_resolvedPath.isEmpty()) {
        m_resolvedName = name;
        m_resolvedPath = name.isEmpty() ? QString() : QFileInfo(name).absoluteFilePath();
    }
    return m_resolvedPath;
}

void TeamFileCommands::rememberCurrentFile()
{
    // The settings hold the absolute path, so a start from any folder finds the same file.
    // Rewriting the same name would only cost a synced write of the settings file.
    const QString remembered = resolvedTeamFile();
    m_loadedPath = remembered;
    m_loadedStamp = fileStamp(remembered);
    if (settings::loadEnded(remembered) || m_settingsWarned)
        return;
    // Told once a run: the coach learns the file will not come back by itself.
    m_settingsWarned = true;
    m_file.error().set(Error::AccessDenied,
                       QStringLiteral("Access Denied: ") + settings::iniPath()
                           + QStringLiteral(" cannot be written, so this team file will not be "
                                            "remembered for the next start"));
    m_list.notices().failed(ListNotices::Failure::SaveSettings, m_file.error());
}

// What identifies the bytes of a file without reading them: a file whose stamp is the one it
// had when its last load ended holds what that load listed to its end.
QString TeamFileCommands::fileStamp(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return QString::number(info.size()) + QLatin1Char(':')
           + QString::number(info.lastModified().toMSecsSinceEpoch()) + QLatin1Char(':')
           + QString::number(info.metadataChangeTime().toMSecsSinceEpoch());
}

void TeamFileCommands::forgetWhileLoading()
{
    // Only this file is forgotten: another one remembered stays, the last file that loaded.
    // Bytes this run has already listed to the end cannot stop the load where they stopped
    // nothing before, so they stay named and neither this write nor the remembering one is
    // made.
    const QString path = resolvedTeamFile();
    if (!m_loadedStamp.isEmpty() && m_loadedPath == path && fileStamp(path) == m_loadedStamp)
        return;
    m_loadedStamp.clear();
    const QString remembered = withoutTrailingBlanks(settings::readCurrentFile());
    if (!isBlankText(remembered) && rememberedPath(remembered) == path)
        settings::markLoading();
}

void TeamFileCommands::offerNewFile()
{
    m_proposeFreeName = true;
    m_view.postNewTeamFile();
}

bool TeamFileCommands::makeTeamFile()
{
    // The header record goes in with the new file, so a failure at any step leaves no
    // headerless file behind and whatever the name held before stays as it was. A file
    // object of its own makes it, so the team file in use and record are left alone.
    RosterRecord header{};
    TeamFile maker(m_file.error(), header);
    maker.setName(resolvedTeamFile());
    if (!createTeamFile(maker, header)) {
        m_list.notices().failed(ListNotices::Failure::CreateFile, m_file.error());
        return false;
    }
    return true;
}

void TeamFileCommands::startWith(const QString &file)
{
    m_startFile = file.isEmpty() ? QString() : QFileInfo(file).absoluteFilePath();
}

// Earlier versions remembered the default file by its bare name, which meant the file in
// whatever folder the program was started from. Such a name is taken from the current
// folder; when no file of that name is there but one is in the home folder, where a start
// from the desktop's menu made it, that one is meant.
QString TeamFileCommands::rememberedPath(const QString &remembered)
{
    QString here = QFileInfo(remembered).absoluteFilePath();
    if (QFileInfo(remembered).isAbsolute())
        return here;
    const QString home = QFileInfo(QDir::home(), remembered).absoluteFilePath();
    const QFileInfo there(here);
    return !there.exists() && !there.isSymLink() && QFileInfo::exists(home) ? home : here;
}

void TeamFileCommands::chooseStartUpFile()
{
    m_madeDefaultFile = false;
    if (!m_startFile.isEmpty()) {
        m_path = m_startFile;
        m_startFile.clear();
        return;
    }
    m_path = settings::readCurrentFile();
    if (!isBlankText(m_path)) {
        // The title keeps the name as remembered; the file it means is found here, once,
        // and the load remembers that file's absolute path once it has ended.
        m_resolvedName = withoutTrailingBlanks(m_path);
        m_resolvedPath = rememberedPath(m_resolvedName);
        return;
    }
    m_path = QStringLiteral("team1.tvm");
    m_file.setName(resolvedTeamFile());
    const FileResult opened = m_file.open(OpenMode::Default);
    if (opened) {
        m_file.close();
    } else if (opened.code() == Error::FileNotFound) {
        // Only a missing default file is created; one that exists but does not open
        // is left alone and the load reports it.
        if (makeTeamFile())
            m_madeDefaultFile = true;
    }
}

bool TeamFileCommands::samePath(const QString &a, const QString &b) const
{
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

bool TeamFileCommands::mayReplace(const QString &chosen, FileChoices &choices, FileChoices::Command command)
{
    const QString target = replacedFile(chosen);
    const QFileInfo info(target);
    if (!info.exists())
        return true;
    auto refuse = [&](FileChoices::Refusal why) {
        choices.refused(command, why, target, QString());
        return false;
    };
    if (!info.isFile())
        return refuse(FileChoices::Refusal::NotATeamFile);
    if (writeProtected(target))
        return refuse(FileChoices::Refusal::ReadOnly);
    return choices.replaceExisting(command, target, m_list.backups().folder());
}

bool TeamFileCommands::moveAside(const QString &chosen, FileChoices &choices, FileChoices::Command command,
                                 QString &movedTo)
{
    movedTo.clear();
    const QString target = replacedFile(chosen);
    if (!QFileInfo::exists(target))
        return true;
    const Backups::Result moved = m_list.backups().moveAside(target);
    if (!moved.ok) {
        choices.refused(command, FileChoices::Refusal::NotMovedAside, target, moved.error);
        return false;
    }
    movedTo = moved.path;
    return true;
}

void TeamFileCommands::moveBack(const QString &chosen, const QString &movedTo)
{
    // The new file did not come: the old one goes back under its name.
    if (!movedTo.isEmpty())
        QFile::rename(movedTo, replacedFile(chosen));
}

QString TeamFileCommands::withExtension(const QString &chosen)
{
    // What follows the last dot of the name is an extension when it is one word: "Hawks vs.
    // Eagles" has none, "spring.db" has one, and keeps it.
    const QString name = QFileInfo(chosen).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QStringView extension = dot > 0 ? QStringView(name).mid(dot + 1) : QStringView();
    const bool hasExtension = !extension.isEmpty()
                              && std::none_of(extension.begin(), extension.end(),
                                              [](QChar c) { return c.isSpace(); });
    if (hasExtension)
        return chosen;
    return chosen.endsWith(QLatin1Char('.')) ? chosen + QStringLiteral("tvm")
                                             : chosen + QStringLiteral(".tvm");
}

// The first name beside path that no file has: "team1.tvm" gives "team2.tvm", "team3.tvm", ...
QString TeamFileCommands::freeNameBeside(const QString &path)
{
    const QFileInfo info(path);
    QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("tvm") : info.suffix();
    qsizetype digits = base.size();
    while (digits > 0 && base.at(digits - 1).isDigit())
        --digits;
    int n = digits < base.size() ? base.mid(digits).toInt() : 1;
    base.truncate(digits);
    for (;;) {
        ++n;
        QString candidate = info.dir().filePath(base + QString::number(n) + QLatin1Char('.') + suffix);
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
}

void TeamFileCommands::fileNew(FileChoices &choices)
{
    MatchList::Guard guard(m_list);
    // After a failed open the failed name is proposed only when nothing has that name, so
    // the dialog does not lead to replacing the file that could not be read.
    QString proposed = m_path;
    if (m_proposeFreeName && QFileInfo::exists(resolvedTeamFile()))
        proposed = freeNameBeside(resolvedTeamFile());
    m_proposeFreeName = false;
    constexpr auto command = FileChoices::Command::NewFile;
    QString chosen = choices.newFileName(proposed);
    if (chosen.isEmpty())
        return;
    chosen = withExtension(chosen);
    if (!mayReplace(chosen, choices, command))
        return;
    // The new file is made beside the one in use, which stays open and loaded until the new
    // one is whole; only a file that replaces the one in use has to close it first.
    const QString previous = m_path;
    const bool replacesOpen = m_file.isOpen() && samePath(chosen, m_file.name());
    // Two keys must not wipe the team in use: once more, naming what goes.
    if (replacesOpen && !choices.replaceFileInUse(withoutTrailingBlanks(m_path), m_list.allEntries().size()))
        return;
    if (replacesOpen)
        m_file.close();
    QString movedTo;
    if (!moveAside(chosen, choices, command, movedTo)) {
        if (replacesOpen)
            m_list.loadTeamFile();
        return;
    }
    m_path = chosen;
    if (!makeTeamFile()) {
        moveBack(chosen, movedTo);
        m_path = previous;
        if (replacesOpen)
            m_list.loadTeamFile();
        return;
    }
    m_file.close();
    m_list.loadTeamFile();
}

void TeamFileCommands::fileOpen(FileChoices &choices)
{
    MatchList::Guard guard(m_list);
    const QString chosen = choices.fileToOpen(m_path);
    if (chosen.isEmpty())
        return;
    // The file in use is let go only for one that opens. One refused is told of as at the
    // start (with the rescue offered, whose file is then the one in use), and the file in use
    // stays open with its list, tab, order and selection. The file in use itself is loaded
    // again from "ALL": its own lock would refuse a second open.
    const bool inUse = m_file.isOpen() && samePath(chosen, m_file.name());
    if (!inUse && m_list.checkTeamFile(QFileInfo(chosen).absoluteFilePath()) != MatchList::FileCheck::Opens)
        return;
    m_file.close();
    m_path = chosen;
    m_list.loadTeamFile();
}

void TeamFileCommands::fileSaveAs(FileChoices &choices)
{
    MatchList::Guard guard(m_list);
    constexpr auto command = FileChoices::Command::SaveAs;
    QString chosen = choices.copyName(m_saveAsTarget);
    if (chosen.isEmpty())
        return;
    chosen = withExtension(chosen);
    m_saveAsTarget = chosen;
    const QString current = m_file.name().isEmpty() ? m_path : m_file.name();
    // No file under the open file's name (it was moved or deleted while open): its name is
    // free, and the copy of what the program still holds may go there.
    if (samePath(chosen, current) && (QFileInfo::exists(chosen) || !m_file.isOpen())) {
        choices.refused(command, FileChoices::Refusal::OpenFile, chosen, QString());
        return;
    }
    if (!mayReplace(chosen, choices, command))
        return;
    QString movedTo;
    if (!moveAside(chosen, choices, command, movedTo))
        return;
    // The copy is a consistent snapshot made while the file stays open; only once it is
    // whole is the file in use closed. A copy that fails leaves everything as it was.
    if (!m_file.copyTo(m_saveAsTarget)) {
        const ErrorState failure = m_file.error();
        moveBack(chosen, movedTo);
        m_file.error() = failure;
        m_list.notices().failed(ListNotices::Failure::CopyFile, m_file.error());
        return;
    }
    m_file.close();
    m_path = m_saveAsTarget;
    m_list.loadTeamFile();
}

}  // namespace tvm
