// The season figures against the file they read: playing time over 10,000 rosters (the
// read-only scan and the counts), and the lineup CSV export compared with its floor: a bare
// SQLite read of every record in physical order plus a raw durable write of the export's own
// bytes (a new file, flushed, renamed over the old one, the folder flushed), on the same file
// and into the same folder in the same run.
//
// Timing: each figure is the median of repeated runs timed with a steady clock, after a
// warm-up. The export, the bare read and the raw write alternate run by run, so all see the
// same state of the OS file cache and of the disk; the ratio of the medians is what counts.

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

#include <fstream>
#include <iterator>
#include <string>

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
using tvm_bench::rawDurableWrite;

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

bool exportCsvAgainstFloor(const QString &path, const QString &out, int count, int repeats)
{
    std::vector<double> bare;
    std::vector<double> raw;
    std::vector<double> floors;
    std::vector<double> csv;
    ExportCounts counts;
    // The export's bytes, for the raw write: from an export before the warm-up.
    std::string bytes;
    {
        QString why;
        if (!exportLineupsCsv(path, {}, out, counts, why)) {
            std::fprintf(stderr, "export of %s failed: %s\n", qPrintable(path), qPrintable(why));
            return false;
        }
        std::ifstream file(QFile::encodeName(out).toStdString(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (bytes.empty())
            return false;
    }
    const std::string rawTarget = QFile::encodeName(out).toStdString() + ".raw";
    for (int i = -1; i < repeats; ++i) {
        std::int64_t rows = 0;
        const double b = millisecondsOf([&] { rows = bareRead(path); });
        bool written = true;
        const double w = millisecondsOf([&] { written = rawDurableWrite(rawTarget, bytes); });
        QString why;
        bool ok = false;
        const double e = millisecondsOf([&] { ok = exportLineupsCsv(path, {}, out, counts, why); });
        if (!ok || !written || counts.rosters != count || rows != count + 1) {
            std::fprintf(stderr, "export of %s failed: %s\n", qPrintable(path),
                         written ? qPrintable(why) : "the raw write failed");
            return false;
        }
        if (i < 0)
            continue;
        bare.push_back(b);
        raw.push_back(w);
        floors.push_back(b + w);
        csv.push_back(e);
    }
    std::fprintf(
        stderr,
        "rosters %d: CSV of %d rows (%zu bytes) %.1f ms, bare read %.1f ms, raw durable write %.1f ms, "
        "the two %.1f ms (medians of %d)\n",
        count, counts.rows, bytes.size(), median(csv), median(bare), median(raw), median(floors), repeats);
    std::printf("export_csv_ms_%d %.1f ms\n", count, median(csv));
    std::printf("bare_read_ms_%d %.1f ms\n", count, median(bare));
    std::printf("raw_durable_write_ms_%d %.1f ms\n", count, median(raw));
    std::printf("export_csv_vs_floor_%d %.2f x\n", count, median(csv) / median(floors));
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
                    && exportCsvAgainstFloor(f10, outDir.filePath(QStringLiteral("rosters.csv")), 10000, 15);
    if (!ok) {
        std::fprintf(stderr, "benchmark run failed\n");
        return 1;
    }
    return 0;
}
