#pragma once

#include <QString>

#include <cstddef>

namespace tvm {

// What the File menu's commands need from the coach while they run: a file's name, a yes
// before a file is replaced, and being told why a command stops. The window layer asks and
// tells in its own words; the commands decide nothing about how.
class FileChoices
{
public:
    enum class Command { NewFile, SaveAs };  // the command a question or refusal belongs to
    enum class Refusal {
        NotATeamFile,   // the name holds a folder or another odd file
        ReadOnly,       // the file there is write-protected
        NotMovedAside,  // the file there could not go to the backup folder (detail: why)
        OpenFile,       // Save As was given the name of the file in use
    };

    FileChoices() = default;
    FileChoices(const FileChoices &) = delete;
    FileChoices &operator=(const FileChoices &) = delete;
    virtual ~FileChoices() = default;

    // The names chosen, "" when the dialog was cancelled.
    virtual QString newFileName(const QString &proposed) = 0;
    virtual QString fileToOpen(const QString &current) = 0;
    virtual QString copyName(const QString &proposed) = 0;
    // Replacing target, whose file moves to backupFolder first: true only for a yes.
    virtual bool replaceExisting(Command command, const QString &target, const QString &backupFolder) = 0;
    // New Team File over the file in use, which holds rosters rosters: true only for a yes.
    virtual bool replaceFileInUse(const QString &name, std::size_t rosters) = 0;
    virtual void refused(Command command, Refusal why, const QString &target, const QString &detail) = 0;
};

}  // namespace tvm
