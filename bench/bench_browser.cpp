// The match list against the file it lists and the anchors it is measured by, each in the
// same run: loading a team file (tables, tabs and player list, no window) against the
// minimal loader (the SQLite C API into a vector of plain structs, sorted once) and the bare
// SQLite read of every record; a roster saved and one deleted, each against a bare SQLite
// transaction of the same writes under the same sync settings; a tab change and an order
// change; peak memory of the load; the program's start-up as a whole process against a bare
// window's (an empty list in a main window, ended after its first paint), its start-up to the
// list shown against the load of the same file, and its peak memory with 100,000 rosters
// listed against the bare window's; the load of a million rosters.
//
// Timing: Google Benchmark's repetitions, one measured pass each, and its statistics: the
// median is the figure and the spread (min to max) goes to stderr. Where two things are
// compared they alternate within each repetition, after a warm-up of each, so both see
// the same state of the OS file cache; the ratio of their medians is what counts, not
// either absolute time. The peak memory of the load is measured in a child process that
// only loads the file; the start-up is the program itself, started as a child process, on
// the display when there is one (DISPLAY), offscreen otherwise, as the bare window is.

#include "BenchSupport.h"
#include "browser/BrowserView.h"
#include "browser/MatchList.h"

#include "support/GeneratedRosters.h"
#include "support/ListFixture.h"
#include "support/TeamState.h"
#include "teamdata/TeamFile.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace tvm;
using tvm_bench::dataFile;
using namespace tvm_bench;

