#pragma once

#include <QString>

namespace tvm {

// Error codes the file layer and the in-memory tables leave behind. 0 is success.
namespace Error {
inline constexpr int None = 0;
inline constexpr int FileNotFound = 2;  // "File Not Found"
inline constexpr int PathNotFound = 3;
inline constexpr int AccessDenied = 5;    // "Access Denied"
inline constexpr int EntryNotFound = 30;  // table entry or record position that does not exist
inline constexpr int FileLocked = 32;     // "File Is Already Locked"
inline constexpr int NoRecord = 33;       // record not available (also the end of a sequence)
inline constexpr int FileNotOpen = 37;
inline constexpr int BadKey = 46;                // "Key File Must Be Rebuilt"
inline constexpr int BadRecordDeclaration = 47;  // "Invalid Record Declaration"
inline constexpr int DamagedRecord = 49;         // one record cannot be read (wrong length, unreadable page)
inline constexpr int AlreadyOpen = 52;           // "File Already Open"
inline constexpr int NotInTransaction = 56;
inline constexpr int BadCommand = 80;  // driver command not understood
inline constexpr int FileSystem = 90;  // "File System Error": driver text and code kept
}  // namespace Error

// What lies behind a refused open, where the file layer can tell: the codes stay those the
// program's messages know, the cause lets a window say it in the coach's words.
enum class ErrorCause {
    None,
    NotTeamFile,        // 47: not a database, another layout, or not a regular file at all
    NewerVersion,       // 47: a team file of a later layout version
    HeldByAnotherCopy,  // 5: another copy of the program has it open for writing
    ReadOnly,           // 5: no permission to write it
    ForeignObjects,     // 47: the schema holds objects the program does not make (detail names them)
    MovedWhileOpen,     // 5: the file under the open file's name is another or none (moved, renamed,
                        // deleted or replaced while open), so a write would go where nobody finds it
    WriteAheadLog,      // 47: kept in write-ahead log mode, or a log lies beside it: not opened, since
                        // SQLite would write beside the file and into it before the open could look
    UnsafeJournal,      // 47: an unfinished save whose journal names another file: never played back
    NoPrivateCopy,      // 90: an unfinished save is played back in a private copy first, and that copy
                        // could not be made (detail: the folder; driverText: the system's reason)
};

// The last operation's outcome, shared by the file layer and the in-memory tables
// (one object per program run, which the main procedure holds and the team file and the name
// tables write into). Each operation sets or clears it.
struct ErrorState
{
    int code = Error::None;
    ErrorCause cause = ErrorCause::None;
    QString text;        // our standard description for code
    QString driverText;  // for code 90: SQLite's own message
    QString driverCode;  // for code 90: SQLite's extended result code, as text
    QString detail;      // for ForeignObjects: the objects found; for NoPrivateCopy: the folder

    void clear()
    {
        code = Error::None;
        cause = ErrorCause::None;
        text.clear();
        driverText.clear();
        driverCode.clear();
        detail.clear();
    }
    void set(int errorCode, ErrorCause why)
    {
        set(errorCode);
        cause = why;
    }
    void set(int errorCode);  // code with its standard text
    void set(int errorCode, const QString &description);
    void setDriver(const QString &message, int sqliteCode);  // code 90
    bool failed() const { return code != Error::None; }

    // The standard description of a code ("File Not Found" for 2); empty for 0.
    static QString standardText(int errorCode);
};

}  // namespace tvm
