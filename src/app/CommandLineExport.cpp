#include "CommandLineExport.h"

#include "CommandLine.h"

#include "core/Settings.h"
#include "printing/RosterPage.h"
#include "report/ReportEngine.h"
#include "season/ExportOutput.h"
#include "season/RosterExport.h"
#include "season/SeasonRosters.h"
#include "season/TeamRosterExport.h"
#include "teamdata/DayNumber.h"
#include "teamdata/FixedText.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPageSize>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace tvm {

namespace {

constexpr int kFailed = 1;

// Month and day have no leading zeros, as in "5/1/2024".
QString shownDate(std::int32_t day) { return dateFromDayNumber(day).toString(QStringLiteral("M/d/yyyy")); }

// The roster sheets of one date, as Print Match Roster prints them: the rosters of that date
// in the order of the date key (equal dates in position order, the file's order), on paper
// (thousandths of an inch; empty for the sheet's own Letter page).
bool writeRosterSheets(const QString &teamFile, std::int32_t day, const QSizeF &paper, const QString &out,
                       int &pages, QString &why)
{
    RosterPage page;
    ReportEngine report(RosterPage::layout(), page.headerPainter(), page.footerPainter());
    report.setDocumentName(QStringLiteral("Tavimar Match Roster"));
    if (!report.open()) {
        why = report.lastError();
        return false;
    }
    int rosters = 0;
    bool painted = true;
    if (!readSelectedRosters(
            teamFile, RosterSelection{QString(), day, day},
            [&](const RosterRecord &record) {
                ++rosters;
                painted = painted && report.printDetail(page.detailPainter(RosterSheet::fromRecord(record)));
            },
            why))
        return false;
    if (!painted || !report.endPage()) {
        why = QStringLiteral("the roster sheets could not be drawn: ") + report.lastError();
        return false;
    }
    if (rosters == 0) {
        why = teamFile + QStringLiteral(": no roster is dated ") + shownDate(day);
        return false;
    }
    // The document is made whole in memory (the sheets of one date) before OUT is touched.
    QBuffer pdf;
    if (!pdf.open(QIODevice::WriteOnly) || !report.writePdf(pdf, paper)) {
        why = ExportOutput::shownName(out) + QStringLiteral(": ") + report.lastError();
        return false;
    }
    ExportOutput file(out);
    if (!file.open(why)
        || !file.write(pdf.data().constData(), static_cast<std::size_t>(pdf.data().size()), why)
        || !file.commit(why))
        return false;
    pages = report.pageCount();
    return true;
}

// Whether a live roster of the file carries the name (as the tabs compare names); names holds
// every roster name of the file, for the names that come close when none does.
bool hasRosterNamed(const QString &teamFile, const QString &name, QString &why, bool &found,
                    std::set<QString> &names)
{
    found = false;
    const QByteArray raw = trimmedRaw(name);
    return readLiveRosters(
        teamFile,
        [&](const RosterRecord &record) {
            found = found || equalsTrimmed(record.rosterName, raw);
            if (!found)
                names.insert(record.rosterName.get());
        },
        why);
}

// The edits (a character added, left out or changed) that make a into b, or limit + 1 when
// more are needed.
int editDistance(const QString &a, const QString &b, int limit)
{
    if (std::abs(a.size() - b.size()) > limit)
        return limit + 1;
    std::vector<int> before(static_cast<std::size_t>(b.size()) + 1);
    std::vector<int> row(before.size());
    for (std::size_t j = 0; j < before.size(); ++j)
        before[j] = static_cast<int>(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        row[0] = static_cast<int>(i);
        int best = row[0];
        for (std::size_t j = 1; j < row.size(); ++j) {
            const int changed = a.at(i - 1) == b.at(static_cast<qsizetype>(j) - 1) ? 0 : 1;
            row[j] = std::min({before[j] + 1, row[j - 1] + 1, before[j - 1] + changed});
            best = std::min(best, row[j]);
        }
        if (best > limit)
            return limit + 1;
        std::swap(before, row);
    }
    return std::min(before.back(), limit + 1);
}

// The roster names that come close to a name no roster has, closest first: the same name in
// another case, a name that begins with it or that it begins with, then a name a typing slip
// or two away (one for a short name), all with case ignored. At most five.
QStringList namesClose(const QString &given, const std::set<QString> &names)
{
    const QString typed = withoutTrailingBlanks(given).toCaseFolded();
    const int limit = typed.size() <= 4 ? 1 : 2;
    std::vector<std::pair<int, QString>> close;  // (how far, name)
    for (const QString &name : names) {
        const QString folded = name.toCaseFolded();
        int far = -1;
        if (folded == typed)
            far = 0;
        else if (!folded.isEmpty() && (folded.startsWith(typed) || typed.startsWith(folded)))
            far = 1;
        else if (const int edits = editDistance(typed, folded, limit); edits <= limit)
            far = 1 + edits;
        if (far >= 0)
            close.emplace_back(far, name);
    }
    std::sort(close.begin(), close.end());  // equally close names in character-code order
    QStringList out;
    for (std::size_t i = 0; i < close.size() && i < 5; ++i)
        out << close[i].second;
    return out;
}

// A name from the team file as a terminal shows it: a control character (which could steer
// the terminal) as '?'.
QString shownOnTerminal(QString name)
{
    for (QChar &c : name) {
        if (!c.isPrint())
            c = QLatin1Char('?');
    }
    return name;
}

// OUT's extension against the export asked for: a CSV file named .xlsx, or a workbook named
// .csv, would open in no program as what its name says. Empty when they agree (or OUT names
// neither type).
QString mismatchedType(const CommandLine &line)
{
    const QString &out = line.exportFile;
    const bool csvName = out.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive);
    const bool xlsxName = out.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive);
    switch (line.exportKind) {
    case CommandLine::Export::Xlsx:
        return csvName ? out
                             + QStringLiteral(" is named as a CSV file, but --export-xlsx writes an Excel "
                                              "workbook: name it .xlsx, or use --export-csv")
                       : QString();
    case CommandLine::Export::Csv:
        return xlsxName ? out
                              + QStringLiteral(" is named as an Excel workbook, but --export-csv writes CSV: "
                                               "name it .csv, or use --export-xlsx")
                        : QString();
    case CommandLine::Export::SeasonRecord:
        return xlsxName ? out
                              + QStringLiteral(" is named as an Excel workbook, but --season-record-csv "
                                               "writes CSV: name it .csv (--export-xlsx writes the season "
                                               "record as a sheet of its workbook)")
                        : QString();
    case CommandLine::Export::PlayingTime:
        return xlsxName ? out
                              + QStringLiteral(" is named as an Excel workbook, but --playing-time-csv "
                                               "writes CSV: name it .csv (--export-xlsx writes the playing "
                                               "time as a sheet of its workbook)")
                        : QString();
    case CommandLine::Export::TeamRoster:
        return xlsxName ? out
                              + QStringLiteral(" is named as an Excel workbook, but --team-roster-csv writes "
                                               "CSV: name it .csv (--export-xlsx writes the team roster as a "
                                               "sheet of its workbook)")
                        : QString();
    case CommandLine::Export::Pdf:
    case CommandLine::Export::None:
        break;
    }
    return {};
}

}  // namespace

