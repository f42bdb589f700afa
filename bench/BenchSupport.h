#pragma once

// What the benchmarks share: the generated team files, the anchors the program is measured
// against (the bare read, the minimal loader, the raw durable write, a child process's peak
// memory), a pass timed on a steady clock, Google Benchmark's repetitions of one measured
// pass each with the median, min and max of every counter, and a reporter that keeps those
// statistics for the "name value unit" lines the benchmarks print.

#include "support/GeneratedRosters.h"
#include "teamdata/RosterRecord.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tvm_bench {

// The generated team file of count rosters in dir, made when missing (under a temporary name,
// renamed into place once whole); an empty name when it cannot be made. The browser's and the
// export's benchmarks read the same files; the report's has every roster on one date.
inline QString dataFile(const QString &dir, int count, bool oneDate = false)
{
    QString path = dir
                   + (oneDate ? QStringLiteral("/rosters_v1_%1_one_date.tvm")
                              : QStringLiteral("/rosters_v1_%1.tvm"))
                         .arg(count);
    if (QFileInfo::exists(path))
        return path;
    std::fprintf(stderr, "generating %d rosters ...\n", count);
    const QString part = path + QStringLiteral(".part");
    const std::uint32_t seed = oneDate ? 20240916u : 20240915u + static_cast<std::uint32_t>(count);
    if (!tvm_test::writeGeneratedTeamFile(part, count, seed, oneDate) || !QFile::rename(part, path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return {};
    }
    return path;
}

// The yardstick of the load and export figures: every record of the team file at path in
// physical order, each copied out as a program would use it. Returns the rows read.
inline std::int64_t bareRead(const QString &path)
{
    sqlite3 *db = nullptr;
    std::int64_t rows = 0;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        == SQLITE_OK) {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT POSITION, RECORD FROM ORVANDE ORDER BY POSITION", -1, &s, nullptr)
            == SQLITE_OK) {
            std::uint8_t buffer[sizeof(tvm::RosterRecord)];
            while (sqlite3_step(s) == SQLITE_ROW) {
                const int n = sqlite3_column_bytes(s, 1);
                std::memcpy(buffer, sqlite3_column_blob(s, 1),
                            std::min<std::size_t>(sizeof buffer, static_cast<std::size_t>(n)));
                std::int64_t position = sqlite3_column_int64(s, 0);
                benchmark::DoNotOptimize(buffer);
                benchmark::DoNotOptimize(position);
                ++rows;
            }
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return rows;
}

// One roster as the minimal loader keeps it: the fields the match list shows and sorts by,
// copied out of the record, in a plain struct.
struct MinimalEntry
{
    std::int64_t position = 0;
    char name[30];
    char score[20];
    char date[20];
    char winLoss[20];   // the first 20 characters, as the list keeps them
    char opponent[20];  // the same
    char nameKey[50];
    char scoreKey[50];
    std::int32_t number = 0;
    std::int16_t money = 0;
    std::uint8_t putts = 0;
};

// The floor of the load: what a minimal program does to list the rosters of the team file at
// path, the SQLite C API straight into a std::vector of plain structs. Every record in
// position order, the header and the deleted records passed over, the list's fields of the
// others copied out, then one std::sort by the list's first order (roster name, opponent,
// date; equal ones by position). It does less than the program's load: no check of the file
// on opening, no lock, no purge of deleted records, no name tabs, no player or opponent
// names, no progress, and the texts compare as stored bytes (blank-padded), which orders a
// control character against a trailing blank differently. Returns the rosters listed, or -1.
inline std::int64_t minimalLoad(const QString &path, std::vector<MinimalEntry> &out)
{
    out.clear();
    sqlite3 *db = nullptr;
    bool ok = false;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        == SQLITE_OK) {
        sqlite3_stmt *s = nullptr;
        sqlite3_stmt *count = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM ORVANDE", -1, &count, nullptr) == SQLITE_OK
            && sqlite3_step(count) == SQLITE_ROW)
            out.reserve(static_cast<std::size_t>(sqlite3_column_int64(count, 0)));
        sqlite3_finalize(count);
        if (sqlite3_prepare_v2(db, "SELECT POSITION, RECORD FROM ORVANDE ORDER BY POSITION", -1, &s, nullptr)
            == SQLITE_OK) {
            bool header = true;
            int rc = SQLITE_ROW;
            while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
                if (std::exchange(header, false))
                    continue;
                const auto *r = static_cast<const char *>(sqlite3_column_blob(s, 1));
                if (r == nullptr || sqlite3_column_bytes(s, 1) != static_cast<int>(sizeof(tvm::RosterRecord)))
                    continue;  // a damaged record: the program counts it and lists the rest
                if (r[offsetof(tvm::RosterRecord, deleted)] != 0)
                    continue;
                MinimalEntry &e = out.emplace_back();
                e.position = sqlite3_column_int64(s, 0);
                std::memcpy(e.name, r + offsetof(tvm::RosterRecord, rosterName), sizeof e.name);
                std::memcpy(e.score, r + offsetof(tvm::RosterRecord, matchScore), sizeof e.score);
                std::memcpy(e.date, r + offsetof(tvm::RosterRecord, date), sizeof e.date);
                std::memcpy(e.winLoss, r + offsetof(tvm::RosterRecord, winLoss), sizeof e.winLoss);
                std::memcpy(e.opponent, r + offsetof(tvm::RosterRecord, opponent), sizeof e.opponent);
                std::memcpy(e.nameKey, r + offsetof(tvm::RosterRecord, nameScoreKey), sizeof e.nameKey);
                std::memcpy(e.scoreKey, r + offsetof(tvm::RosterRecord, scoreNameKey), sizeof e.scoreKey);
                std::memcpy(&e.number, r + offsetof(tvm::RosterRecord, unusedNumber),
                            sizeof e.number);  // little-endian
                std::memcpy(&e.money, r + offsetof(tvm::RosterRecord, unusedMoney), sizeof e.money);
                e.putts = static_cast<std::uint8_t>(r[offsetof(tvm::RosterRecord, unusedPutts)]);
            }
            ok = rc == SQLITE_DONE;
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    if (!ok)
        return -1;
    std::sort(out.begin(), out.end(), [](const MinimalEntry &a, const MinimalEntry &b) {
        if (const int c = std::memcmp(a.name, b.name, sizeof a.name); c != 0)
            return c < 0;
        if (const int c = std::memcmp(a.opponent, b.opponent, sizeof a.opponent); c != 0)
            return c < 0;
        if (const int c = std::memcmp(a.date, b.date, sizeof a.date); c != 0)
            return c < 0;
        return a.position < b.position;
    });
    return static_cast<std::int64_t>(out.size());
}

