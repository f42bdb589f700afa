// The playing-time report: the chart's drawing pixel by pixel, and the printed report's pages
// (the table, then the chart on one scale over every page) through the preview and a printer.

#include "printing/PlayingTimeReport.h"
#include "report/ReportEngine.h"
#include "season/PlayingTime.h"
#include "support/ChartBars.h"
#include "support/PdfTools.h"
#include "support/ScriptedSystemUi.h"
#include "ui/Fonts.h"
#include "ui/ReadableColour.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <map>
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

// A canvas that keeps what is drawn on it: the texts with their pens, the filled boxes with
// their brushes, the lines; in the canvas's own coordinates (the chart translates nothing).
class RecordingCanvas final : public PageCanvas
{
public:
    struct Text
    {
        QPointF at;
        QString text;
        QColor pen;
    };
    struct Box
    {
        QRectF rect;
        QColor brush;
    };
    std::vector<Text> texts;
    std::vector<Box> boxes;
    std::vector<QLineF> lines;

    void save() override {}
    void restore() override {}
    void translate(const QPointF &) override {}
    QTransform transform() const override { return {}; }
    void setPen(const QPen &pen) override { m_pen = pen; }
    void setBrush(const QBrush &brush) override { m_brush = brush; }
    void setFont(const QFont &) override {}
    void setClipRect(const QRectF &, Qt::ClipOperation) override {}
    void drawLine(const QLineF &line) override { lines.push_back(line); }
    void drawRect(const QRectF &rect) override { boxes.push_back({rect, m_brush.color()}); }
    void drawText(const QPointF &position, const QString &text) override
    {
        texts.push_back({position, text, m_pen.color()});
    }
    void drawProgramIcon(const QRectF &, int) override {}

    using PageCanvas::drawLine;
    using PageCanvas::setPen;

    // The texts that are whole numbers, as (value, centre x, baseline y).
    struct Number
    {
        int value;
        double centre;
        double baseline;
        double left;
    };
    std::vector<Number> numbers(const QFont &font) const
    {
        const QFontMetricsF fm(font);
        std::vector<Number> out;
        for (const Text &t : texts) {
            bool ok = false;
            const int value = t.text.toInt(&ok);
            if (ok)
                out.push_back({value, t.at.x() + fm.horizontalAdvance(t.text) / 2, t.at.y(), t.at.x()});
        }
        return out;
    }

private:
    QPen m_pen;
    QBrush m_brush;
};

}  // namespace

class PlayingTimeReportTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installFontSubstitutions(); }
    void chartBarsFollowTheCounts();
    void tickStep_data();
    void tickStep();
    void chartHasScaleAndTotals();
    void chartColours_data();
    void chartColours();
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

void PlayingTimeReportTest::tickStep_data()
{
    QTest::addColumn<int>("games");
    QTest::addColumn<double>("perGame");
    QTest::addColumn<double>("spacing");
    QTest::addColumn<int>("step");
    QTest::newRow("every game has room") << 6 << 40.0 << 30.0 << 1;
    QTest::newRow("every second") << 6 << 20.0 << 30.0 << 2;
    QTest::newRow("every fifth") << 60 << 7.0 << 30.0 << 5;
    QTest::newRow("every tenth") << 120 << 4.0 << 30.0 << 10;
    QTest::newRow("hundreds") << 5000 << 0.1 << 30.0 << 500;
    QTest::newRow("no room: the end alone") << 7 << 1.0 << 30.0 << 7;
    QTest::newRow("a bar of no width") << 4 << 0.0 << 30.0 << 4;
}

void PlayingTimeReportTest::tickStep()
{
    QFETCH(int, games);
    QFETCH(double, perGame);
    QFETCH(double, spacing);
    QFETCH(int, step);
    QCOMPARE(chartTickStep(games, perGame, spacing), step);
}

