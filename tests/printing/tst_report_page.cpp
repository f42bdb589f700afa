// The roster page and the report engine: pages are rendered from their page images into
// bitmaps at a known scale and checked against the layout's coordinates.

#include "printing/RosterPage.h"

#include "report/ReportEngine.h"
#include "teamdata/RosterRecord.h"
#include "ui/Fonts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

using namespace tvm;

namespace {

// Pixels per thousandth of an inch of the bitmaps below: 100 per inch unless a test asks
// for finer ones.
constexpr double defaultScale = 0.1;
double scaleOf(const QImage &img) { return img.width() / 8500.0; }
// The detail band's corner on the page: body (1000, 1600) plus the offset (10, 10).
const QPoint band(1010, 1610);

QImage blankImage(double scale = defaultScale)
{
    QImage img(int(8500 * scale), int(11000 * scale), QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// Renders one page of the sheet through the engine: recorded, saved, loaded, replayed.
QImage renderPage(const RosterSheet &sheet, double scale = defaultScale)
{
    ReportEngine report(RosterPage::layout(), RosterPage().headerPainter(), RosterPage().footerPainter());
    if (!report.open())
        return {};
    report.printDetail(RosterPage().detailPainter(sheet));
    report.endPage();
    PageImage picture;
    if (!ReportEngine::loadPage(report.pageFiles().constLast(), picture))
        return {};
    QImage img = blankImage(scale);
    QPainter p(&img);
    ReportEngine::drawPage(p, picture, QRectF(0, 0, img.width(), img.height()));
    return img;
}

bool dark(QRgb c) { return qGray(c) < 160; }
bool inked(QRgb c) { return qGray(c) < 235; }

// Pixel at a page position in thousandths of an inch.
QRgb at(const QImage &img, int x, int y) { return img.pixel(int(x * scaleOf(img)), int(y * scaleOf(img))); }

// The rectangle, in thousandths, around every pixel of a that differs from b.
QRect difference(const QImage &a, const QImage &b)
{
    const double scale = scaleOf(a);
    QRect r;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                r |= QRect(x, y, 1, 1);
        }
    }
    if (r.isNull())
        return {};
    return QRect(int(r.x() / scale), int(r.y() / scale), int(r.width() / scale), int(r.height() / scale));
}

// Every inked pixel of the page region, in thousandths.
QRect inkIn(const QImage &img, const QRect &region)
{
    const double scale = scaleOf(img);
    QRect r;
    const QRect px(int(region.x() * scale), int(region.y() * scale), int(region.width() * scale),
                   int(region.height() * scale));
    for (int y = px.top(); y <= px.bottom(); ++y) {
        for (int x = px.left(); x <= px.right(); ++x) {
            if (inked(img.pixel(x, y)))
                r |= QRect(x, y, 1, 1);
        }
    }
    if (r.isNull())
        return {};
    return QRect(int(r.x() / scale), int(r.y() / scale), int(r.width() / scale), int(r.height() / scale));
}

QRect onPage(const QRect &inBand) { return inBand.translated(band); }

int pdfPageCount(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    return int(QString::fromLatin1(f.readAll()).count(page));
}

}  // namespace

class ReportPageTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installFontSubstitutions(); }

    // The box, the five column lines and the fifteen row lines where the layout puts them.
    void gridLinesLieOnTheirCoordinates()
    {
        const QImage img = renderPage(RosterSheet{}, 0.5);
        QVERIFY(!img.isNull());
        const int columnMiddles[] = {300, 1120, 2200, 3280, 4350, 5440};
        const int rowLines[] = {427,  730,  1030, 1330, 1630, 1930, 2230, 2530, 2830,
                                3130, 3430, 3730, 4031, 4344, 4656, 4948, 5240};
        for (const int y : rowLines) {
            for (const int x : columnMiddles)
                QVERIFY2(dark(at(img, band.x() + x, band.y() + y)),
                         qPrintable(QStringLiteral("row line %1 at x %2").arg(y).arg(x)));
        }
        const int rowMiddles[] = {580, 880, 1180, 2380, 3580, 4190, 4500, 4800, 5100};
        const int columnLines[] = {10, 583, 1660, 2737, 3814, 4891, 5989};
        for (const int x : columnLines) {
            for (const int y : rowMiddles)
                QVERIFY2(dark(at(img, band.x() + x, band.y() + y)),
                         qPrintable(QStringLiteral("column line %1 at y %2").arg(x).arg(y)));
        }
        // Between the lines of the body rows the paper is blank (no values on this sheet).
        for (const int x : {1120, 2200, 3280, 4350, 5440}) {
            for (const int y : {880, 1180, 2380, 3580, 4190, 4500, 4800, 5100})
                QVERIFY2(!inked(at(img, band.x() + x, band.y() + y)),
                         qPrintable(QStringLiteral("ink at %1, %2").arg(x).arg(y)));
        }
        // The line at 4344 is the short one: it stops at 5968, short of the box's right edge.
        QVERIFY(!inked(at(img, band.x() + 5980, band.y() + 4344)));
        QVERIFY(dark(at(img, band.x() + 5980, band.y() + 4031)));
        // Column lines run 4802 down from their tops, the box's bottom edge at 5240.
        QVERIFY(!inked(at(img, band.x() + 1660, band.y() + 5280)));
        QVERIFY(!inked(at(img, band.x() + 1660, band.y() + 380)));
    }

    // Every printed cell's value, alone on the sheet, lands centred in its box.
    void eachValueIsCentredInItsBox()
    {
        const QImage blank = renderPage(RosterSheet{});
        for (int row = 1; row <= RosterSheet::rows; ++row) {
            if (row == 13)
                continue;
            for (int game = 1; game <= RosterSheet::games; ++game) {
                RosterSheet sheet;
                sheet.cell[row - 1][game - 1] = QStringLiteral("HIH");
                const QRect ink = difference(renderPage(sheet), blank);
                const QRect box = onPage(RosterPage::cellBox(row, game));
                const QString where = QStringLiteral("row %1 game %2: ink %3,%4 %5x%6")
                                          .arg(row)
                                          .arg(game)
                                          .arg(ink.x())
                                          .arg(ink.y())
                                          .arg(ink.width())
                                          .arg(ink.height());
                QVERIFY2(!ink.isNull(), qPrintable(where));
                QVERIFY2(box.adjusted(-10, -10, 10, 10).contains(ink), qPrintable(where));
                QVERIFY2(qAbs(ink.center().x() - box.center().x()) <= 30, qPrintable(where));
                QVERIFY2(qAbs(ink.center().y() - box.center().y()) <= 30, qPrintable(where));
            }
        }
    }

    // A 20-character name takes its box's width and stays inside it; so does a 40-character
    // score in its narrower box.
    void longValuesFillTheirBoxesAndStayInside_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("game");
        QTest::addColumn<QString>("value");
        QTest::newRow("20 characters, default box") << 3 << 2 << QStringLiteral("Maximiliana Ravensbe");
        QTest::newRow("20 characters, given box") << 2 << 3 << QStringLiteral("Maximiliana Ravensbe");
        QTest::newRow("40-character score")
            << 15 << 3 << QStringLiteral("25-23 after two timeouts and a long rally");
    }

    void longValuesFillTheirBoxesAndStayInside()
    {
        QFETCH(int, row);
        QFETCH(int, game);
        QFETCH(QString, value);
        RosterSheet sheet;
        sheet.cell[row - 1][game - 1] = value;
        const QRect ink = difference(renderPage(sheet), renderPage(RosterSheet{}));
        const QRect box = onPage(RosterPage::cellBox(row, game));
        QVERIFY(!ink.isNull());
        QVERIFY2(box.adjusted(-10, -10, 10, 10).contains(ink),
                 qPrintable(QStringLiteral("ink %1..%2 box %3..%4")
                                .arg(ink.left())
                                .arg(ink.right())
                                .arg(box.left())
                                .arg(box.right())));
        QVERIFY2(ink.width() >= box.width() * 8 / 10,
                 qPrintable(QStringLiteral("ink %1 wide in a box of %2").arg(ink.width()).arg(box.width())));
    }

    // Row 13, games 6 to 9, the other score fields and blank values leave no ink at all.
    void unprintedFieldsAndBlankValuesLeaveNoInk()
    {
        RosterRecord blank;
        blank.clear();
        RosterRecord r;
        r.clear();
        for (int game = 1; game <= 9; ++game)
            r.cell(13, game).set(QStringLiteral("Row thirteen"));
        for (int row = 1; row <= 15; ++row) {
            for (int game = 6; game <= 9; ++game)
                r.cell(row, game).set(QStringLiteral("Game %1").arg(game));
            r.cell(row, 1).set(QStringLiteral("   "));
        }
        for (int game = 1; game <= 5; ++game)
            r.cell(15, game).set(QStringLiteral("Row fifteen"));
        r.unusedText7.set(QStringLiteral("Not a game score"));
        r.nameScoreKey.set(QStringLiteral("Varsity - 3-1"));
        const QImage a = renderPage(RosterSheet::fromRecord(r));
        const QImage b = renderPage(RosterSheet::fromRecord(blank));
        QVERIFY(!a.isNull());
        const QRect d = difference(a, b);
        QVERIFY2(
            d.isNull(),
            qPrintable(
                QStringLiteral("ink at %1,%2 %3x%4").arg(d.x()).arg(d.y()).arg(d.width()).arg(d.height())));
        // Row 13 has no label either: between its lines, every column is paper.
        const int columnEdges[] = {10, 583, 1660, 2737, 3814, 4891, 5989};
        for (int c = 0; c + 1 < 7; ++c) {
            const QRect inside(columnEdges[c] + 15, 4344 + 15, columnEdges[c + 1] - columnEdges[c] - 30,
                               4656 - 4344 - 30);
            QCOMPARE(inkIn(a, onPage(inside)), QRect());
        }
    }

    // The record's fields reach the sheet: roster name, match score, opponent, date and
    // win/loss on the heading lines, the grid cells and the game scores at their places.
    void recordFieldsReachTheSheet()
    {
        using F = RosterPage::HeadingField;
        RosterRecord r;
        r.clear();
        r.rosterName.set(QStringLiteral("Varsity"));
        r.matchScore.set(QStringLiteral("3-1"));
        r.winLoss.set(QStringLiteral("Win"));
        r.opponent.set(QStringLiteral("Northfield Hawks"));
        r.date.set(QStringLiteral("81452"));
        r.cell(12, 3).set(QStringLiteral("Ana"));
        r.gameScore(5).set(QStringLiteral("15-9"));
        const RosterSheet s = RosterSheet::fromRecord(r);
        QCOMPARE(s.rosterName, QStringLiteral("Varsity"));
        QCOMPARE(s.score, QStringLiteral("3-1"));
        QCOMPARE(s.winLoss, QStringLiteral("Win"));
        QCOMPARE(s.opponent, QStringLiteral("Northfield Hawks"));
        QVERIFY(!s.date.isEmpty());
        QCOMPARE(s.date.size(), 8);  // mm/dd/yy
        QCOMPARE(s.cell[11][2], QStringLiteral("Ana"));
        QCOMPARE(s.cell[14][4], QStringLiteral("15-9"));

        const QImage img = renderPage(s);
        for (const F field : {F::RosterName, F::Score, F::Opponent, F::Date, F::WinLoss}) {
            const QRect box = RosterPage::headingBox(field);
            const QRect ink = inkIn(img, onPage(box));
            QVERIFY2(!ink.isNull(), qPrintable(QStringLiteral("field %1").arg(int(field))));
            QVERIFY(ink.left() <= band.x() + box.x() + 20);  // left-aligned in its box
        }

        // Two rosters of one opponent and date print different sheets.
        RosterSheet jv = s;
        jv.rosterName = QStringLiteral("JV");
        QVERIFY(!difference(renderPage(jv), img).isNull());
    }

    // Each heading value, at its longest in wide letters, stays in its box: it is cut at a
    // whole letter, takes most of the box, and the box holds nothing else of the sheet (no
    // label, no other value, no grid line).
    void headingValuesStayInTheirBoxes_data()
    {
        using F = RosterPage::HeadingField;
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("roster name, 30 characters") << int(F::RosterName) << QString(30, QLatin1Char('W'));
        QTest::newRow("match score, 20 characters") << int(F::Score) << QString(20, QLatin1Char('W'));
        QTest::newRow("opponent, 40 characters") << int(F::Opponent) << QString(40, QLatin1Char('W'));
        QTest::newRow("date") << int(F::Date) << QStringLiteral("12/31/99");
        QTest::newRow("win/loss, 30 characters") << int(F::WinLoss) << QString(30, QLatin1Char('W'));
    }

    void headingValuesStayInTheirBoxes()
    {
        using F = RosterPage::HeadingField;
        QFETCH(int, field);
        QFETCH(QString, value);
        RosterSheet sheet;
        switch (F(field)) {
        case F::RosterName:
            sheet.rosterName = value;
            break;
        case F::Score:
            sheet.score = value;
            break;
        case F::Opponent:
            sheet.opponent = value;
            break;
        case F::Date:
            sheet.date = value;
            break;
        case F::WinLoss:
            sheet.winLoss = value;
            break;
        }
        const QImage blank = renderPage(RosterSheet{}, 0.3);
        const QRect ink = difference(renderPage(sheet, 0.3), blank);
        const QRect box = onPage(RosterPage::headingBox(F(field)));
        QVERIFY(!ink.isNull());
        QVERIFY2(box.adjusted(-5, -5, 5, 5).contains(ink),
                 qPrintable(QStringLiteral("ink %1,%2 %3x%4 in the box %5,%6 %7x%8")
                                .arg(ink.x())
                                .arg(ink.y())
                                .arg(ink.width())
                                .arg(ink.height())
                                .arg(box.x())
                                .arg(box.y())
                                .arg(box.width())
                                .arg(box.height())));
        if (value.size() > 8)
            QVERIFY2(
                ink.width() >= box.width() * 8 / 10,
                qPrintable(QStringLiteral("ink %1 wide in a box of %2").arg(ink.width()).arg(box.width())));
        QCOMPARE(inkIn(blank, box), QRect());
        // No two boxes share a point, and all lie above the grid.
        for (const F other : {F::RosterName, F::Score, F::Opponent, F::Date, F::WinLoss}) {
            if (int(other) != field)
                QVERIFY(!RosterPage::headingBox(other).intersects(RosterPage::headingBox(F(field))));
        }
        QVERIFY(RosterPage::headingBox(F(field)).bottom() < 427 - 10);
    }

    // Labels and the heading row are green, values and the heading line black.
    void coloursFollowTheLayout()
    {
        RosterSheet s;
        s.opponent = QStringLiteral("HHHH");
        s.cell[1][1] = QStringLiteral("HHHH");
        const QImage img = renderPage(s);
        auto darkest = [&img](const QRect &region) {
            const double scale = scaleOf(img);
            QRgb best = qRgb(255, 255, 255);
            const QRect px(int(region.x() * scale), int(region.y() * scale), int(region.width() * scale),
                           int(region.height() * scale));
            for (int y = px.top(); y <= px.bottom(); ++y)
                for (int x = px.left(); x <= px.right(); ++x)
                    if (qGray(img.pixel(x, y)) < qGray(best))
                        best = img.pixel(x, y);
            return best;
        };
        const QRgb label = darkest(onPage(QRect(40, 890, 400, 100)));    // "Libero"
        const QRgb heading = darkest(onPage(QRect(83, 531, 400, 150)));  // "Game"
        const QRgb value = darkest(onPage(RosterPage::cellBox(2, 2)));
        const QRgb opponent = darkest(onPage(RosterPage::headingBox(RosterPage::HeadingField::Opponent)));
        for (const QRgb green : {label, heading}) {
            QVERIFY(qGreen(green) > qRed(green) + 60);
            QVERIFY(qGreen(green) > qBlue(green) + 60);
        }
        for (const QRgb black : {value, opponent}) {
            QVERIFY(qGray(black) < 100);
            QVERIFY(qAbs(qGreen(black) - qRed(black)) < 20);
        }
    }

    void pageNumberText_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << 1 << QStringLiteral("Page    1");
        QTest::newRow("12") << 12 << QStringLiteral("Page   12");
        QTest::newRow("9999") << 9999 << QStringLiteral("Page 9999");
    }

    void pageNumberText()
    {
        QFETCH(int, page);
        QFETCH(QString, text);
        QCOMPARE(RosterPage::pageNumberText(page), text);
    }

    // Header and footer at their places; the page number is the only difference between
    // two pages of the same roster.
    void headerAndFooterOnEveryPage()
    {
        const QImage one = renderPage(RosterSheet{});
        QImage two;
        {
            ReportEngine report(RosterPage::layout(), RosterPage().headerPainter(),
                                RosterPage().footerPainter());
            QVERIFY(report.open());
            report.printDetail(RosterPage().detailPainter(RosterSheet{}));
            report.printDetail(RosterPage().detailPainter(RosterSheet{}));
            QVERIFY(report.endPage());
            QCOMPARE(report.pageCount(), 2);
            PageImage picture;
            QVERIFY(ReportEngine::loadPage(report.pageFiles().at(1), picture));
            two = blankImage();
            QPainter p(&two);
            ReportEngine::drawPage(p, picture, QRectF(0, 0, two.width(), two.height()));
        }
        const QRect footerBox(1000 + 5240, 9700 + 31, 698, 135);
        const QRect changed = difference(one, two);
        QVERIFY(!changed.isNull());
        QVERIFY(footerBox.adjusted(-10, -10, 10, 10).contains(changed));
        QVERIFY(!inkIn(one, footerBox).isNull());
        // The title in its box; the icon where the resources carry it.
        const QRect title = inkIn(one, QRect(1000 + 1979, 1000 + 52, 2542, 354));
        QVERIFY(!title.isNull());
        QVERIFY(title.left() < 1000 + 1979 + 60);
        if (QFile::exists(QStringLiteral(":/images/volleyball.ico")))
            QVERIFY(!inkIn(one, QRect(1000 + 1229, 1000 + 52, 333, 333)).isNull());
        // Nothing of the header spills below its band, down to the detail band's top.
        QCOMPARE(inkIn(one, QRect(1000, 1000 + 448, 6000, band.y() - 1448)), QRect());
    }

    // The engine on a layout of its own: page breaks, numbering, page images and their folder.
    void enginePlacesBandsAndBreaksPages()
    {
        ReportLayout l;
        l.page = QSize(8500, 11000);
        l.header = QRect(500, 500, 7500, 300);
        l.body = QRect(500, 1000, 7500, 1000);
        l.detail = QRect(0, 100, 7500, 400);  // two fit: 100 + 2 × 400 <= 1000
        l.footer = QRect(500, 10000, 7500, 300);
        std::vector<int> headers, footers;
        std::vector<QPoint> origins;
        ReportEngine report(
            l, [&headers](PageCanvas &, int n) { headers.push_back(n); },
            [&footers](PageCanvas &, int n) { footers.push_back(n); });
        QStringList queue;
        QVERIFY(report.open());
        report.setPreview(&queue);
        QCOMPARE(report.detailsPerPage(), 2);
        for (int i = 0; i < 5; ++i) {
            QVERIFY(report.printDetail(
                [&origins](PageCanvas &p) { origins.push_back(p.transform().map(QPoint(0, 0))); }));
        }
        QVERIFY(report.endPage());
        QCOMPARE(headers, (std::vector<int>{1, 2, 3}));
        QCOMPARE(footers, (std::vector<int>{1, 2, 3}));
        QCOMPARE(origins,
                 (std::vector<QPoint>{{500, 1100}, {500, 1500}, {500, 1100}, {500, 1500}, {500, 1100}}));
        QCOMPARE(queue, report.pageFiles());
        QCOMPARE(queue.size(), 3);
        for (const QString &f : queue) {
            QVERIFY(f.size() <= 80);
            QVERIFY(QFileInfo::exists(f));
            PageImage picture;
            QVERIFY(ReportEngine::loadPage(f, picture));
            QCOMPARE(picture.pageRect(), QRect(0, 0, 8500, 11000));
        }
        QVERIFY(report.endPage());  // nothing in progress: no empty page
        QCOMPARE(report.pageCount(), 3);

        const QString folder = QFileInfo(queue.first()).absolutePath();
        report.close();
        QVERIFY(!QFileInfo::exists(queue.first()));
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(!report.printDetail([](PageCanvas &) {}));  // closed

        // Opened again, numbering starts over.
        headers.clear();
        QVERIFY(report.open());
        report.printDetail([](PageCanvas &) {});
        report.endPage();
        QCOMPARE(headers, std::vector<int>{1});
    }

    // A page image fills its target whatever the resolution of the device it lands on.
    void pageImagesReplayAtAnyResolution()
    {
        ReportEngine report(RosterPage::layout(), RosterPage().headerPainter(), RosterPage().footerPainter());
        QVERIFY(report.open());
        report.printDetail(RosterPage().detailPainter(RosterSheet{}));
        QVERIFY(report.endPage());
        PageImage picture;
        QVERIFY(ReportEngine::loadPage(report.pageFiles().constFirst(), picture));
        QImage screen = blankImage();
        QImage paper = blankImage();
        paper.setDotsPerMeterX(11811);  // 300 per inch
        paper.setDotsPerMeterY(11811);
        for (QImage *img : {&screen, &paper}) {
            QPainter p(img);
            ReportEngine::drawPage(p, picture, QRectF(0, 0, img->width(), img->height()));
        }
        QCOMPARE(difference(screen, paper), QRect());
        // The live paint routine and the recorded page put the grid in the same place.
        QImage live = blankImage();
        {
            QPainter p(&live);
            p.scale(defaultScale, defaultScale);
            report.paintPage(p, 1, {RosterPage().detailPainter(RosterSheet{})});
        }
        for (const int y : {427, 730, 4344, 5240})
            QVERIFY(dark(at(live, band.x() + 2200, band.y() + y))
                    && dark(at(screen, band.x() + 2200, band.y() + y)));
    }

    // Printing replays every page, in order, one sheet each.
    void printingPutsEveryPageOnPaper()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        ReportEngine report(RosterPage::layout(), RosterPage().headerPainter(), RosterPage().footerPainter());
        QVERIFY(report.open());
        for (int i = 0; i < 3; ++i)
            report.printDetail(RosterPage().detailPainter(RosterSheet{}));
        QVERIFY(report.endPage());
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("three.pdf")));
        QVERIFY2(report.print(printer), qPrintable(report.lastError()));
        QCOMPARE(pdfPageCount(dir.filePath(QStringLiteral("three.pdf"))), 3);

        printer.setOutputFileName(dir.filePath(QStringLiteral("missing/folder.pdf")));
        QVERIFY(!report.print(printer));
        QVERIFY(!report.lastError().isEmpty());
    }
};

QTEST_MAIN(ReportPageTest)
#include "tst_report_page.moc"
