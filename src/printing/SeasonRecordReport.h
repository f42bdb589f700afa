#pragma once

#include "ReportPreview.h"

#include <QString>

namespace tvm {

class SystemUi;
struct SeasonRecord;

// Prints a season record through the report engine and the preview: a title and the selection
// (such as "Rosters: ALL   From: 9/1/2024   To: open") on every page, the overall win-loss, the
// streak and the last five, then the tables by roster name, by opponent and by month, and the
// matches counted, on as many pages as they take (a table's column titles again at the top of
// a page it runs onto). Print in the preview (or preview, where it is set) prints the pages;
// failures are reported in a box.
void printSeasonRecord(SystemUi &ui, const QString &selection, const SeasonRecord &record,
                       const ReportPreviewHook &preview);

// The lines of the printed record, in order, each a row of cells (the first cell of a title
// line is its text alone), as the pages lay them out; for tests and for the page count.
struct SeasonRecordPrintLine
{
    enum class Kind { Summary, Title, Header, Row } kind;
    QStringList cells;
};
std::vector<SeasonRecordPrintLine> seasonRecordPrintLines(const SeasonRecord &record);
// Those lines on pages of linesPerPage: a title never with less than its column titles and one
// row after it on its page, and a table that runs onto the next page starts it with its column
// titles again.
std::vector<std::vector<SeasonRecordPrintLine>>
seasonRecordPageLines(const std::vector<SeasonRecordPrintLine> &lines, int linesPerPage);

}  // namespace tvm
