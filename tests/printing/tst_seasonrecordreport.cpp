// The printed season record: its lines laid out on pages (a table running onto the next page
// starts it with its column titles again, a title is never left at the foot of a page) and the
// pages through the preview.
#include "printing/SeasonRecordReport.h"
#include "season/SeasonRecord.h"
#include "support/ScriptedSystemUi.h"
#include "support/TeamFileBuilder.h"

#include <QDate>
#include <QTest>

using namespace tvm;
using namespace tvm_test;
using Line = SeasonRecordPrintLine;

namespace {

// A season of one match against each of n opponents, on n days: tables longer than a page.
SeasonRecord season(int n)
{
    SeasonRecordCounter counter;
    for (int i = 0; i < n; ++i) {
        RosterContents r;
        r.name = i % 2 ? QStringLiteral("Varsity") : QStringLiteral("JV");
        r.opponent = QStringLiteral("Opponent %1").arg(i, 3, 10, QLatin1Char('0'));
        r.date = storedDate(QDate(2024, 8, 20).addDays(i));
        r.score = i % 3 ? QStringLiteral("3-1") : QStringLiteral("1-3");
        counter.add(rosterRecord(r));
    }
    return counter.result();
}

QString shown(const Line &line)
{
    return QString::number(int(line.kind)) + line.cells.join(QLatin1Char('|'));
}

}  // namespace

class SeasonRecordReportTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linesOnPages();
    void printedThroughThePreview();
};

void SeasonRecordReportTest::linesOnPages()
{
    const std::vector<Line> lines = seasonRecordPrintLines(season(70));
    QCOMPARE(lines.front().kind, Line::Kind::Summary);
    QVERIFY(lines.front().cells.first().startsWith(QStringLiteral("Overall 46-24")));
    constexpr int perPage = 20;
    const auto pages = seasonRecordPageLines(lines, perPage);
    QVERIFY(pages.size() > 5);

    // Read back without the titles repeated, the pages hold every line once, in order.
    QStringList read;
    QString lastHeader;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const std::vector<Line> &page = pages[p];
        QVERIFY(!page.empty() && page.size() <= std::size_t{perPage});
        QVERIFY2(page.back().kind != Line::Kind::Title, qPrintable(shown(page.back())));
        QVERIFY(page.front().kind != Line::Kind::Row);  // a row never opens a page bare
        for (std::size_t i = 0; i < page.size(); ++i) {
            const bool repeated = p > 0 && i == 0 && page[0].kind == Line::Kind::Header
                                  && pages[p - 1].back().kind == Line::Kind::Row;
            if (repeated) {
                QCOMPARE(shown(page[0]), lastHeader);  // the column titles of the table it continues
                continue;
            }
            if (page[i].kind == Line::Kind::Header)
                lastHeader = shown(page[i]);
            read << shown(page[i]);
        }
    }
    QStringList all;
    for (const Line &line : lines)
        all << shown(line);
    QCOMPARE(read, all);
}

void SeasonRecordReportTest::printedThroughThePreview()
{
    ScriptedSystemUi ui;
    for (const int rosters : {0, 70}) {
        QStringList pages;
        printSeasonRecord(ui, QStringLiteral("Rosters: ALL    From: open    To: open"), season(rosters),
                          [&](const QStringList &queue) {
                              pages = queue;
                              return false;  // closed without printing
                          });
        QVERIFY(ui.messages.empty());
        if (rosters == 0)
            QCOMPARE(pages.size(), 1);
        else
            QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
    }
}

QTEST_MAIN(SeasonRecordReportTest)
#include "tst_seasonrecordreport.moc"