int runCommandLineExport(const CommandLine &line, QString &output, QString &error)
{
    const auto fail = [&error, &line](const QString &why) {
        ExportOutput::releaseWaitingReader(line.exportFile);
        error = QStringLiteral("tavimar: ") + why + QLatin1Char('\n');
        return kFailed;
    };
    // Refused before the team file is read and anything is written.
    if (const QString why = mismatchedType(line); !why.isEmpty())
        return fail(why);
    QString teamFile = line.teamFile;
    if (teamFile.isEmpty()) {
        const QString remembered = withoutTrailingBlanks(settings::readCurrentFile());
        if (remembered.isEmpty())
            return fail(QStringLiteral("no TEAMFILE given and no team file remembered"));
        teamFile = QFileInfo(QDir::home(), remembered).absoluteFilePath();
    }
    const QFileInfo outInfo(line.exportFile);
    const bool toStandardOutput = ExportOutput::isStandardOutput(line.exportFile);
    if (!toStandardOutput && outInfo.exists() && QFileInfo(teamFile).exists()
        && outInfo.canonicalFilePath() == QFileInfo(teamFile).canonicalFilePath())
        return fail(line.exportFile + QStringLiteral(" is the team file itself and is not written over"));

    QString why;
    ExportCounts counts;
    const QString to = QStringLiteral(" to ") + ExportOutput::shownName(line.exportFile) + QLatin1Char('\n');
    // Standard output holds the export's bytes alone: the line saying what was written goes
    // to standard error then.
    QString &said = toStandardOutput ? error : output;
    switch (line.exportKind) {
    case CommandLine::Export::Csv:
    case CommandLine::Export::Xlsx: {
        const bool xlsx = line.exportKind == CommandLine::Export::Xlsx;
        if (!exportRosters(xlsx ? ExportFormat::Xlsx : ExportFormat::Csv, teamFile, {}, line.exportFile,
                           counts, why))
            return fail(why);
        said = QStringLiteral("Wrote %1 lineup rows of %2 rosters").arg(counts.rows).arg(counts.rosters)
               + (xlsx ? QStringLiteral(" as a workbook") : QString()) + to;
        return 0;
    }
    case CommandLine::Export::Pdf: {
        int pages = 0;
        const QSizeF paper = line.paper == CommandLine::Paper::A4
                                 ? QPageSize(QPageSize::A4).size(QPageSize::Inch) * 1000.0
                                 : QSizeF();
        if (!writeRosterSheets(teamFile, line.printDay, paper, line.exportFile, pages, why))
            return fail(why);
        said = QStringLiteral("Wrote %1 roster sheets of %2").arg(pages).arg(shownDate(line.printDay)) + to;
        return 0;
    }
    case CommandLine::Export::PlayingTime:
    case CommandLine::Export::SeasonRecord: {
        if (line.rosterGiven) {
            bool found = false;
            std::set<QString> names;
            if (!hasRosterNamed(teamFile, line.rosterName, why, found, names))
                return fail(why);
            if (!found) {
                // Roster names keep their case, as the tabs do: "varsity" is not "Varsity".
                QString missing = teamFile + QStringLiteral(": no roster is named '") + line.rosterName
                                  + QLatin1Char('\'');
                const QStringList close = namesClose(line.rosterName, names);
                for (qsizetype i = 0; i < close.size(); ++i)
                    missing += (i == 0 ? QStringLiteral("; names that come close: ") : QStringLiteral(", "))
                               + QLatin1Char('\'') + shownOnTerminal(close.at(i)) + QLatin1Char('\'');
                return fail(missing);
            }
        }
        const RosterSelection selection{line.rosterName, line.fromDay, line.toDay};
        if (line.exportKind == CommandLine::Export::SeasonRecord) {
            if (!exportSeasonRecordCsv(teamFile, selection, line.exportFile, counts, why))
                return fail(why);
            said = QStringLiteral("Wrote the season record of %1 rosters").arg(counts.rosters) + to;
            return 0;
        }
        if (!exportPlayingTimeCsv(teamFile, selection, line.exportFile, counts, why))
            return fail(why);
        said = QStringLiteral("Wrote the playing time of %1 players over %2 rosters")
                   .arg(counts.rows)
                   .arg(counts.rosters)
               + to;
        return 0;
    }
    case CommandLine::Export::TeamRoster: {
        TeamRoster players;
        if (!readTeamRosterOf(teamFile, players, why)
            || !writeTeamRosterCsv(sortedTeamRoster(players, TeamRosterOrder::Number), line.exportFile, why))
            return fail(why);
        said = (players.size() == 1
                    ? QStringLiteral("Wrote the team roster of 1 player")
                    : QStringLiteral("Wrote the team roster of %1 players").arg(players.size()))
               + to;
        return 0;
    }
    case CommandLine::Export::None:
        break;
    }
    return fail(QStringLiteral("no export was asked for"));
}

}  // namespace tvm
