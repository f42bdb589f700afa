// What reaches paper: the pages a print dialog asked for, where they land on any paper, PDF
// files that hold text and lines only, and a job the print server refuses.

#include "printing/RosterPage.h"

#include "report/PrintServer.h"
#include "report/ReportEngine.h"
#include "support/PdfTools.h"
#include "ui/Fonts.h"

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPageRanges>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

Q_DECLARE_METATYPE(std::vector<int>)

using namespace tvm;

namespace {

int pdfPageCount(const QByteArray &pdf)
{
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    return int(QString::fromLatin1(pdf).count(page));
}

// The text of a PDF file laid out as on its pages; a null string when pdftotext is missing.
QString pdfText(const QString &file)
{
    return tvm_test::popplerTool(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-layout"), file, QStringLiteral("-")});
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A report of count one-roster pages, each with the opponent "Team n".
struct FivePages
{
    RosterPage page;
    ReportEngine report{RosterPage::layout(), page.headerPainter(), page.footerPainter()};

    explicit FivePages(int count = 5)
    {
        if (!report.open())
            return;
        for (int i = 1; i <= count; ++i) {
            RosterSheet sheet;
            sheet.opponent = QStringLiteral("Team %1").arg(i);
            sheet.cell[0][0] = QStringLiteral("Ana");
            report.printDetail(page.detailPainter(sheet));
        }
        report.endPage();
    }
};

QPrinter *pdfPrinter(QPrinter &printer, const QString &file)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    return &printer;
}

// Answers as a print server would that rejects jobs.
class RefusingServer final : public PrintJobWatch
{
public:
    int *befores;
    explicit RefusingServer(int *b) : befores(b) {}
    void before(const QPrinter &) override { ++*befores; }
    QString after(const QPrinter &) override
    {
        return QStringLiteral(
            "the printer \"Office\" refused the job: Destination \"Office\" is not accepting jobs");
    }
};

}  // namespace

class PrintOutputTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installFontSubstitutions(); }

    // The dialog's choice of pages, and copies where no print server makes them.
    void printOrderFollowsTheDialog_data()
    {
        QTest::addColumn<QString>("ranges");  // empty: all pages
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("collate");
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<std::vector<int>>("order");  // 1-based
        QTest::newRow("all") << QString() << 1 << true << false << std::vector<int>{1, 2, 3, 4, 5};
        QTest::newRow("2-3") << QStringLiteral("2-3") << 1 << true << false << std::vector<int>{2, 3};
        QTest::newRow("list") << QStringLiteral("1,4-5") << 1 << true << false << std::vector<int>{1, 4, 5};
        QTest::newRow("past the end")
            << QStringLiteral("4-9") << 1 << true << false << std::vector<int>{4, 5};
        QTest::newRow("none there") << QStringLiteral("7-9") << 1 << true << false << std::vector<int>{};
        QTest::newRow("2 copies collated")
            << QStringLiteral("2-3") << 2 << true << false << std::vector<int>{2, 3, 2, 3};
        QTest::newRow("2 copies uncollated")
            << QStringLiteral("2-3") << 2 << false << false << std::vector<int>{2, 2, 3, 3};
        QTest::newRow("reverse") << QStringLiteral("1,4-5") << 1 << true << true << std::vector<int>{5, 4, 1};
        QTest::newRow("reverse, 2 collated")
            << QStringLiteral("2-3") << 2 << true << true << std::vector<int>{3, 2, 3, 2};
    }

    void printOrderFollowsTheDialog()
    {
        QFETCH(QString, ranges);
        QFETCH(int, copies);
        QFETCH(bool, collate);
        QFETCH(bool, reverse);
        QFETCH(std::vector<int>, order);
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        if (!ranges.isEmpty()) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setPageRanges(QPageRanges::fromString(ranges));
        }
        printer.setCopyCount(copies);
        printer.setCollateCopies(collate);
        printer.setPageOrder(reverse ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
        std::vector<int> got;
        for (const int i : ReportEngine::printOrder(printer, 5))
            got.push_back(i + 1);
        QCOMPARE(got, order);
    }

    // Pages 2-3 of a five-page report make a two-page PDF with pages 2 and 3, in order.
    void printsOnlyThePagesAskedFor()
    {
        FivePages five;
        QCOMPARE(five.report.pageCount(), 5);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("two.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        pdfPrinter(printer, file);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setPageRanges(QPageRanges::fromString(QStringLiteral("2-3")));
        QVERIFY2(five.report.print(printer), qPrintable(five.report.lastError()));
        QCOMPARE(pdfPageCount(readAll(file)), 2);

        const QString text = pdfText(file);
        if (text.isNull())
            QSKIP("pdftotext (poppler-utils) is not installed: the pages' contents are not read back");
        QVERIFY(text.contains(QStringLiteral("Team 2")) && text.contains(QStringLiteral("Team 3")));
        QVERIFY(text.indexOf(QStringLiteral("Team 2")) < text.indexOf(QStringLiteral("Team 3")));
        for (const char *absent : {"Team 1", "Team 4", "Team 5"})
            QVERIFY2(!text.contains(QLatin1String(absent)), absent);

        // A range with no page of the report in it prints nothing and says so.
        printer.setPageRanges(QPageRanges::fromString(QStringLiteral("7-9")));
        QVERIFY(!five.report.print(printer));
        QVERIFY(!five.report.lastError().isEmpty());
    }

    // A long report keeps its first pages in memory and reads the others back from their
    // files: a range across that edge prints the right pages in order, and the whole report
    // saves as a PDF of every page.
    void aLongReportPrintsFromMemoryAndFiles()
    {
        FivePages many(205);
        QCOMPARE(many.report.pageCount(), 205);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("long.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        pdfPrinter(printer, file);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setPageRanges(QPageRanges::fromString(QStringLiteral("198-205")));
        QVERIFY2(many.report.print(printer), qPrintable(many.report.lastError()));
        QCOMPARE(pdfPageCount(readAll(file)), 8);
        QBuffer saved;
        QVERIFY(saved.open(QIODevice::WriteOnly));
        QVERIFY2(many.report.writePdf(saved), qPrintable(many.report.lastError()));
        QCOMPARE(pdfPageCount(saved.data()), 205);

        const QString text = pdfText(file);
        if (text.isNull())
            QSKIP("pdftotext (poppler-utils) is not installed: the pages' contents are not read back");
        qsizetype at = -1;
        for (int team = 198; team <= 205; ++team) {
            const qsizetype next = text.indexOf(QStringLiteral("Team %1").arg(team));
            QVERIFY2(next > at, qPrintable(QString::number(team)));
            at = next;
        }
        QVERIFY(!text.contains(QStringLiteral("Team 197")));
    }

    // Printed and saved PDF files hold text and lines: no transparency (no soft mask, no
    // constant alpha below 1) that would make a print server rasterise the page, no image,
    // and every font embedded.
    void pdfPagesAreVectorOnly()
    {
        FivePages five(2);
        QTemporaryDir dir;
        const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        pdfPrinter(printer, printed);
        QVERIFY2(five.report.print(printer), qPrintable(five.report.lastError()));
        const QString saved = dir.filePath(QStringLiteral("saved.pdf"));
        {
            QFile out(saved);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QVERIFY2(five.report.writePdf(out), qPrintable(five.report.lastError()));
        }
        static const QRegularExpression softMask(QStringLiteral("/SMask(?!\\s*/None)"));
        static const QRegularExpression alpha(QStringLiteral("/(CA|ca)\\s+([0-9.]+)"));
        for (const QString &file : {printed, saved}) {
            const QByteArray pdf = readAll(file);
            QCOMPARE(pdfPageCount(pdf), 2);
            // "/SMask /None" is the default graphics state saying there is none.
            QVERIFY2(!QString::fromLatin1(pdf).contains(softMask), qPrintable(file));
            QVERIFY2(!pdf.contains("/Subtype /Image") && !pdf.contains("/Subtype/Image"), qPrintable(file));
            for (auto m = alpha.globalMatch(QString::fromLatin1(pdf)); m.hasNext();) {
                const auto hit = m.next();
                QVERIFY2(hit.captured(2).toDouble() == 1.0,
                         qPrintable(file + QLatin1Char(' ') + hit.captured(0)));
            }
            QVERIFY2(pdf.contains("/FontFile"), qPrintable(file));

            const QString fonts = tvm_test::popplerTool(QStringLiteral("pdffonts"), {file});
            if (fonts.isNull())
                continue;
            const QStringList rows = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
            QVERIFY2(!rows.isEmpty(), qPrintable(fonts));
            static const QRegularExpression embedded(
                QStringLiteral("\\s(yes)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"));
            for (const QString &row : rows)
                QVERIFY2(embedded.match(row).hasMatch(), qPrintable(row));
            const QString images = tvm_test::popplerTool(QStringLiteral("pdfimages"),
                                                         {QStringLiteral("-list"), file});
            QCOMPARE(images.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(),
                     2);  // the heading lines only
        }
    }

    // Letter paper takes the sheet as laid out; other paper gets it centred on its printable
    // part, scaled down whole where it does not fit; nothing of the bands is ever cut off.
    void theSheetFitsAnyPaper_data()
    {
        QTest::addColumn<QSizeF>("paper");  // thousandths of an inch
        QTest::addColumn<QRectF>("printable");
        QTest::addColumn<double>("scale");  // 0: scaled down, by whatever fits
        QTest::newRow("Letter") << QSizeF(8500, 11000) << QRectF(250, 250, 8000, 10500) << 1.0;
        QTest::newRow("A4") << QSizeF(8268, 11693) << QRectF(250, 250, 7768, 11193) << 1.0;
        QTest::newRow("Letter landscape") << QSizeF(11000, 8500) << QRectF(250, 250, 10500, 8000) << 0.0;
        QTest::newRow("A5") << QSizeF(5827, 8268) << QRectF(0, 0, 5827, 8268) << 0.0;
        QTest::newRow("A4, wide margins") << QSizeF(8268, 11693) << QRectF(1500, 1500, 5268, 8693) << 0.0;
    }

    void theSheetFitsAnyPaper()
    {
        QFETCH(QSizeF, paper);
        QFETCH(QRectF, printable);
        QFETCH(double, scale);
        const ReportLayout layout = RosterPage::layout();
        const QRectF place = ReportEngine::sheetPlacement(layout, paper, printable);
        const double k = place.width() / layout.page.width();
        QCOMPARE(place.height() / layout.page.height(), k);  // proportions kept
        if (scale > 0)
            QCOMPARE(k, scale);
        else
            QVERIFY(k < 1.0);
        const QRectF bands = QRectF(layout.header) | QRectF(layout.body) | QRectF(layout.footer);
        const QRectF onPaper(place.topLeft() + bands.topLeft() * k, bands.size() * k);
        QVERIFY(printable.adjusted(-0.01, -0.01, 0.01, 0.01).contains(onPaper));
        if (paper == QSizeF(layout.page)) {
            QCOMPARE(place, QRectF(QPointF(0, 0), QSizeF(layout.page)));
        } else {
            QVERIFY(qAbs(onPaper.center().x() - printable.center().x()) < 0.5);
            QVERIFY(qAbs(onPaper.center().y() - printable.center().y()) < 0.5);
            // Scaled: it touches the printable part on the side that is too short.
            if (scale == 0)
                QVERIFY(qAbs(onPaper.width() - printable.width()) < 0.5
                        || qAbs(onPaper.height() - printable.height()) < 0.5);
        }
    }

    // A landscape PDF page holds the whole sheet: the footer's page number is on it.
    void aLandscapePageKeepsTheFooter()
    {
        FivePages one(1);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("landscape.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        pdfPrinter(printer, file);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setPageOrientation(QPageLayout::Landscape);
        QVERIFY2(one.report.print(printer), qPrintable(one.report.lastError()));
        const QString text = pdfText(file);
        if (text.isNull())
            QSKIP("pdftotext (poppler-utils) is not installed");
        static const QRegularExpression pageNumber(QStringLiteral("Page\\s+1\\b"));
        QVERIFY2(text.contains(pageNumber), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Team 1")));
    }

    // A job the print server refuses fails the print, with the server's reason.
    void aRefusedJobFailsThePrint()
    {
        FivePages one(1);
        int befores = 0;
        one.report.setJobWatch(std::make_unique<RefusingServer>(&befores));
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        pdfPrinter(printer, dir.filePath(QStringLiteral("refused.pdf")));
        QVERIFY(!one.report.print(printer));
        QCOMPARE(befores, 1);
        QVERIFY2(one.report.lastError().contains(QStringLiteral("not accepting jobs")),
                 qPrintable(one.report.lastError()));
    }

    // A printer that writes a file is no print server's business: the real watch lets it be.
    void aFileIsNotWatched()
    {
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QStringLiteral("unused.pdf"));
        QString why;
        const PrintModule *support = printModule(why);
        QVERIFY2(support != nullptr, qPrintable(why));
        const std::unique_ptr<PrintJobWatch> watch = support->serverWatch();
        watch->before(printer);
        QCOMPARE(watch->after(printer), QString());
    }

    // Through a real CUPS queue (scripts/printer-check.sh names it): pages 2-3 of five go
    // to it and the server takes the job; a queue that rejects jobs gives its reason.
    void throughARealQueue()
    {
        const QString queue = qEnvironmentVariable("TVM_PRINT_QUEUE");
        const QString rejecting = qEnvironmentVariable("TVM_REJECTING_QUEUE");
        QString why;
        const PrintModule *support = printModule(why);
        QVERIFY2(support != nullptr, qPrintable(why));
        if ((queue.isEmpty() && rejecting.isEmpty()) || !support->serverAnswers())
            QSKIP("no print server queue to print to (scripts/printer-check.sh sets one up)");
        if (!queue.isEmpty()) {
            FivePages five;
            QPrinter printer(QPrinter::HighResolution);
            printer.setPrinterName(queue);
            QCOMPARE(printer.outputFormat(), QPrinter::NativeFormat);
            printer.setPrintRange(QPrinter::PageRange);
            printer.setPageRanges(QPageRanges::fromString(QStringLiteral("2-3")));
            printer.setDocName(QStringLiteral("tvm-pages-2-3"));
            QVERIFY2(five.report.print(printer), qPrintable(five.report.lastError()));
        }
        if (!rejecting.isEmpty()) {
            FivePages one(1);
            QPrinter printer(QPrinter::HighResolution);
            printer.setPrinterName(rejecting);
            QVERIFY(!one.report.print(printer));
            qInfo("refused: %s", qPrintable(one.report.lastError()));
            QVERIFY2(one.report.lastError().contains(QStringLiteral("refused")),
                     qPrintable(one.report.lastError()));
        }
    }
};

QTEST_MAIN(PrintOutputTest)
#include "tst_print_output.moc"
