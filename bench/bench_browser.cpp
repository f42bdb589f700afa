// The match list against the file it lists: loading a team file (tables, tabs and player
// list, no window) compared with a bare SQLite read of every record in physical order, on
// the same file in the same run; a tab change and an order change; peak memory.
//
// Timing: each figure is the median of repeated runs timed with a steady clock. The load
// and the bare read alternate run by run after a warm-up of each, so both see the same
// state of the OS file cache; the ratio of their medians is what counts, not either
// absolute time. The peak memory is measured in a child process that only loads the file.

#include "browser/BrowserView.h"
#include "browser/MatchList.h"
#include "support/GeneratedRosters.h"
#include "support/HeadlessView.h"
#include "support/ScriptedSystemUi.h"
#include "teamdata/Globals.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

using namespace tvm;

namespace {

// The program's state for one load: globals, the view and the list model.
struct Browser
{
    ScriptedSystemUi ui;
    Globals g{ui};
    tvm_test::HeadlessView view;
    MatchList list{g, view};

    bool load(const QString &path)
    {
        g.ORVANDE.close();
        g.RSKFILE = path;
        list.OPENORVANDE();
        return g.ORVANDE.isOpen() && ui.messages.empty();
    }
};

double millisecondsOf(const std::function<void()> &run)
{
    const auto t0 = std::chrono::steady_clock::now();
    run();
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// Every record in physical order, each copied out as a program would use it.
std::int64_t bareRead(const QString &path)
{
    sqlite3 *db = nullptr;
    std::int64_t rows = 0;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT POSITION, RECORD FROM ORVANDE ORDER BY POSITION", -1, &s, nullptr)
            == SQLITE_OK) {
            std::uint8_t buffer[sizeof(TeamRecord)];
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

QString dataFile(const QString &dir, int count)
{
    const QString path = dir + QStringLiteral("/rosters_v1_%1.tvm").arg(count);
    if (!QFileInfo::exists(path)) {
        std::fprintf(stderr, "generating %d rosters ...\n", count);
        if (!tvm_test::writeGeneratedTeamFile(path + QStringLiteral(".part"), count, 20240915u + static_cast<std::uint32_t>(count))
            || !QFile::rename(path + QStringLiteral(".part"), path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return {};
        }
    }
    return path;
}

bool loadRatio(const QString &path, int count, int repeats)
{
    std::vector<double> bare;
    std::vector<double> load;
    std::int64_t rows = 0;
    bool ok = true;
    for (int i = -1; i < repeats && ok; ++i) {       // run -1 warms the cache for both
        const double b = millisecondsOf([&] { rows = bareRead(path); });
        Browser browser;
        const double l = millisecondsOf([&] { ok = browser.load(path); });
        ok = ok && browser.list.allEntries().size() == static_cast<std::size_t>(count)
             && rows == static_cast<std::int64_t>(count) + 1;
        if (i >= 0) {
            bare.push_back(b);
            load.push_back(l);
        }
    }
    if (!ok) {
        std::fprintf(stderr, "load of %s failed\n", qPrintable(path));
        return false;
    }
    std::fprintf(stderr, "rosters %d: load %.1f ms, bare read %.1f ms (medians of %d)\n", count, median(load),
                 median(bare), repeats);
    std::printf("load_ratio_%d %.2f x\n", count, median(load) / median(bare));
    return true;
}

bool tabAndOrderChange(const QString &path)
{
    Browser browser;
    if (!browser.load(path) || browser.view.tabs.size() < 3)
        return false;
    std::vector<double> tabs;
    const int nameTabs = static_cast<int>(browser.view.tabs.size()) - 1;
    for (int i = 0; i < 20; ++i) {
        browser.view.tab = 2 + i % nameTabs;
        tabs.push_back(millisecondsOf([&] { browser.list.tabChange(); }));
        if (browser.list.activeIsAll() || browser.list.tabEntries().empty())
            return false;
        browser.view.tab = 1;
        tabs.push_back(millisecondsOf([&] { browser.list.tabChange(); }));
    }
    std::vector<double> orders;
    for (int i = 0; i < 12; ++i) {
        const int order = 1 + (i + 1) % 3;   // 2, 3, 1, 2, ...
        orders.push_back(millisecondsOf([&] { browser.list.orderChange(static_cast<ListOrder>(order)); }));
        if (browser.list.allEntries().size() != 10000)
            return false;
    }
    std::printf("tab_change_ms_10000 %.2f ms\n", median(tabs));
    std::printf("order_change_ms_10000 %.2f ms\n", median(orders));
    return true;
}

// Child mode: load the file and report the peak resident set size in MB.
int peakRssChild(const QString &path)
{
    Browser browser;
    if (!browser.load(path))
        return 1;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.1f\n", static_cast<double>(usage.ru_maxrss) / 1024.0);   // ru_maxrss is in KB
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    // The load writes the settings file: keep it out of the user's folder.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QCoreApplication app(argc, argv);

    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--peak-rss"))
        return peakRssChild(args[2]);

    QString dir = qEnvironmentVariable("TVM_BENCH_DATA");
    if (dir.isEmpty())
        dir = app.applicationDirPath() + QStringLiteral("/bench-data");
    QDir().mkpath(dir);

    const QString f1 = dataFile(dir, 1000);
    const QString f10 = dataFile(dir, 10000);
    const QString f100 = dataFile(dir, 100000);
    if (f1.isEmpty() || f10.isEmpty() || f100.isEmpty())
        return 1;

    bool ok = loadRatio(f1, 1000, 21) && loadRatio(f10, 10000, 9) && loadRatio(f100, 100000, 5)
              && tabAndOrderChange(f10);
    if (!ok) {
        std::fprintf(stderr, "benchmark run failed\n");
        return 1;
    }

    QProcess child;
    child.start(app.applicationFilePath(), {QStringLiteral("--peak-rss"), f100});
    if (!child.waitForFinished(600000) || child.exitCode() != 0) {
        std::fprintf(stderr, "peak memory run failed\n");
        return 1;
    }
    std::printf("peak_rss_mb_100000 %s MB\n", child.readAllStandardOutput().trimmed().constData());
    return 0;
}
