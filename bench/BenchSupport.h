#pragma once

// What the benchmarks share: the generated team files, the bare read the load and the export
// are measured against, a pass timed on a steady clock, Google Benchmark's repetitions
// of one measured pass each with the median, min and max of every counter, and a reporter
// that keeps those statistics for the "name value unit" lines the benchmarks print.

#include "support/GeneratedRosters.h"
#include "teamdata/RosterRecord.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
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
