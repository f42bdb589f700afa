#pragma once

#include "SeasonRosters.h"

#include <QString>

namespace tvm {

// The rosters of a team file written out for spreadsheets, in Unicode (the record's
// Windows-1252 texts decoded). Every writer reads the team file read-only and replaces out
// only once the new file is whole: on failure out is as it was and why says what went wrong.
struct ExportCounts
{
    int rosters = 0;  // rosters written
    int rows = 0;     // data rows of the main table (lineup rows, players)
};

enum class ExportFormat { Csv, Xlsx };

// The lineups as CSV (RFC 4180, UTF-8, CRLF, a header row): one row per roster × game ×
// named cell of the form, columns roster,opponent,date,score,win_loss,game,game_score,
// position,slot,player. Every roster is there: a game with a score and no named cell has a
// row without position, slot and player, and a roster with neither one row without a game.
bool exportLineupsCsv(const QString &teamFile, const RosterSelection &selection, const QString &out,
                      ExportCounts &counts, QString &why);
// A workbook of five sheets: "Rosters" (one row per roster with its game scores), "Lineups"
// (the CSV's rows), "Playing Time" (the players' counts over the same rosters), "Season
// Record" (the rows of exportSeasonRecordCsv()) and "Team Roster" (the team roster's players,
// as teamRosterCsv() writes them).
bool exportWorkbook(const QString &teamFile, const RosterSelection &selection, const QString &out,
                    ExportCounts &counts, QString &why);
bool exportRosters(ExportFormat format, const QString &teamFile, const RosterSelection &selection,
                   const QString &out, ExportCounts &counts, QString &why);
// The playing-time table as CSV: player,matches,games,bench_games, the nine court rows,
// bench,captain; most games first.
bool exportPlayingTimeCsv(const QString &teamFile, const RosterSelection &selection, const QString &out,
                          ExportCounts &counts, QString &why);

// The season record (see SeasonRecord.h) of the rosters selection covers as CSV: the rows of
// seasonRecordRows() under the header of seasonRecordColumns(). rows counts the table's rows.
bool exportSeasonRecordCsv(const QString &teamFile, const RosterSelection &selection, const QString &out,
                           ExportCounts &counts, QString &why);
// The season record of the rosters selection covers, read from the team file; rosters is how
// many were counted.
struct SeasonRecord;
bool countSeasonRecord(const QString &teamFile, const RosterSelection &selection, SeasonRecord &record,
                       int &rosters, QString &why);

// The format a file name asks for by its extension (".xlsx", case ignored), else CSV.
ExportFormat exportFormatOf(const QString &fileName);

}  // namespace tvm
