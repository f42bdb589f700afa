/*
 * Prints a season record in three steps: the record is flattened into one list of lines made of
 * text cells, the list is cut into pages, and each page is painted onto a canvas. Every line has
 * the same height whatever its kind, so the paging only counts lines and needs no font or canvas.
 * At paint time the number of cells in a line picks its column widths and alignment. The detail
 * painters point back into the object that holds the pages, so it must outlive their use.
 */
#include "SeasonRecordReport.h"

#include "ListReportFrame.h"
#include "ReportPreview.h"
#include "RosterPage.h"

#include "report/ReportEngine.h"
#include "season/SeasonRecord.h"
#include "teamdata/DayNumber.h"
#include "ui/ReadableColour.h"

#include <QFont>
#include <QFontMetricsF>
#include <QObject>
#include <QPen>

#include <algorithm>
#include <array>
#include <utility>

namespace tvm {

namespace {

// The page, in thousandths of an inch.
constexpr int kHeaderHeight = 800;
constexpr int kBodyWidth = listreport::kBodyWidth;
constexpr int kBodyHeight = listreport::bodyHeight(kHeaderHeight);
constexpr int kLineHeight = 175;
constexpr int kCellPad = 40;
// Whole lines only: the division rounds down and what remains stays blank at the foot. The paging
// counts with this number and paintPage steps by kLineHeight, so the two must change together.
constexpr int kLinesPerPage = kBodyHeight / kLineHeight;

using Line = SeasonRecordPrintLine;

// Ten titles, one for each of the ten widths columnWidths gives a counts table. A title added here
// needs a width there and a count in lineCells to stand under it.
QStringList lineHeader(const QString &name)
{
    return {name,
            QObject::tr("Matches"),
            QObject::tr("Won"),
            QObject::tr("Lost"),
            QObject::tr("Tied"),
            QObject::tr("No Result"),
            QObject::tr("Games Won"),
            QObject::tr("Games Lost"),
            QObject::tr("Points For"),
            QObject::tr("Points Against")};
}

QStringList lineCells(const QString &name, const RecordLine &l)
{
    // The name goes first because paintPage sets column 0 to the left and the counts to the right.
    // The counts keep the order of seasonRecordCounts, which has to be the order of the titles in
    // lineHeader.
    QStringList cells{name};
    for (const int n : seasonRecordCounts(l))
        cells << QString::number(n);
    return cells;
}

// The widths of a table's columns, parts of the body's width: the name (or the matches' texts)
// wide, the counts narrow.
std::vector<double> columnWidths(int columns)
{
    // The column count alone tells the tables apart: seven means the matches, and any other number
    // gets the ten widths. Each list adds up to 1, so the columns fill the body exactly. paintPage
    // indexes the list by cell, so a line must not have more cells than there are widths.
    if (columns == 7)  // the matches: date, roster name, opponent, score, win/loss, result, counted
        return {0.11, 0.18, 0.2, 0.09, 0.11, 0.07, 0.24};
    // name, matches, won, lost, tied, no result, games won and lost, points for and against
    return {0.22, 0.08, 0.06, 0.06, 0.06, 0.09, 0.1, 0.1, 0.1, 0.13};
}

}  // namespace

std::vector<SeasonRecordPrintLine> seasonRecordPrintLines(const SeasonRecord &record)
{
    std::vector<Line> lines;
    const RecordLine &all = record.overall;
    const QString streak = streakText(record);
    const QString five = lastFiveText(record);
    // The whole summary is one cell, since paintPage draws only the first cell of a summary or
    // title line. The no-result part appears only when its count is above zero.
    lines.push_back({Line::Kind::Summary,
                     {QObject::tr("Overall %1").arg(all.winLossText())
                      + (all.noResult > 0 ? QObject::tr("  (%1 no result)").arg(all.noResult) : QString())
                      + QObject::tr("    Streak: %1").arg(streak.isEmpty() ? QObject::tr("none") : streak)
                      + QObject::tr("    Last five (oldest first): %1")
                            .arg(five.isEmpty() ? QObject::tr("none") : five)}});
    // Adds one table: its title, its column titles and a line for each row. A table without rows
    // still gets the first two. months selects how the stored name is turned into the text shown.
    const auto table = [&](const QString &title, const QString &nameTitle,
                           const std::vector<RecordLine> &rows, bool months) {
        lines.push_back({Line::Kind::Title, {title}});
        lines.push_back({Line::Kind::Header, lineHeader(nameTitle)});
        for (const RecordLine &l : rows)
            lines.push_back({Line::Kind::Row, lineCells(months ? monthTitle(l.name) : shownName(l.name), l)});
    };
    table(QObject::tr("By Roster Name"), QObject::tr("Roster Name"), record.byRoster, false);
    table(QObject::tr("By Opponent"), QObject::tr("Opponent"), record.byOpponent, false);
    table(QObject::tr("By Month"), QObject::tr("Month"), record.byMonth, true);
    lines.push_back({Line::Kind::Title, {QObject::tr("Matches")}});
    lines.push_back(
        {Line::Kind::Header,
         {QObject::tr("Date"), QObject::tr("Roster Name"), QObject::tr("Opponent"), QObject::tr("Score"),
          QObject::tr("Win/Loss"), QObject::tr("Result"), QObject::tr("Counted")}});
    // A match with a day of 0 or less gets an empty date. The cell itself has to stay, because
    // seven cells are what makes paintPage treat the line as a match.
    for (const CountedMatch &m : record.matches)
        lines.push_back(
            {Line::Kind::Row,
             {m.day > 0 ? dateFromDayNumber(m.day).toString(QStringLiteral("M/d/yyyy")) : QString(),
              m.rosterName, m.opponent, m.matchScore, m.winLoss, resultLetter(m.result), resultHow(m)}});
    return lines;
}

std::vector<std::vector<SeasonRecordPrintLine>>
seasonRecordPageLines(const std::vector<SeasonRecordPrintLine> &lines, int linesPerPage)
{
    std::vector<std::vector<Line>> pages;
    std::vector<Line> page;
    // Points into lines, not into page, so it stays valid when a finished page is moved away.
    const Line *header = nullptr;  // the column titles of the table being laid out
    for (const Line &line : lines) {
        const bool title = line.kind == Line::Kind::Title;
        const std::size_t room = title ? 3 : 1;  // a title with its column titles and a row
        // With 10 lines to a page, a title after 7 lines still fits (7 + 3 = 10), but after 8 it
        // starts a new page. The check for an empty page keeps a very small linesPerPage from
        // producing blank pages.
        if (!page.empty() && page.size() + room > static_cast<std::size_t>(linesPerPage)) {
            pages.push_back(std::move(page));
            // The move leaves page in an unspecified state; clearing makes it a usable empty page
            // again.
            page.clear();
            // Only a row continues a table. A title starts a new one, and column titles that land
            // here are about to be added themselves, so repeating them would print them twice.
            if (line.kind == Line::Kind::Row && header)
                page.push_back(*header);
        }
        if (line.kind == Line::Kind::Header)
            header = &line;
        else if (title)
            header = nullptr;
        page.push_back(line);
    }
    if (!page.empty())
        pages.push_back(std::move(page));
    return pages;
}

namespace {

class SeasonRecordPages
{
public:
    SeasonRecordPages(QString selection, const SeasonRecord &record)
        : m_selection(std::move(selection))
        , m_pages(seasonRecordPageLines(seasonRecordPrintLines(record), kLinesPerPage))
    {
    }

