#pragma once

// What the export tests share: a small season of rosters, and readers for what the exports
// write (CSV by RFC 4180, the sheets of an .xlsx workbook).

#include "TeamFileBuilder.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tvm_test {

// Two roster names ("Varsity" twice, "JV" once, one Varsity roster deleted), accented names,
// an opponent with a comma and a quote, and a blank game column.
std::vector<RosterContents> sampleSeason();
// A grid of (row, game, name) cells as RosterContents::players holds it.
struct Cell
{
    int row;
    int game;
    const char *name;
};
QStringList grid(std::initializer_list<Cell> cells);

// The records of a CSV text (RFC 4180: quoted fields, doubled quotes, CRLF), or nothing when
// the text is not well-formed CSV (a bare LF ends no record, a quote inside an unquoted field).
std::optional<QList<QStringList>> parseCsv(const QByteArray &text);

// The sheets of an .xlsx workbook, each with its rows of cell texts (numbers as written), the
// cell its frozen pane starts at ("A2"; "" for none), whether every header cell is bold and
// how many columns have a width of their own. Nothing when the workbook cannot be read (why).
struct Sheet
{
    QString name;
    QList<QStringList> rows;
    QString frozenAt;
    bool headerBold = false;
    int sizedColumns = 0;
};
std::optional<QList<Sheet>> readWorkbook(const QString &path, QString &why);
// The workbook reader takes the parts out of the zip with unzip.
bool haveUnzip();

}  // namespace tvm_test
