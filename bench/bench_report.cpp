// The roster report over 100 rosters of one date: the report's pass (every roster fetched
// through the date key, rendered into page images, the images printed to a PDF file) against
// one bare paint pass that fetches the same rosters and draws the same pages straight into a
// QPdfWriter, in the same run; and the preview's change to a 10 × 10 thumbnail grid over
// those pages.
//
// Timing: Google Benchmark's repetitions, one measured pass each, and its statistics: the
// median is the figure and the spread (min to max) goes to stderr. The two passes alternate
// within each repetition, after a warm-up of each, so both see the same file cache and font
// caches; the ratio is the figure that counts. No window is shown for the passes; the
// preview runs on the offscreen platform unless a display platform is set.

#include "BenchSupport.h"

#include "printing/ReportPreviewWindow.h"
#include "printing/RosterPage.h"
#include "report/ReportEngine.h"
#include "support/GeneratedRosters.h"
#include "support/ScriptedSystemUi.h"
#include "support/TeamState.h"
#include "ui/Fonts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

using namespace tvm;
using namespace tvm_bench;

namespace {

constexpr int rosterCount = 100;

// The team file open as the report finds it, and the date its rosters share.
struct TeamFileFixture
{
    ScriptedSystemUi ui;
    tvm_test::TeamState g{ui};
    QString date;

    bool open(const QString &path)
    {
        g.teamFile.setName(path);
        if (!g.teamFile.open() || !g.teamFile.setKey("DATEKEYKEY") || !g.teamFile.next())
            return false;
        date = g.record.date.get();
        return !date.isEmpty();
    }

    // Every live roster of the date, in key order, handed to each(); -1 when the scan
    // cannot start or ends on anything but the end of the file.
    int forEachRoster(const std::function<void()> &each)
    {
        int n = 0;
        g.teamFile.setQuickScan(true);
        FileResult step = g.teamFile.setKeyFilter("DATEKEYKEY", "DATE", date);
        if (step) {
            for (step = g.teamFile.next(); step; step = g.teamFile.next()) {
                if (g.record.deleted != 0)
                    continue;
                each();
                ++n;
            }
        }
        g.teamFile.setQuickScan(false);
        if (!step.endOfFile()) {
            std::fprintf(stderr, "roster scan failed: error %d\n", step.code());
            return -1;
        }
        return n;
    }
};

// The report's pass: pages recorded into page images, then the images printed.
bool reportPass(TeamFileFixture &f, const RosterPage &page, ReportEngine &report, const QString &pdf,
                QStringList &queue)
{
    queue.clear();
    if (!report.open())
        return false;
    report.setPreview(&queue);
    bool ok = true;
    const int n = f.forEachRoster(
        [&] { ok = report.printDetail(page.detailPainter(RosterSheet::fromRecord(f.g.record))) && ok; });
    ok = report.endPage() && ok && n == rosterCount && queue.size() == rosterCount;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    return ok && report.print(printer);
}

// The same pages painted once, straight into a PDF file.
bool barePass(TeamFileFixture &f, const RosterPage &rosterPage, const ReportEngine &report,
              const QString &pdf)
{
    QPdfWriter writer(pdf);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(1200);
    QPainter painter(&writer);
    const double k = writer.resolution() / 1000.0;
    int page = 0;
    const int n = f.forEachRoster([&] {
        if (page > 0)
            writer.newPage();
        ++page;
        painter.save();
        painter.scale(k, k);
        report.paintPage(painter, page, {rosterPage.detailPainter(RosterSheet::fromRecord(f.g.record))});
        painter.restore();
    });
    return painter.end() && n == rosterCount;
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installFontSubstitutions();

    QString dir = qEnvironmentVariable("TVM_BENCH_DATA");
    if (dir.isEmpty())
        dir = app.applicationDirPath() + QStringLiteral("/bench-data");
    QDir().mkpath(dir);
    const QString path = tvm_bench::dataFile(dir, rosterCount, true);
    if (path.isEmpty())
        return 1;

    TeamFileFixture f;
    if (!f.open(path)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 1;
    }
    QTemporaryDir out;
    const QString reportPdf = out.filePath(QStringLiteral("report.pdf"));
    const QString barePdf = out.filePath(QStringLiteral("bare.pdf"));

    const RosterPage page;
    ReportEngine report(RosterPage::layout(), page.headerPainter(), page.footerPainter());
    QStringList queue;
    std::string failure;
    // Warm-up, untimed: each pass once.
    if (!barePass(f, page, report, barePdf) || !reportPass(f, page, report, reportPdf, queue)) {
        std::fprintf(stderr, "report pass failed: %s\n", qPrintable(report.lastError()));
        return 1;
    }

    // The report's pass against the bare one; the last pass's pages stay for the preview.
    measured(benchmark::RegisterBenchmark(
                 "report/100",
                 [&](benchmark::State &state) {
                     for (auto _ : state) {
                         report.close();
                         bool ok = true;
                         const double bare = millisecondsOf([&] { ok = barePass(f, page, report, barePdf); });
                         const double pass = millisecondsOf(
                             [&] { ok = reportPass(f, page, report, reportPdf, queue) && ok; });
                         if (!ok) {
                             failure = "report pass failed: " + report.lastError().toStdString();
                             state.SkipWithError(failure.c_str());
                             break;
                         }
                         state.SetIterationTime(pass / 1000.0);
                         state.counters["report_ms"] = pass;
                         state.counters["bare_ms"] = bare;
                     }
                 }),
             9);
    // The preview over those pages: from one page to a grid of 10 x 10, painted.
    std::unique_ptr<ReportPreviewWindow> window;
    measured(benchmark::RegisterBenchmark("preview/100",
                                          [&](benchmark::State &state) {
                                              if (!window) {
                                                  window = std::make_unique<ReportPreviewWindow>(queue);
                                                  window->resize(1600, 1000);
                                                  window->show();
                                                  QCoreApplication::processEvents();
                                                  window->timeGridChange(1, 1);  // warm-up, untimed
                                                  window->timeGridChange(10, 10);
                                              }
                                              for (auto _ : state) {
                                                  window->timeGridChange(1, 1);
                                                  const double ms = window->timeGridChange(10, 10);
                                                  state.SetIterationTime(ms / 1000.0);
                                                  state.counters["grid_ms"] = ms;
                                              }
                                          }),
             9);

    benchmark::Initialize(&argc, argv);
    Collector collected;
    benchmark::RunSpecifiedBenchmarks(&collected);
    benchmark::Shutdown();
    if (window)
        window->hide();
    window.reset();
    report.close();
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        return 1;
    }
    if (collected.ran("report/100")) {
        collected.spread("report", "report/100", "report_ms");
        collected.spread("report", "report/100", "bare_ms");
        std::fprintf(stderr, "PDF %lld and %lld bytes\n", static_cast<long long>(QFileInfo(reportPdf).size()),
                     static_cast<long long>(QFileInfo(barePdf).size()));
        std::printf("report_ratio_%d %.2f x\n", rosterCount,
                    collected.get("report/100", "median", "report_ms")
                        / collected.get("report/100", "median", "bare_ms"));
    }
    if (collected.ran("preview/100")) {
        collected.spread("preview", "preview/100", "grid_ms");
        std::printf("preview_10x10_ms_%d %.1f ms\n", rosterCount,
                    collected.get("preview/100", "median", "grid_ms"));
    }
    return 0;
}
