// The playing-time report: the chart's drawing pixel by pixel, and the printed report's pages
// (the table, then the chart on one scale over every page) through the preview and a printer.

#include "printing/PlayingTimeReport.h"
#include "report/ReportEngine.h"
#include "season/PlayingTime.h"
#include "support/ChartBars.h"
#include "support/PdfTools.h"
#include "support/ScriptedSystemUi.h"
#include "teamdata/Globals.h"
#include "ui/Fonts.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tvm;
using tvm_test::Bar;
using tvm_test::chartBars;

namespace {

PlayerTime player(const QString &name, int setter, int outside = 0, int bench = 0)
{
    PlayerTime p;
    p.name = name;
    p.raw = name.toLatin1();
    p.court[1] = setter;
    p.court[3] = outside;
    p.bench = bench;
    return p;
}

// A page image drawn at 100 pixels per inch.
QImage rendered(const QString &pageFile)
{
    PageImage page;
    if (!ReportEngine::loadPage(pageFile, page))
        return {};
    QImage image(850, 1100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    ReportEngine::drawPage(painter, page, QRectF(image.rect()));
    return image;
}

}  // namespace

class PlayingTimeReportTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installFontSubstitutions(); }
    void chartBarsFollowTheCounts();
    void pagesHoldTheTableThenTheChart();
};

void PlayingTimeReportTest::chartBarsFollowTheCounts()
{
    // Ann: 4 games at Setter, 2 on the bench; Bo: 2 at Setter, 1 at Outside; Cy: nothing yet.
    const PlayerTime ann = player(QStringLiteral("Ann"), 4, 0, 2);
    const PlayerTime bo = player(QStringLiteral("Bo"), 2, 1);
    const PlayerTime cy = player(QStringLiteral("Cy"), 0);
    const auto draw = [&](ChartScale scale) {
        QImage image(480, 240, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        PainterCanvas canvas(painter);
        paintPlayingTimeChart(canvas, layoutFont(Face::Window, 8), QRectF(0, 0, 480, 240), {ann, bo, cy},
                              scale);
        return image;
    };
    const QImage image = draw({});
    QCOMPARE(image.pixel(0, 0), QColor(Qt::white).rgb());
    const std::vector<Bar> found = chartBars(image);
    QCOMPARE(found.size(), std::size_t(2));  // Cy's bar has no length
    const Bar &a = found[0];
    const Bar &b = found[1];
    QCOMPARE(a.left, b.left);
    // One scale: Ann's six games span the bar area's width, every game the same pixels.
    const double game = a.widths.at(1) / 4.0;
    QVERIFY(game > 20);
    QVERIFY(qAbs(a.widths.at(9) - 2 * game) <= 1);  // the bench, grey, after the court rows
    QVERIFY(qAbs(b.widths.at(1) - 2 * game) <= 1);
    QVERIFY(qAbs(b.widths.at(3) - game) <= 1);
    QCOMPARE(a.widths.size(), std::size_t(2));
    QCOMPARE(b.widths.size(), std::size_t(2));
    QCOMPARE(a.right - a.left, a.widths.at(1) + a.widths.at(9));  // no gaps between stacks
    QVERIFY(qAbs((b.right - b.left) - 3 * game) <= 1);
    // The grey stack follows the Setter stack; Outside follows Setter.
    QCOMPARE(a.starts.at(9), a.starts.at(1) + a.widths.at(1));
    QCOMPARE(b.starts.at(3), b.starts.at(1) + b.widths.at(1));

    // A scale given for twelve games: Ann's six fill half the width they filled on their own;
    // a wider name given moves every bar's start to the right.
    const std::vector<Bar> halved = chartBars(draw({12, 0}));
    QCOMPARE(halved.size(), std::size_t(2));
    QCOMPARE(halved[0].left, a.left);
    QVERIFY(chartBars(draw({12, 100}))[0].left > a.left + 50);
    QVERIFY(qAbs((halved[0].right - halved[0].left) * 2 - (a.right - a.left)) <= 2);
}

void PlayingTimeReportTest::pagesHoldTheTableThenTheChart()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ScriptedSystemUi ui;
    Globals g(ui);
    // 120 players, the first with 120 games, each next one with a game less: more than a page
    std::vector<PlayerTime> players;
    players.reserve(120);
    // of table rows and more than a page of bars; the names on the last page are the longest.
    for (int i = 0; i < 120; ++i) {
        const QString name = QStringLiteral("Player %1").arg(i + 1, 3, 10, QLatin1Char('0'));
        players.push_back(player(i < 95 ? name : name + QStringLiteral(" Fitzgerald-Smith"), 120 - i));
    }

    QStringList pages;
    std::vector<QImage> images;
    g.reportPreview = [&](Globals &globals, const QStringList &queue) {
        pages = queue;
        for (const QString &f : queue)
            images.push_back(rendered(f));
        globals.GLOBALRESPONSE = 1;  // Print
    };
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    ui.printToPdf = pdf;
    printPlayingTime(g, QStringLiteral("Rosters: ALL    From: open    To: open    9 rosters counted"),
                     players);
    QVERIFY(ui.messages.empty());

    // The table's pages hold no bar; the chart's pages hold every player's bar, on one scale:
    // each bar a game shorter than the one before it, over the page break too.
    QVERIFY(pages.size() >= 4);
    int tablePages = 0;
    std::vector<int> lengths;
    std::vector<int> starts;
    for (const QImage &image : images) {
        QVERIFY(!image.isNull());
        const std::vector<Bar> found = chartBars(image);
        if (found.empty()) {
            QVERIFY2(lengths.empty(), "a table page after the chart");
            ++tablePages;
            continue;
        }
        for (const Bar &bar : found) {
            QCOMPARE(bar.widths.size(), std::size_t(1));  // Setter only
            lengths.push_back(bar.right - bar.left);
            if (!starts.empty())
                QCOMPARE(bar.left, starts.front());
            starts.push_back(bar.left);
        }
    }
    QVERIFY(tablePages >= 2);
    // The last bars are too short to find; the ones found shrink steadily from page to page,
    // every one starting where the first does.
    QVERIFY(lengths.size() > 100);
    const double perGame = lengths.front() / 120.0;
    for (std::size_t i = 0; i < lengths.size(); ++i)
        QVERIFY2(qAbs(lengths[i] - perGame * double(120 - int(i))) <= 2.0, qPrintable(QString::number(i)));

    // Print chose the printer: every page on it.
    const QString info = tvm_test::popplerTool(QStringLiteral("pdfinfo"), {pdf});
    if (info.isNull())
        QSKIP("pdfinfo is not installed");
    const QRegularExpressionMatch count = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    QVERIFY(count.hasMatch());
    QCOMPARE(count.captured(1).toInt(), int(pages.size()));
}

QTEST_MAIN(PlayingTimeReportTest)
#include "tst_playingtimereport.moc"