void PlayingTimeReportTest::chartHasScaleAndTotals()
{
    // Ann 4 at Setter and 2 on the bench, Bo 2 at Setter and 1 at Outside, Cy none.
    const std::vector<PlayerTime> players{player(QStringLiteral("Ann"), 4, 0, 2),
                                          player(QStringLiteral("Bo"), 2, 1),
                                          player(QStringLiteral("Cy"), 0)};
    const QFont font = layoutFont(Face::Window, 8);
    RecordingCanvas canvas;
    paintPlayingTimeChart(canvas, font, QRectF(0, 0, 480, 240), players);

    // Each bar's stacks, from the first box after the background that has a bar colour.
    std::map<double, std::pair<double, double>> bars;  // top -> (left, right)
    for (const auto &box : canvas.boxes) {
        bool barColour = false;
        for (int pos = 0; pos < kChartPositions; ++pos)
            barColour = barColour || box.brush == playingTimeColour(pos);
        if (!barColour || box.rect.width() < 12)  // the legend's swatches are small
            continue;
        auto &bar = bars.try_emplace(box.rect.top(), box.rect.left(), box.rect.right()).first->second;
        bar.first = std::min(bar.first, box.rect.left());
        bar.second = std::max(bar.second, box.rect.right());
    }
    QCOMPARE(bars.size(), std::size_t(2));
    const double left = bars.begin()->second.first;
    const double perGame = (bars.begin()->second.second - left) / 6;

    // The scale's values stand above the bars, one tick each, at the games they mean; the
    // totals stand to the right of their bars.
    std::vector<RecordingCanvas::Number> ticks;
    std::vector<RecordingCanvas::Number> totals;
    for (const auto &n : canvas.numbers(font))
        (n.baseline < bars.begin()->first ? ticks : totals).push_back(n);
    QVERIFY(ticks.size() >= 3);
    QCOMPARE(ticks.front().value, 0);
    const int step = ticks[1].value;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        QCOMPARE(ticks[i].value, int(i) * step);
        QVERIFY2(qAbs(ticks[i].centre - (left + ticks[i].value * perGame)) <= 1.0,
                 qPrintable(QString::number(i)));
        const bool marked = std::any_of(canvas.lines.begin(), canvas.lines.end(), [&](const QLineF &l) {
            return qAbs(l.x1() - (left + ticks[i].value * perGame)) <= 1.0 && l.x1() == l.x2();
        });
        QVERIFY(marked);
    }
    QVERIFY(ticks.back().value <= 6 && ticks.back().value + step > 6);
    QCOMPARE(totals.size(), std::size_t(3));
    const std::vector<int> expected{6, 3, 0};
    const std::vector<double> ends{bars.begin()->second.second, std::next(bars.begin())->second.second, left};
    for (std::size_t i = 0; i < totals.size(); ++i) {
        QCOMPARE(totals[i].value, expected[i]);
        QVERIFY(totals[i].left >= ends[i]);
        QVERIFY(totals[i].left < ends[i] + 20);
    }
    for (std::size_t i = 1; i < totals.size(); ++i)
        QVERIFY(totals[i].baseline > totals[i - 1].baseline);
    // Everything, the longest total too, inside the area.
    const QFontMetricsF fm(font);
    for (const auto &t : canvas.texts)
        QVERIFY2(t.at.x() + fm.horizontalAdvance(t.text) <= 480, qPrintable(t.text));
}

void PlayingTimeReportTest::chartColours_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("ink");
    QTest::addColumn<QColor>("drawnInk");
    QTest::newRow("paper") << QColor(Qt::white) << QColor(Qt::black) << QColor(Qt::black);
    QTest::newRow("dark scheme") << QColor(35, 38, 41) << QColor(230, 230, 230) << QColor(230, 230, 230);
    // A scheme's text colour too dark for its base is lightened until it reads.
    QTest::newRow("dim text on dark") << QColor(30, 30, 30) << QColor(90, 90, 90) << QColor();
}

void PlayingTimeReportTest::chartColours()
{
    QFETCH(QColor, background);
    QFETCH(QColor, ink);
    QFETCH(QColor, drawnInk);
    RecordingCanvas canvas;
    paintPlayingTimeChart(canvas, layoutFont(Face::Window, 8), QRectF(0, 0, 480, 240),
                          {player(QStringLiteral("Ann"), 4, 0, 2)}, {}, {background, ink});
    QVERIFY(!canvas.boxes.empty());
    QCOMPARE(canvas.boxes.front().rect, QRectF(0, 0, 480, 240));
    QCOMPARE(canvas.boxes.front().brush, background);
    QVERIFY(canvas.texts.size() > kChartPositions + 2);  // the legend, the scale, the name, the total
    for (const auto &t : canvas.texts) {
        if (drawnInk.isValid())
            QCOMPARE(t.pen, drawnInk);
        QVERIFY2(contrastRatio(t.pen, background) >= 4.5, qPrintable(t.text));
    }
}

void PlayingTimeReportTest::pagesHoldTheTableThenTheChart()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ScriptedSystemUi ui;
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
    const ReportPreviewHook preview = [&](const QStringList &queue) {
        pages = queue;
        for (const QString &f : queue)
            images.push_back(rendered(f));
        return true;  // Print
    };
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    ui.printToPdf = pdf;
    printPlayingTime(ui, QStringLiteral("Rosters: ALL    From: open    To: open    9 rosters counted"),
                     players, preview);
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

    // The first page of the chart, as printed: a line of the scale's values, evenly from 0
    // to the last tick below 120, the most games, and the first bars ending in their totals.
    const QString chartPage = QString::number(tablePages + 1);
    const QString text = tvm_test::popplerTool(QStringLiteral("pdftotext"),
                                               {QStringLiteral("-layout"), QStringLiteral("-f"), chartPage,
                                                QStringLiteral("-l"), chartPage, pdf, QStringLiteral("-")});
    if (text.isNull())
        QSKIP("pdftotext is not installed");
    const QRegularExpression numbersOnly(QStringLiteral("^\\s*0(\\s+\\d+)+\\s*$"));
    QList<int> scale;
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (numbersOnly.match(line).hasMatch())
            for (const QString &value : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                scale << value.toInt();
    QVERIFY2(scale.size() >= 3, qPrintable(text.left(1500)));
    const int step = scale[1];
    for (int i = 0; i < scale.size(); ++i)
        QCOMPARE(scale[i], i * step);
    QVERIFY(scale.back() <= 120 && scale.back() + step > 120);
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("Player 001\\s+120\\s"))));
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("Player 002\\s+119\\s"))));
}

QTEST_MAIN(PlayingTimeReportTest)
#include "tst_playingtimereport.moc"
