#pragma once

// One team file, whatever its bytes, through the program's own load: the match list opens and
// lists it as the main window does, sorts it in each of the three orders, and the rescue
// copies what it can into a new file. The fuzz target, its regression test and the
// fixed-seed mutation test all go through here.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tvm_fuzz {

// How the boxes the run shows are answered.
enum class Answers {
    Defaults,  // each box's default button: the key rebuild runs where it is offered
    No,        // No wherever a box offers it (the rescue and the key rebuild declined), else its default
};

// The records a plain SQLite table scan reads from a file, in the order it reads them: how
// the tests see what a file holds, apart from the program's own reading.
struct Rosters
{
    std::vector<std::pair<std::int64_t, QByteArray>>
        live{};  // position and record, deleted 0 (the header too)
    int deleted = 0;
    bool whole = false;  // the scan reached the end
    QString error{};     // else why it stopped
};
Rosters readRosters(const QString &path);
// Which live records one reading has that the other has not, by position.
QString rosterDifference(const Rosters &before, const Rosters &after);

// What one run came to.
struct InputRun
{
    bool opened = false;  // the load opened the file
    bool halted = false;  // the program would have ended here, after its halt notice
    // The positions listed after the last order change, in list order.
    std::vector<std::int64_t> listed;
    QStringList boxes;  // the text of every box and halt notice shown, in order
    bool rescued = false;
    int rescuedSaved = 0;
    int rescuedUnreadable = 0;
    QString rescueError;     // why the rescue made nothing
    QString rescuedProblem;  // why the rescued file does not open as a sound team file; empty when it does
    // The load's writes (a purge, a key rebuild): whether the file's bytes changed, and if so,
    // how the live records SQLite reads from it changed (empty: they did not).
    bool changed = false;
    QString rostersChanged;
};

// The team file at path through the load, the three order changes and the rescue (into a new
// file in scratch). The file is what the run works on: a load may purge it, as it would.
InputRun runTeamFile(const QString &path, const QString &scratch, Answers answers);

// The bytes written to scratch/team.tvm (what the scratch folder held before is removed), then
// runTeamFile(). The fuzz target's one call.
InputRun runTeamFileBytes(const QString &scratch, const std::uint8_t *data, std::size_t size,
                          Answers answers);

// The rules every run keeps, whatever the file holds: a file not opened is refused with a
// reason, no box is blank, what the load writes leaves every live roster as it was, a rescue
// that makes nothing says why, and a rescued file opens as a sound team file holding what the
// rescue says it saved. Empty when kept, else the rule broken.
QString brokenRule(const InputRun &run);

// The run as "key value" lines, and read back; a child process reports through them.
QByteArray report(const InputRun &run);
InputRun parseReport(const QByteArray &text);

// The child's side: runs the file at path (scratch beside it) and writes report() to standard
// output. Returns the process's exit code: 0 when the run ended, whatever it found.
int runInputProcess(const QString &path, const QString &scratch, Answers answers);
// The arguments that ask a test program for such a run, and the run they ask for: argv[1..4]
// "--run-input FILE SCRATCH defaults|no". Returns the exit code, or -1 when argv asks for none.
QStringList inputProcessArguments(const QString &path, const QString &scratch, Answers answers);
int runInputFromArguments(int argc, char **argv);

}  // namespace tvm_fuzz