// The floor of a durable export: bytes written to a new file beside target, flushed to the
// disk, renamed over target and the folder flushed too, with nothing else done. False on any
// failure.
inline bool rawDurableWrite(const std::string &target, const std::string &bytes)
{
    const std::string temp = target + ".raw.new";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    bool ok = true;
    for (std::size_t at = 0; ok && at < bytes.size();) {
        const ssize_t done = ::write(fd, bytes.data() + at, std::min(kPiece, bytes.size() - at));
        if (done < 0 && errno == EINTR)
            continue;
        ok = done > 0;
        at += ok ? static_cast<std::size_t>(done) : 0;
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    ok = ::fsync(dir) == 0 && ok;
    return ::close(dir) == 0 && ok;
}

// What a child process run to its end for its peak memory gave.
struct PeakRun
{
    bool ok = false;  // exited with 0
    double peakMb = 0;
    std::string out;  // its standard output
};

// Runs program with args (environment as this process has it) to its end and reads its
// memory high-water mark (VmHWM) from the kernel the moment it exits, before its memory is
// let go: the child is traced for that one stop. The mark is the program's own: counted from
// its exec, so nothing of this process's memory is in it (as getrusage() of a forked child
// would have).
inline PeakRun peakOfProcess(const std::string &program, const std::vector<std::string> &args)
{
    PeakRun run;
    int out[2];
    if (::pipe(out) != 0)
        return run;
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        ::raise(SIGSTOP);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    if (pid < 0) {
        ::close(out[0]);
        return run;
    }
    int status = 0;
    bool traced = ::waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)
                  && ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL) == 0;
    if (!traced)
        ::kill(pid, SIGKILL);
    long deliver = 0;
    ::ptrace(PTRACE_CONT, pid, nullptr, deliver);
    for (;;) {
        if (::waitpid(pid, &status, 0) != pid) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            run.ok = traced && WIFEXITED(status) && WEXITSTATUS(status) == 0;
            break;
        }
        deliver = 0;
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            std::ifstream proc("/proc/" + std::to_string(pid) + "/status");
            for (std::string line; std::getline(proc, line);) {
                if (line.rfind("VmHWM:", 0) == 0)
                    run.peakMb = std::strtod(line.c_str() + 6, nullptr) / 1024.0;  // kB
            }
        } else if (WIFSTOPPED(status) && WSTOPSIG(status) != SIGTRAP) {
            deliver = WSTOPSIG(status);  // the child's own signal, passed on
        }
        ::ptrace(PTRACE_CONT, pid, nullptr, deliver);
    }
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        run.out.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    run.ok = run.ok && run.peakMb > 0;
    return run;
}

inline double millisecondsOf(const std::function<void()> &run)
{
    const auto t0 = std::chrono::steady_clock::now();
    run();
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

inline double minimum(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}
inline double maximum(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// Keeps the median, min and max of every counter, by benchmark name; prints nothing.
class Collector final : public benchmark::BenchmarkReporter
{
public:
    std::map<std::string, std::map<std::string, std::map<std::string, double>>>
        stats;  // name, statistic, counter

    bool ReportContext(const Context &) override { return true; }
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Aggregate)
                continue;
            for (const auto &[counter, value] : run.counters)
                stats[run.run_name.function_name][run.aggregate_name][counter] = value.value;
        }
    }

    bool ran(const std::string &name) const { return stats.count(name) != 0; }
    double get(const std::string &name, const std::string &statistic, const std::string &counter)
    {
        return stats[name][statistic][counter];
    }
    void spread(const char *figure, const std::string &name, const std::string &counter)
    {
        std::fprintf(stderr, "%s: %s median %.2f ms, min %.2f, max %.2f\n", figure, counter.c_str(),
                     get(name, "median", counter), get(name, "min", counter), get(name, "max", counter));
    }
};

inline benchmark::internal::Benchmark *measured(benchmark::internal::Benchmark *b, int repetitions)
{
    return b->Iterations(1)
        ->Repetitions(repetitions)
        ->UseManualTime()
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", minimum)
        ->ComputeStatistics("max", maximum);
}

}  // namespace tvm_bench
