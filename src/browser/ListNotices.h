#pragma once

#include <QString>

namespace tvm {

struct ErrorState;
struct ListEntry;

// What the list tells the coach, and asks, while it loads, reads and writes the team file:
// a file that does not open, rosters that could not be read, a write the file refused, a
// rescue offered and how it went. The window layer tells and asks in its own words; the
// list decides nothing about how.
class ListNotices
{
public:
    // The operation a failure belongs to, and names.
    enum class Failure {
        AddMatch,        // a name the player list or the opponents refused, a tab not added
        SelectMatch,     // the selected roster could not be read
        AddSavedRecord,  // a roster or its placeholder not written
        DeleteMatch,     // a roster or placeholder not marked deleted or removed
        RenamePlayer,    // a player's name not counted or not changed
        SaveSettings,    // the settings could not remember the team file
        CreateFile,      // a new team file not made
        CopyFile,        // Save Team File As made no copy
        SaveRules,       // the scoring rules not stored
    };
    // What a rescue was made for.
    enum class RescueFor {
        RefusedOpen,  // a team file that does not open
        DamagedSave,  // a save the damaged team file refused
    };

    ListNotices() = default;
    ListNotices(const ListNotices &) = delete;
    ListNotices &operator=(const ListNotices &) = delete;
    virtual ~ListNotices() = default;

    // The operation failed with error; nothing is told when error holds no failure.
    virtual void failed(Failure what, const ErrorState &error) = 0;

    // --- Opening a team file ---
    // One of file's keys is missing or damaged (error): true when the coach has them rebuilt.
    virtual bool rebuildKeys(const QString &file, const ErrorState &error) = 0;
    virtual void keysNotRebuilt(const QString &file, const ErrorState &error) = 0;
    // file did not open for why and is left as it is.
    virtual void openRefused(const QString &file, const ErrorState &why) = 0;
    // The same, with a rescue of its rosters into a new team file offered: true only for a yes.
    virtual bool rescueRefused(const QString &file, const ErrorState &why) = 0;

    // --- The rescue of a file's rosters into a new team file ---
    virtual void rescueCancelled(const QString &file) = 0;
    virtual void rescueFailed(RescueFor occasion, const QString &file, const QString &error) = 0;
    // saved rosters went from file into target, unreadable ones could not be read.
    virtual void rescued(const QString &file, const QString &target, int saved, int unreadable) = 0;

    // --- Reading the team file ---
    // SQLite's check of file found its structure damaged (finding): nothing was purged.
    virtual void damagedStructure(const QString &file, const QString &finding) = 0;
    // damaged rosters of file could not be read; complete false: the read stopped early on stop.
    virtual void unreadableRosters(const QString &file, int damaged, bool complete,
                                   const ErrorState &stop) = 0;
    // The scoring rules file stores could not be used, for why (a sentence): the defaults apply.
    // Nothing is told where the window layer does not say it.
    virtual void rulesNotUsed(const QString &file, const QString &why)
    {
        (void)file;
        (void)why;
    }
    // The listed roster entry (record position of file) could not be read for error.
    virtual void rosterNotRead(const ListEntry &entry, const QString &file, const ErrorState &error) = 0;

    // --- Writing to the team file ---
    // Today's backup copy of file was not made, for error; the change goes ahead.
    virtual void backupNotMade(const QString &file, const QString &error) = 0;
    // A write of what failed: file was moved, renamed or deleted while open.
    virtual void movedWhileOpen(Failure what, const QString &file) = 0;
    // A roster the damaged file could not save: its rosters cannot be rescued.
    virtual void damagedCannotRescue(const QString &file) = 0;
    // The same, with a rescue offered that saves the roster in the new file: true only for a yes.
    virtual bool rescueDamagedAndSave(const QString &file) = 0;
};

}  // namespace tvm
