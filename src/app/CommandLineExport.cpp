#include "CommandLineExport.h"

#include "CommandLine.h"

#include "core/Settings.h"
#include "printing/RosterPage.h"
#include "report/ReportEngine.h"
#include "season/ExportOutput.h"
#include "season/RosterExport.h"
#include "season/SeasonRosters.h"
#include "teamdata/DayNumber.h"
#include "teamdata/FixedText.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPageSize>

namespace tvm {

namespace {

constexpr int kFailed = 1;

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
            [&](const TeamRecord &record) {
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

// Whether a live roster of the file carries the name (as the tabs compare names).
bool hasRosterNamed(const QString &teamFile, const QString &name, QString &why, bool &found)
{
    found = false;
    const QByteArray raw = trimmedRaw(name);
    return readLiveRosters(
        teamFile, [&](const TeamRecord &record) { found = found || equalsTrimmed(record.COURSE, raw); }, why);
}

}  // namespace

int runCommandLineExport(const CommandLine &line, QString &output, QString &error)
{
    const auto fail = [&error, &line](const QString &why) {
        ExportOutput::releaseWaitingReader(line.exportFile);
        error = QStringLiteral("tavimar: ") + why + QLatin1Char('\n');
        return kFailed;
    };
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
    case CommandLine::Export::PlayingTime: {
        if (line.rosterGiven) {
            bool found = false;
            if (!hasRosterNamed(teamFile, line.rosterName, why, found))
                return fail(why);
            if (!found)
                return fail(teamFile + QStringLiteral(": no roster is named '") + line.rosterName
                            + QLatin1Char('\''));
        }
        const RosterSelection selection{line.rosterName, line.fromDay, line.toDay};
        if (!exportPlayingTimeCsv(teamFile, selection, line.exportFile, counts, why))
            return fail(why);
        said = QStringLiteral("Wrote the playing time of %1 players over %2 rosters")
                   .arg(counts.rows)
                   .arg(counts.rosters)
               + to;
        return 0;
    }
    case CommandLine::Export::None:
        break;
    }
    return fail(QStringLiteral("no export was asked for"));
}

}  // namespace tvm
