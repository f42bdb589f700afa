#pragma once

// Runs of this test program in child processes, so that a run that does not end, or grows
// without bound, is measured and stopped instead of stopping the test.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace tvm_fuzz {

struct ChildJob
{
    QStringList arguments{};  // for the program, which is this test program itself

    // What came of it.
    bool ended = false;     // it ended by itself within the time bound
    int exitCode = -1;      // when it exited
    bool timedOut = false;  // it was killed at the time bound
    int signal = 0;         // when a signal ended it
    double seconds = 0;     // wall clock, start to end or kill
    long peakRssKb = 0;     // its peak resident memory
    QByteArray out{};       // its standard output
    QByteArray err{};       // and standard error
};

// Runs every job as a child process of program, at most `parallel` at a time; a child still
// running after timeoutSeconds is killed. Returns once all of them are over.
void runChildren(const QString &program, std::vector<ChildJob> &jobs, int parallel, double timeoutSeconds);

// The last lines of a child's standard error, for a failure message.
QString tailOf(const QByteArray &text, int lines);

// Why a child's run of one input does not count as a run that ended: it went past
// timeoutSeconds, failed, grew past peakBoundKb, or cut its report (which ends "end\n") short.
// Empty when it ended whole.
QString runFailure(const ChildJob &job, double timeoutSeconds, long peakBoundKb);

}  // namespace tvm_fuzz