    PageBandPainter header() const
    {
        return listreport::titledHeader(QObject::tr("Season Record"), m_selection, m_title, m_text,
                                        kHeaderHeight);
    }

    PageBandPainter footer() const { return listreport::footer(m_text); }

    std::vector<DetailPainter> details() const
    {
        // Each painter holds this object's address and a page index, not a copy of the lines, so
        // the object must neither move nor go away while a painter may still be called.
        std::vector<DetailPainter> out;
        for (std::size_t p = 0; p < m_pages.size(); ++p)
            out.push_back([this, p](PageCanvas &canvas) { paintPage(canvas, m_pages[p]); });
        return out;
    }

private:
    void paintPage(PageCanvas &canvas, const std::vector<Line> &lines) const
    {
        const QColor ink = readableColour(Qt::black, Qt::white);
        canvas.setPen(ink);
        double top = 0;
        // Counts rows since the last title on this page. It starts at 0 on each page, so a table
        // that runs on begins with an unshaded row again.
        int rowOfTable = 0;
        for (const Line &line : lines) {
            const QFont &font = line.kind == Line::Kind::Row      ? m_text
                                : line.kind == Line::Kind::Header ? m_bold
                                                                  : m_heading;
            const QFontMetricsF fm(font);
            // Centres the font's height within the line. With a height of 125 and an ascent of
            // 100, the baseline lies (175 - 125) / 2 + 100 = 125 below the top.
            const double baseline = top + (kLineHeight - fm.height()) / 2 + fm.ascent();
            canvas.setFont(font);
            if (line.kind == Line::Kind::Summary || line.kind == Line::Kind::Title) {
                canvas.drawText(QPointF(0, baseline), line.cells.value(0));
                rowOfTable = 0;
            } else {
                // Shades the second, fourth and further even rows. Column titles fail the first
                // test and so leave the count alone. The rectangle is drawn before the text, which
                // it would otherwise cover, and the ink pen is set again for that text.
                if (line.kind == Line::Kind::Row && rowOfTable++ % 2 == 1) {
                    canvas.setPen(QPen(Qt::NoPen));
                    canvas.setBrush(QColor(238, 238, 238));
                    canvas.drawRect(QRectF(0, top, kBodyWidth, kLineHeight));
                    canvas.setPen(ink);
                }
                const std::vector<double> widths = columnWidths(static_cast<int>(line.cells.size()));
                const bool matches = line.cells.size() == 7;
                double left = 0;
                for (qsizetype c = 0; c < line.cells.size(); ++c) {
                    const double width = widths[static_cast<std::size_t>(c)] * kBodyWidth;
                    const QString text = fm.elidedText(line.cells.at(c), Qt::ElideRight,
                                                       width - 2 * kCellPad);
                    // Counts line up at their right edge so their digits can be compared down the
                    // column; the name column and all cells of the matches are text and start at
                    // the left.
                    const bool right = !matches && c > 0;
                    const double x = right ? left + width - kCellPad - fm.horizontalAdvance(text)
                                           : left + kCellPad;
                    canvas.drawText(QPointF(x, baseline), text);
                    left += width;
                }
                if (line.kind == Line::Kind::Header)
                    canvas.drawLine(0, top + kLineHeight - 10, kBodyWidth, top + kLineHeight - 10);
            }
            top += kLineHeight;
        }
    }

    QString m_selection;
    std::vector<std::vector<Line>> m_pages;
    QFont m_title = RosterPage::reportFont(Face::Heading, 16, true);
    QFont m_heading = RosterPage::reportFont(Face::Window, 10, true);
    QFont m_text = RosterPage::reportFont(Face::Window, 8);
    QFont m_bold = RosterPage::reportFont(Face::Window, 7, true);
};

}  // namespace

void printSeasonRecord(SystemUi &ui, const QString &selection, const SeasonRecord &record,
                       const ReportPreviewHook &preview)
{
    // Declared before the report, and so destroyed after it: the painters handed over below refer
    // to this object.
    const SeasonRecordPages pages(selection, record);
    ReportEngine report(listreport::layout(kHeaderHeight), pages.header(), pages.footer());
    report.setDocumentName(QStringLiteral("Tavimar Season Record"));
    printReportPages(ui, report, pages.details(), QStringLiteral("Season Record.pdf"), preview);
}

}  // namespace tvm
