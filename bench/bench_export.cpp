// The season figures against the file they read: playing time over 10,000 rosters (the
// read-only scan and the counts), and the lineup CSV export compared with a bare SQLite read
// of every record in physical order, on the same file in the same run.
//
// Timing: each figure is the median of repeated runs timed with a steady clock, after a
// warm-up. The export and the bare read alternate run by run, so both see the same state of
// the OS file cache; the ratio of their medians is what counts.

#include "BenchSupport.h"
#include "season/PlayingTime.h"
#include "season/RosterExport.h"
#include "season/SeasonRosters.h"
#include "support/GeneratedRosters.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

using namespace tvm;
using tvm_bench::bareRead;
using tvm_bench::dataFile;
using tvm_bench::median;
using tvm_bench::millisecondsOf;

namespace {

bool playingTime(const QString &path, int count, int repeats)
{
    std::vector<double> runs;
    int rosters = 0;
    std::size_t players = 0;
    for (int i = -1; i < repeats; ++i) {
        QString why;
        bool ok = false;
        const double ms = millisecondsOf([&] {
            PlayingTimeCounter counter;
            ok = readLiveRosters(
                path, [&](const RosterRecord &r) { counter.add(r); }, why);
            players = counter.result().size();
            rosters = counter.rosters();
        });
        if (!ok || rosters != count) {
            std::fprintf(stderr, "playing time of %s failed: %s\n", qPrintable(path), qPrintable(why));
            return false;
        }
        if (i >= 0)
            runs.push_back(ms);
    }
    std::fprintf(stderr, "rosters %d: playing time of %zu players %.1f ms (median of %d)\n", count, players,
                 median(runs), repeats);
    std::printf("playing_time_ms_%d %.1f ms\n", count, median(runs));
    return true;
}

bool exportCsvRatio(const QString &path, const QString &out, int count, int repeats)
{
    std::vector<double> bare;
    std::vector<double> csv;
    ExportCounts counts;
    for (int i = -1; i < repeats; ++i) {
        std::int64_t rows = 0;
        const double b = millisecondsOf([&] { rows = bareRead(path); });
        QString why;
        bool ok = false;
        const double e = millisecondsOf([&] { ok = exportLineupsCsv(path, {}, out, counts, why); });
        if (!ok || counts.rosters != count || rows != count + 1) {
            std::fprintf(stderr, "export of %s failed: %s\n", qPrintable(path), qPrintable(why));
            return false;
        }
        if (i >= 0) {
            bare.push_back(b);
            csv.push_back(e);
        }
    }
    std::fprintf(
        stderr, "rosters %d: CSV of %d rows (%lld bytes) %.1f ms, bare read %.1f ms (medians of %d)\n", count,
        counts.rows, static_cast<long long>(QFileInfo(out).size()), median(csv), median(bare), repeats);
    std::printf("export_csv_ratio_%d %.2f x\n", count, median(csv) / median(bare));
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString dir = qEnvironmentVariable("TVM_BENCH_DATA");
    if (dir.isEmpty())
        dir = app.applicationDirPath() + QStringLiteral("/bench-data");
    QDir().mkpath(dir);
    const QString f10 = dataFile(dir, 10000);
    QTemporaryDir outDir(dir + QStringLiteral("/export-XXXXXX"));
    if (f10.isEmpty() || !outDir.isValid())
        return 1;
    const bool ok = playingTime(f10, 10000, 15)
                    && exportCsvRatio(f10, outDir.filePath(QStringLiteral("rosters.csv")), 10000, 15);
    if (!ok) {
        std::fprintf(stderr, "benchmark run failed\n");
        return 1;
    }
    return 0;
}