namespace {

// The program's state for one load: the team file and the name tables, the view and the list model.
using Browser = tvm_test::Fixture;

// Loads path into b: true when the file opened and nothing was reported.
bool loadClean(Browser &b, const QString &path)
{
    b.load(path);
    return b.loadedCleanly();
}

// --- The files and the lists the benchmarks share ----------------------------------------

constexpr std::size_t kLargeCount = 1000000;

struct Setup
{
    QString files[3];                 // 1,000, 10,000 and 100,000 rosters
    QString large;                    // kLargeCount rosters
    QTemporaryDir scratch;            // the copy the writes go to
    std::unique_ptr<Browser> shown;   // 10,000 rosters listed, for the tab and order changes
    std::unique_ptr<Browser> edited;  // a copy of them, for the saves and deletes
    sqlite3 *bare = nullptr;          // a bare connection to that copy
    std::vector<std::string> failures;
    int runs = 0;  // measured passes so far: what each one changes to
};
Setup *setup = nullptr;

void fail(benchmark::State &state, const std::string &why)
{
    setup->failures.push_back(why);
    state.SkipWithError(why.c_str());
}

// --- Load against the minimal loader and the bare read -----------------------------------

void loadAgainstFloor(benchmark::State &state, int which, int count)
{
    const QString &path = setup->files[which];
    int pass = 0;
    for (auto _ : state) {
        std::int64_t rows = 0;
        const double bare = millisecondsOf([&] { rows = bareRead(path); });
        // The minimal loader and the load take turns going first.
        std::vector<MinimalEntry> minimal;
        std::int64_t listed = 0;
        double floorMs = 0;
        Browser browser;
        bool ok = false;
        double load = 0;
        const auto floorPass = [&] {
            floorMs = millisecondsOf([&] { listed = minimalLoad(path, minimal); });
        };
        const auto loadPass = [&] { load = millisecondsOf([&] { ok = loadClean(browser, path); }); };
        if (pass++ % 2 == 0) {
            floorPass();
            loadPass();
        } else {
            loadPass();
            floorPass();
        }
        if (!ok || browser.list.allEntries().size() != static_cast<std::size_t>(count)
            || rows != static_cast<std::int64_t>(count) + 1 || listed != count) {
            fail(state, "load of " + path.toStdString() + " failed");
            break;
        }
        state.SetIterationTime(load / 1000.0);
        state.counters["load_ms"] = load;
        state.counters["floor_ms"] = floorMs;
        state.counters["bare_ms"] = bare;
    }
}

// --- Start-up against the load ---------------------------------------------------------

// The children's environment, set in main(): TVM_QUIT_WHEN_LISTED makes the program end once
// the loaded list has first been painted (the splash window does not wait), and without a
// display both the program and the bare window run offscreen. On an X display a window
// manager must run: the program waits up to 2 s for its window to be maximised, which only
// a window manager does.

// The program started on the file until it says the loaded list is painted; -1 when it does
// not get there. With whole, until the process has ended.
double startUpMs(const QString &path, bool whole = false)
{
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const auto t0 = std::chrono::steady_clock::now();
    program.start(QStringLiteral(TVM_PROGRAM), {path});
    bool listed = false;
    while (!listed && program.waitForReadyRead(60000))
        listed = program.readAll().contains("listed");
    auto t1 = std::chrono::steady_clock::now();
    if (!program.waitForFinished(60000) || program.exitStatus() != QProcess::NormalExit
        || program.exitCode() != 0 || !listed)
        return -1;
    if (whole)
        t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

// The bare window as a whole process, from its start to its end; -1 when it fails.
double bareWindowMs()
{
    QProcess window;
    window.setProcessChannelMode(QProcess::ForwardedChannels);
    const auto t0 = std::chrono::steady_clock::now();
    window.start(QStringLiteral(TVM_BARE_WINDOW), QStringList());
    if (!window.waitForFinished(60000) || window.exitStatus() != QProcess::NormalExit
        || window.exitCode() != 0)
        return -1;
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

// Pairs of whole processes, the program on 1,000 rosters and the bare window, taking turns
// going first; the figure is the median of the pairs' differences.
void startUpAgainstBareWindow(benchmark::State &state)
{
    const QString &path = setup->files[0];
    int pass = 0;
    for (auto _ : state) {
        double program = 0;
        double bare = 0;
        if (pass++ % 2 == 0) {
            program = startUpMs(path, true);
            bare = bareWindowMs();
        } else {
            bare = bareWindowMs();
            program = startUpMs(path, true);
        }
        if (program < 0 || bare < 0) {
            fail(state, "start-up on " + path.toStdString() + " or the bare window failed");
            break;
        }
        state.SetIterationTime(program / 1000.0);
        state.counters["startup_ms"] = program;
        state.counters["bare_window_ms"] = bare;
        state.counters["over_ms"] = program - bare;
    }
}

void startUpAgainstLoad(benchmark::State &state)
{
    const QString &path = setup->files[2];
    for (auto _ : state) {
        const double startUp = startUpMs(path);
        bool ok = false;
        double load = 0;
        {
            Browser browser;
            load = millisecondsOf([&] { ok = loadClean(browser, path); });
        }
        if (startUp < 0 || !ok) {
            fail(state, "start-up on " + path.toStdString() + " failed");
            break;
        }
        state.SetIterationTime(startUp / 1000.0);
        state.counters["startup_ms"] = startUp;
        state.counters["load_ms"] = load;
    }
}

void largeLoad(benchmark::State &state)
{
    for (auto _ : state) {
        Browser browser;
        bool ok = false;
        const double load = millisecondsOf([&] { ok = loadClean(browser, setup->large); });
        if (!ok || browser.list.allEntries().size() != kLargeCount) {
            fail(state, "load of " + setup->large.toStdString() + " failed");
            break;
        }
        state.SetIterationTime(load / 1000.0);
        state.counters["load_ms"] = load;
    }
}

// --- Tab and order change ---------------------------------------------------------------

void tabChange(benchmark::State &state)
{
    Browser &b = *setup->shown;
    const int nameTabs = static_cast<int>(b.view.tabs.size()) - 1;
    for (auto _ : state) {
        // A name tab, then "ALL" again: each change is one measurement.
        const int i = setup->runs++;
        b.view.tab = i % 2 == 0 ? 2 + (i / 2) % nameTabs : 1;
        const double ms = millisecondsOf([&] { b.list.tabChange(); });
        if (b.view.tab != 1 && (b.list.activeIsAll() || b.list.tabEntries().empty())) {
            fail(state, "tab change failed");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
        state.counters["tab_ms"] = ms;
    }
}

void orderChange(benchmark::State &state)
{
    Browser &b = *setup->shown;
    for (auto _ : state) {
        const int order = 1 + (++setup->runs) % 3;  // 2, 3, 1, 2, ...
        const double ms = millisecondsOf([&] { b.list.orderChange(static_cast<ListOrder>(order)); });
        if (b.list.allEntries().size() != 10000) {
            fail(state, "order change failed");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
        state.counters["order_ms"] = ms;
    }
}

// --- Save and delete against a bare transaction ------------------------------------------

struct BareStatements
{
    sqlite3_stmt *update = nullptr;
    sqlite3_stmt *insert = nullptr;
    sqlite3_stmt *remove = nullptr;
    ~BareStatements()
    {
        for (sqlite3_stmt *s : {update, insert, remove})
            sqlite3_finalize(s);
    }
};

// The record and its key columns bound as the file layer binds them: ?1 the record, then
// one parameter a column.
void bindRecord(sqlite3_stmt *s, const RosterRecord &r)
{
    static const FileLayout layout = teamFileLayout();
    sqlite3_bind_blob(s, 1, r.bytes(), sizeof r, SQLITE_TRANSIENT);
    std::vector<QVariant> values;
    layout.extract(r.bytes(), values);
    for (std::size_t i = 0; i < layout.columns.size(); ++i) {
        const int at = static_cast<int>(i) + 2;
        switch (layout.columns[i].type) {
        case FileLayout::Column::Type::Integer:
            sqlite3_bind_int64(s, at, values[i].toLongLong());
            break;
        case FileLayout::Column::Type::Real:
            sqlite3_bind_double(s, at, values[i].toDouble());
            break;
        case FileLayout::Column::Type::Text:
            const QByteArray text = values[i].toString().toUtf8();
            sqlite3_bind_text(s, at, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
    }
}

bool prepareBare(BareStatements &st)
{
    const FileLayout layout = teamFileLayout();
    QByteArray sets = "\"RECORD\" = ?1";
    QByteArray names = "\"RECORD\"";
    QByteArray params = "?1";
    for (std::size_t i = 0; i < layout.columns.size(); ++i) {
        const QByteArray n = '"' + layout.columns[i].name + '"';
        const QByteArray p = '?' + QByteArray::number(static_cast<int>(i) + 2);
        sets += ", " + n + " = " + p;
        names += ", " + n;
        params += ", " + p;
    }
    const QByteArray last = QByteArray::number(static_cast<int>(layout.columns.size()) + 2);
    const QByteArray update = "UPDATE \"ORVANDE\" SET " + sets + " WHERE \"POSITION\" = ?" + last;
    const QByteArray insert = "INSERT INTO \"ORVANDE\" (" + names + ") VALUES (" + params + ")";
    return sqlite3_prepare_v2(setup->bare, update.constData(), -1, &st.update, nullptr) == SQLITE_OK
           && sqlite3_prepare_v2(setup->bare, insert.constData(), -1, &st.insert, nullptr) == SQLITE_OK
           && sqlite3_prepare_v2(setup->bare, "DELETE FROM \"ORVANDE\" WHERE \"POSITION\" = ?1", -1,
                                 &st.remove, nullptr)
                  == SQLITE_OK;
}

bool step(sqlite3_stmt *s)
{
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc == SQLITE_DONE;
}

bool exec(const char *sql) { return sqlite3_exec(setup->bare, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// The bare transaction of a save (withInsert) or a delete: the same writes as the list's,
// the roster rewritten as deleted and, for a save, its new version added. Afterwards,
// untimed, the file is put back as it was.
bool bareWrite(BareStatements &st, const RosterRecord &r, std::int64_t position, bool withInsert, double &ms)
{
    const int positionParam = static_cast<int>(teamFileLayout().columns.size()) + 2;
    RosterRecord deleted = r;
    deleted.deleted = 1;
    bool ok = true;
    ms = millisecondsOf([&] {
        ok = exec("BEGIN IMMEDIATE");
        bindRecord(st.update, deleted);
        sqlite3_bind_int64(st.update, positionParam, position);
        ok = ok && step(st.update);
        if (withInsert) {
            bindRecord(st.insert, r);
            ok = ok && step(st.insert);
        }
        ok = exec(ok ? "COMMIT" : "ROLLBACK") && ok;
    });
    const std::int64_t added = sqlite3_last_insert_rowid(setup->bare);
    if (!ok || !exec("BEGIN IMMEDIATE"))
        return false;
    bindRecord(st.update, r);
    sqlite3_bind_int64(st.update, positionParam, position);
    ok = step(st.update);
    if (ok && withInsert) {
        sqlite3_bind_int64(st.remove, 1, added);
        ok = step(st.remove);
    }
    return exec(ok ? "COMMIT" : "ROLLBACK") && ok;
}

// Saves (an edited roster of the name tab shown) or deletes (a roster of it), each after
// the bare transaction doing the same writes to the same file.
void writeAgainstBare(benchmark::State &state, bool save)
{
    Browser &b = *setup->edited;
    BareStatements st;
    if (!prepareBare(st)) {
        fail(state, "bare statements not prepared");
        return;
    }
    for (auto _ : state) {
        // Untimed: the roster selected, and for a save edited, as the form leaves it.
        const int i = ++setup->runs;
        b.view.row = 1 + i % 5;
        b.list.selectionChanged();
        const RosterRecord before = b.g.record;
        const std::int64_t position = b.list.currentPointer();
        double bare = 0;
        if (!bareWrite(st, before, position, save, bare)) {
            fail(state, std::string("bare transaction failed: ") + sqlite3_errmsg(setup->bare));
            break;
        }
        bool ok = false;
        double ms = 0;
        if (save) {
            b.g.record.matchScore.set(i % 2 ? QStringLiteral("3-1") : QStringLiteral("3-0"));
            ms = millisecondsOf([&] { ok = b.list.saveEdited(); });
        } else {
            ms = millisecondsOf([&] { ok = b.list.markCurrentDeleted(); });
        }
        if (!ok || !b.ui.messages.empty() || b.list.activeIsAll()) {
            fail(state, save ? "save failed" : "delete failed");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
        state.counters[save ? "save_ms" : "delete_ms"] = ms;
        state.counters["bare_ms"] = bare;
    }
}

// --- What the runs give -------------------------------------------------------------------

// Child mode: load the file and report the peak resident set size in MB. The kernel's
// high-water mark of this program's own memory: getrusage() would also count the parent's
// peak before the exec.
int peakRssChild(const QString &path)
{
    Browser browser;
    if (!loadClean(browser, path))
        return 1;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            std::printf("%.1f\n", line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0);  // kB
            return 0;
        }
    }
    return 1;
}

// Profiling mode: the file loaded n times and nothing else, so that a profiler run over
// this process sees the load alone (perf record -g bench_browser --loads FILE 500).
int loadsChild(const QString &path, int n)
{
    for (int i = 0; i < n; ++i) {
        Browser browser;
        if (!loadClean(browser, path))
            return 1;
    }
    return n > 0 ? 0 : 2;
}

}  // namespace

int main(int argc, char **argv)
{
    // The load writes the settings file: keep it out of the user's folder.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    // What every program started from here runs with (startUpMs() says why), and a runtime
    // folder of their own where the session has none.
    qputenv("TVM_QUIT_WHEN_LISTED", "1");
    QTemporaryDir runtime;
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const bool onDisplay = qEnvironmentVariableIsSet("QT_QPA_PLATFORM")
                           || qEnvironmentVariableIsSet("DISPLAY")
                           || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
    if (!onDisplay)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);

    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--peak-rss"))
        return peakRssChild(args[2]);
    if (args.size() == 4 && args[1] == QLatin1String("--loads"))
        return loadsChild(args[2], args[3].toInt());

    benchmark::Initialize(&argc, argv);  // --benchmark_filter=... runs some of them
    QString dir = qEnvironmentVariable("TVM_BENCH_DATA");
    if (dir.isEmpty())
        dir = app.applicationDirPath() + QStringLiteral("/bench-data");
    QDir().mkpath(dir);

    Setup s;
    setup = &s;
    const int counts[3] = {1000, 10000, 100000};
    for (int i = 0; i < 3; ++i) {
        s.files[i] = dataFile(dir, counts[i]);
        if (s.files[i].isEmpty())
            return 1;
    }
    s.large = dataFile(dir, static_cast<int>(kLargeCount));
    if (s.large.isEmpty())
        return 1;
    // The lists the changes run on, and a copy of the file for the writes, shown on a name
    // tab (its table is rebuilt by every save and delete).
    // (A file is held by one list at a time: each list has a copy of its own.)
    s.shown = std::make_unique<Browser>();
    const QString shown = s.scratch.filePath(QStringLiteral("shown.tvm"));
    const QString copy = s.scratch.filePath(QStringLiteral("edited.tvm"));
    s.edited = std::make_unique<Browser>();
    s.edited->list.backups() = Backups(s.scratch.filePath(QStringLiteral("backups")));
    if (!QFile::copy(s.files[1], shown) || !loadClean(*s.shown, shown) || s.shown->view.tabs.size() < 3
        || !QFile::copy(s.files[1], copy) || !loadClean(*s.edited, copy)) {
        std::fprintf(stderr, "cannot load %s\n", qPrintable(s.files[1]));
        return 1;
    }
    s.edited->view.tab = 2;
    s.edited->list.tabChange();
    if (sqlite3_open_v2(QFile::encodeName(copy).constData(), &s.bare, SQLITE_OPEN_READWRITE, nullptr)
            != SQLITE_OK
        || (sqlite3_busy_timeout(s.bare, kLockWaitMs),
            !exec("PRAGMA journal_mode = DELETE; PRAGMA synchronous = EXTRA"))) {
        std::fprintf(stderr, "cannot open %s for the bare transactions\n", qPrintable(copy));
        return 1;
    }
    // Warm-up, untimed: each file read all three ways once, today's backup copy made. The
    // minimal loader is only a floor of the load if it lists the same rosters in the same
    // order: the positions of the two lists must agree.
    for (const QString &f : s.files) {
        Browser b;
        std::vector<MinimalEntry> minimal;
        if (bareRead(f) <= 0 || !loadClean(b, f) || minimalLoad(f, minimal) < 0) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(f));
            return 1;
        }
        const std::vector<ListEntry> &listed = b.list.allEntries();
        if (!std::equal(
                listed.begin(), listed.end(), minimal.begin(), minimal.end(),
                [](const ListEntry &e, const MinimalEntry &m) { return e.recordPosition == m.position; })) {
            std::fprintf(stderr, "the minimal loader does not list %s as the program does\n", qPrintable(f));
            return 1;
        }
    }
    if (startUpMs(s.files[2]) < 0 || startUpMs(s.files[0], true) < 0 || bareWindowMs() < 0) {
        std::fprintf(stderr, "the program did not start on %s or %s, or the bare window failed\n",
                     qPrintable(s.files[2]), qPrintable(s.files[0]));
        return 1;
    }
    {
        Browser b;
        if (!loadClean(b, s.large)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(s.large));
            return 1;
        }
    }
    s.edited->view.row = 1;
    s.edited->list.selectionChanged();
    if (!s.edited->list.saveEdited()) {
        std::fprintf(stderr, "warm-up save failed\n");
        return 1;
    }

    const int repeats[3] = {21, 9, 5};
    for (int i = 0; i < 3; ++i) {
        const std::string name = "load/" + std::to_string(counts[i]);
        measured(benchmark::RegisterBenchmark(name.c_str(), loadAgainstFloor, i, counts[i]), repeats[i]);
    }
    measured(benchmark::RegisterBenchmark("startup/1000", startUpAgainstBareWindow), 11);
    measured(benchmark::RegisterBenchmark("startup/100000", startUpAgainstLoad), 9);
    measured(benchmark::RegisterBenchmark("load/1000000", largeLoad), 3);
    measured(benchmark::RegisterBenchmark("tab_change/10000", tabChange), 40);
    measured(benchmark::RegisterBenchmark("order_change/10000", orderChange), 12);
    // Each write waits for the disk, whose sync times vary widely here: more repetitions.
    measured(benchmark::RegisterBenchmark("save/10000", writeAgainstBare, true), 31);
    measured(benchmark::RegisterBenchmark("delete/10000", writeAgainstBare, false), 31);

    Collector collected;
    benchmark::RunSpecifiedBenchmarks(&collected);
    benchmark::Shutdown();
    s.shown.reset();
    s.edited.reset();
    sqlite3_close(s.bare);
    if (!s.failures.empty()) {
        for (const std::string &why : s.failures)
            std::fprintf(stderr, "%s\n", why.c_str());
        std::fprintf(stderr, "benchmark run failed\n");
        return 1;
    }

    // The figures of the benchmarks that ran (--benchmark_filter may leave some out).
    for (int count : counts) {
        const std::string name = "load/" + std::to_string(count);
        if (!collected.ran(name))
            continue;
        collected.spread(name.c_str(), name, "load_ms");
        collected.spread(name.c_str(), name, "floor_ms");
        collected.spread(name.c_str(), name, "bare_ms");
        const double load = collected.get(name, "median", "load_ms");
        const double floorMs = collected.get(name, "median", "floor_ms");
        const double bare = collected.get(name, "median", "bare_ms");
        std::printf("load_ms_%d %.2f ms\n", count, load);
        std::printf("minimal_loader_ms_%d %.2f ms\n", count, floorMs);
        std::printf("bare_read_ms_%d %.2f ms\n", count, bare);
        std::printf("load_vs_floor_%d %.2f x\n", count, load / floorMs);
    }
    if (collected.ran("startup/1000")) {
        collected.spread("start-up, whole process", "startup/1000", "startup_ms");
        collected.spread("start-up, whole process", "startup/1000", "bare_window_ms");
        collected.spread("start-up, whole process", "startup/1000", "over_ms");
        std::printf("startup_ms_1000 %.1f ms\n", collected.get("startup/1000", "median", "startup_ms"));
        std::printf("bare_window_ms %.1f ms\n", collected.get("startup/1000", "median", "bare_window_ms"));
        std::printf("startup_ms_over_bare_window_1000 %.1f ms\n",
                    collected.get("startup/1000", "median", "over_ms"));
        if (collected.get("startup/1000", "median", "startup_ms") >= 2000)
            std::fprintf(stderr, "start-up took 2 s or more: is a window manager running on the display?\n");
    }
    if (collected.ran("startup/100000")) {
        collected.spread("start-up", "startup/100000", "startup_ms");
        collected.spread("start-up", "startup/100000", "load_ms");
        std::printf("startup_ratio_100000 %.2f x\n",
                    collected.get("startup/100000", "median", "startup_ms")
                        / collected.get("startup/100000", "median", "load_ms"));
    }
    if (collected.ran("load/1000000")) {
        collected.spread("load/1000000", "load/1000000", "load_ms");
        std::printf("load_s_1000000 %.2f s\n", collected.get("load/1000000", "median", "load_ms") / 1000.0);
    }
    if (collected.ran("tab_change/10000")) {
        collected.spread("tab change", "tab_change/10000", "tab_ms");
        std::printf("tab_change_ms_10000 %.2f ms\n", collected.get("tab_change/10000", "median", "tab_ms"));
    }
    if (collected.ran("order_change/10000")) {
        collected.spread("order change", "order_change/10000", "order_ms");
        std::printf("order_change_ms_10000 %.2f ms\n",
                    collected.get("order_change/10000", "median", "order_ms"));
    }
    for (const char *what : {"save", "delete"}) {
        const std::string name = std::string(what) + "/10000";
        const std::string counter = std::string(what) + "_ms";
        if (!collected.ran(name))
            continue;
        collected.spread(name.c_str(), name, counter);
        collected.spread(name.c_str(), name, "bare_ms");
        std::printf("%s_ratio_10000 %.2f x\n", what,
                    collected.get(name, "median", counter) / collected.get(name, "median", "bare_ms"));
    }

    QProcess child;
    child.start(app.applicationFilePath(), {QStringLiteral("--peak-rss"), s.files[2]});
    if (!child.waitForFinished(600000) || child.exitCode() != 0) {
        std::fprintf(stderr, "peak memory run failed\n");
        return 1;
    }
    std::printf("peak_rss_mb_100000 %s MB\n", child.readAllStandardOutput().trimmed().constData());

    // The whole program with 100,000 rosters listed, and the bare window, each to its end.
    const PeakRun program = peakOfProcess(TVM_PROGRAM, {QFile::encodeName(s.files[2]).toStdString()});
    const PeakRun bareWindow = peakOfProcess(TVM_BARE_WINDOW, {});
    if (!program.ok || program.out.find("listed") == std::string::npos || !bareWindow.ok) {
        std::fprintf(stderr, "peak memory of the program or of the bare window failed\n");
        return 1;
    }
    std::printf("gui_peak_rss_mb_100000 %.1f MB\n", program.peakMb);
    std::printf("bare_window_peak_rss_mb %.1f MB\n", bareWindow.peakMb);
    return 0;
}
