/*
 * Starts child processes, collects what they write and how they end, and turns a result into a
 * failure message. runChildren is a single loop: it fills free slots through start, waits briefly
 * in poll, empties the pipes with drain and reaps finished children with wait4. A Running entry
 * holds the process id and pipe ends until the child is reaped, while output and results go
 * straight into its job. runFailure then judges a finished job, quoting its error text through
 * tailOf.
 */
#include "ChildProcess.h"

#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace tvm_fuzz {

namespace {

using Clock = std::chrono::steady_clock;

struct Running
{
    std::size_t job;
    pid_t pid;
    // The read end of the child's pipe, like err below; -1 once closed, which keeps it out of poll
    // and drain.
    int out;
    int err;
    Clock::time_point start;
    bool killed = false;
};

// Reads what the pipe holds now; false once it is at its end (or broken).
bool drain(int fd, QByteArray &into)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // An empty pipe that a writer still holds open gives EAGAIN, so the caller keeps the
        // descriptor; a read of 0 bytes is the end and gives false.
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

bool start(const QByteArray &program, std::size_t index, const ChildJob &job, Running &out)
{
    std::vector<QByteArray> args{program};
    for (const QString &a : job.arguments)
        args.push_back(QFile::encodeName(a));
    // These pointers lead into the buffers of args, so args must stay unchanged until execv.
    // Building the array before fork leaves nothing to allocate in the child.
    std::vector<char *> argv;
    argv.reserve(args.size() + 1);
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // Close-on-exec keeps children started later from holding these pipes open, which would delay
    // the end of file. The copies dup2 makes lose the flag and survive execv.
    int outPipe[2];
    int errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        return false;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only what is safe between fork and exec.
        ::dup2(outPipe[1], STDOUT_FILENO);
        ::dup2(errPipe[1], STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (pid < 0) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        return false;
    }
    ::fcntl(outPipe[0], F_SETFL, O_NONBLOCK);
    ::fcntl(errPipe[0], F_SETFL, O_NONBLOCK);
    out = Running{index, pid, outPipe[0], errPipe[0], Clock::now()};
    return true;
}

}  // namespace

void runChildren(const QString &program, std::vector<ChildJob> &jobs, int parallel, double timeoutSeconds)
{
    const QByteArray exe = QFile::encodeName(program);
    std::vector<Running> running;
    std::size_t next = 0;
    while (next < jobs.size() || !running.empty()) {
        // parallel must be at least 1, or no job would ever start and the outer loop would not
        // end.
        while (static_cast<int>(running.size()) < parallel && next < jobs.size()) {
            Running r{};
            if (start(exe, next, jobs[next], r))
                running.push_back(r);
            else
                jobs[next].err = "the child process could not be started";
            // A job that failed to start is passed over too; its ended stays false, so runFailure
            // reports it with the text set above.
            ++next;
        }
        // Rebuilt each round. With no pipe left open, poll just sleeps its 20 ms, so the exit and
        // time checks below still run regularly.
        std::vector<pollfd> fds;
        for (const Running &r : running) {
            if (r.out >= 0)
                fds.push_back(pollfd{r.out, POLLIN, 0});
            if (r.err >= 0)
                fds.push_back(pollfd{r.err, POLLIN, 0});
        }
        ::poll(fds.data(), fds.size(), 20);

        for (auto it = running.begin(); it != running.end();) {
            ChildJob &job = jobs[it->job];
            for (int *fd : {&it->out, &it->err}) {
                if (*fd >= 0 && !drain(*fd, fd == &it->out ? job.out : job.err)) {
                    ::close(*fd);
                    *fd = -1;
                }
            }
            const double elapsed = std::chrono::duration<double>(Clock::now() - it->start).count();
            int status = 0;
            rusage usage{};
            const pid_t done = ::wait4(it->pid, &status, WNOHANG, &usage);
            if (done == it->pid) {
                for (int fd : {it->out, it->err}) {
                    if (fd < 0)
                        continue;
                    // The child is gone: what is left in the pipe is all there is.
                    ::fcntl(fd, F_SETFL, 0);
                    (void)drain(fd, fd == it->out ? job.out : job.err);
                    ::close(fd);
                }
                job.seconds = elapsed;
                job.peakRssKb = usage.ru_maxrss;
                job.timedOut = it->killed;
                job.ended = !it->killed && WIFEXITED(status);
                job.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                job.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
                it = running.erase(it);
                continue;
            }
            if (!it->killed && elapsed > timeoutSeconds) {
                ::kill(it->pid, SIGKILL);
                // The entry stays in the list: a later wait4 reaps the child and records its
                // memory use.
                it->killed = true;
            }
            ++it;
        }
    }
}

QString tailOf(const QByteArray &text, int lines)
{
    QList<QByteArray> all = text.trimmed().split('\n');
    // With 50 lines and a limit of 40, mid(10) keeps the last 40.
    if (all.size() > lines)
        all = all.mid(all.size() - lines);
    return QString::fromUtf8(all.join('\n'));
}

QString runFailure(const ChildJob &job, double timeoutSeconds, long peakBoundKb)
{
    // Tested first, because a killed child also has ended false and would otherwise be reported as
    // a plain failure.
    if (job.timedOut)
        return QStringLiteral("the run did not end within %1 s (peak memory %2 MB by then)")
            .arg(timeoutSeconds)
            .arg(job.peakRssKb / 1024);
    if (!job.ended || job.exitCode != 0)
        return QStringLiteral("the run failed (exit %1, signal %2):\n").arg(job.exitCode).arg(job.signal)
               + tailOf(job.err, 40);
    if (job.peakRssKb > peakBoundKb)
        return QStringLiteral("peak memory %1 MB, over the bound of %2 MB")
            .arg(job.peakRssKb / 1024)
            .arg(peakBoundKb / 1024);
    if (!job.out.endsWith("end\n"))
        return QStringLiteral("the run's report is cut short");
    return {};
}

}  // namespace tvm_fuzz
