#pragma once

#include "FileChoices.h"

#include <QString>

#include <utility>

namespace tvm {

class BrowserView;
class MatchList;
class TeamFile;

// The File menu's commands and the choice of team file they share with the start-up and the
// load: New Team File, Open Existing Team File and Save Team File As, the file the settings
// remember, and the old file moved to the backup folder when one is replaced. Each command
// that changes the team file in use loads the list from it again.
class TeamFileCommands
{
public:
    TeamFileCommands(TeamFile &file, MatchList &list, BrowserView &view);
    TeamFileCommands(const TeamFileCommands &) = delete;
    TeamFileCommands &operator=(const TeamFileCommands &) = delete;

    // Each asks choices for the file's name and, before a file is replaced, for a yes.
    void fileNew(FileChoices &choices);     // New Team File: a new, empty team file, then loaded
    void fileOpen(FileChoices &choices);    // Open Existing Team File: the chosen file loaded
    void fileSaveAs(FileChoices &choices);  // Save Team File As: a copy of the file in use, then loaded
    // The file named on the command line: the start-up loads it in place of the remembered
    // one, and one that does not open is reported and followed by New Team File, as a
    // remembered one is. A relative name is taken from the current folder.
    void startWith(const QString &file);

    // The team file in use, as chosen (a whole path, never cut, or a bare name resolved in the
    // folder of the moment it was given); the load, the title and the messages name it.
    const QString &currentPath() const { return m_path; }
    void setCurrentPath(const QString &path) { m_path = path; }
    // The start-up made the default team file because none was there: the first-time notice
    // is due. Taking it clears it, so the notice comes once.
    bool madeDefaultFile() const { return m_madeDefaultFile; }
    bool takeMadeDefaultFile() { return std::exchange(m_madeDefaultFile, false); }

private:
    // The list's start-up and load use these.
    friend class MatchList;
    // The current path from the command line, else from the settings, or else the default
    // "team1.tvm", made when missing.
    void chooseStartUpFile();
    static QString rememberedPath(const QString &remembered);  // an older bare name made absolute
    QString resolvedTeamFile();                                // currentPath() as an absolute path
    // The settings name a team file for the next start only while no load of it is under way:
    // the load forgets it once the file has opened and remembers it once the rosters are
    // listed, so a file whose load never ended (the program stopped meanwhile, or was
    // stopped) is not opened again by itself at every start.
    void forgetWhileLoading();   // the settings stop naming currentPath(), where they do
    void rememberCurrentFile();  // the settings name currentPath()'s absolute path for the next start
    static QString fileStamp(const QString &path);  // size and times; "" when there is no file
    void offerNewFile();  // after a failed open: New Team File, posted, proposing a free name

    bool makeTeamFile();  // the file under currentPath() with its header record; false: reported
    static QString freeNameBeside(const QString &path);
    // A name chosen for a new team file without an extension gets ".tvm", as the Create
    // dialog's file type lists team files; an extension the coach typed stays.
    static QString withExtension(const QString &chosen);
    // Replacing an existing file: asked first (read-only and odd files refused), then the old
    // file moves to the backup folder, and back again should the new one not come.
    bool mayReplace(const QString &chosen, FileChoices &choices, FileChoices::Command command);
    bool moveAside(const QString &chosen, FileChoices &choices, FileChoices::Command command,
                   QString &movedTo);
    void moveBack(const QString &chosen, const QString &movedTo);
    bool samePath(const QString &a, const QString &b) const;

    TeamFile &m_file;  // the team file in use
    MatchList &m_list;
    BrowserView &m_view;
    bool m_proposeFreeName = false;  // the posted New Team File follows a failed open
    bool m_settingsWarned = false;   // an unwritable settings file was told of
    QString m_resolvedName;
    QString m_resolvedPath;
    QString m_startFile;  // from the command line, absolute; "" for the remembered one
    QString m_path;
    QString m_saveAsTarget;  // the last Save As target, proposed by the next
    QString m_loadedPath;    // the file whose load last ended in this run ...
    QString m_loadedStamp;   // ... and its fileStamp() then, "" when a load of it is under way
    bool m_madeDefaultFile = false;
};

}  // namespace tvm
