#include "RosterSheetReport.h"

#include "ProgressWindow.h"
#include "ReportPreview.h"
#include "RosterPage.h"

#include "core/SystemUi.h"
#include "messages/StandardWarning.h"
#include "report/ReportEngine.h"
#include "teamdata/OpenOrCreate.h"
#include "teamdata/TeamFile.h"

#include <QLabel>
#include <QProgressBar>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

namespace tvm {

namespace {

// One run of printRosterSheets: the date, the progress and the pages rendered so far.
class RosterSheetReport
{
public:
    RosterSheetReport(SystemUi &ui, ErrorState &error, TeamFile &file, QString storedDate,
                      const ReportPreviewHook &preview, const TeamRoster *teamRosterNames)
        : m_ui(ui)
        , m_error(error)
        , m_file(file)
        , m_preview(preview)
        , m_reportDate(std::move(storedDate))
        , m_teamRosterNames(teamRosterNames)
    {
    }
    bool run();  // true: every matching roster rendered

private:
    void windowOpened();
    void timerFired();
    void cancelPressed();
    void nextRoster();
    void checkEnd();
    bool finish();
    void renderFailed();

    SystemUi &m_ui;
    ErrorState &m_error;
    TeamFile &m_file;
    const ReportPreviewHook &m_preview;
    QString m_reportDate;
    const TeamRoster *m_teamRosterNames;
    std::int32_t m_rostersExpected = 0;
    std::int32_t m_rostersPerTick = 0;
    std::int32_t m_rostersRead = 0;
    std::uint8_t m_percent = 0;
    std::uint8_t m_atEnd = 0;
    std::int32_t m_response = 0;
    bool m_fileInUse = false;
    QStringList m_pageFiles;
    int m_unreadable = 0;  // rosters of the date that could not be read

    RosterPage m_page;  // this run's fonts, made now that the substitutions are in place
    ReportEngine m_report{RosterPage::layout(), m_page.headerPainter(), m_page.footerPainter()};
    ProgressWindow *m_window = nullptr;
};

bool RosterSheetReport::run()
{
    m_report.setDocumentName(QStringLiteral("Tavimar Match Roster"));
    m_response = 2;

    if (m_file.useCount == 0)
        openOrCreate(m_ui, m_error, m_file, 1);
    ++m_file.useCount;
    m_fileInUse = true;

    m_rostersExpected = 500;
    m_rostersPerTick = 25;
    m_rostersRead = 0;
    m_percent = 0;

    {
        ProgressWindow window(m_ui.parentWindow());
        m_window = &window;
        window.progressBar->setValue(0);
        window.percentText->setText(QStringLiteral("0% Completed"));
        window.setWindowTitle(QStringLiteral("Generating Report"));
        window.userText->clear();
        QObject::connect(&window, &ProgressWindow::opened, &window, [this] { windowOpened(); });
        QObject::connect(&window, &ProgressWindow::timerFired, &window, [this] { timerFired(); });
        QObject::connect(&window, &ProgressWindow::cancelPressed, &window, [this] { cancelPressed(); });

        m_file.setQuickScan(true);
        window.exec();
        m_window = nullptr;
    }  // the window leaves the screen with the end of the pass
    m_file.setQuickScan(false);

    if (m_unreadable > 0) {
        m_ui.message(
            QStringLiteral("%1 of the rosters of this date could not be read from %2 and are not printed; "
                           "the others are.")
                .arg(m_unreadable)
                .arg(m_file.name()),
            QStringLiteral("Damaged Team File"), SystemUi::Icon::Exclamation, SystemUi::Ok, SystemUi::Ok);
    }
    if (m_response == 1) {
        if (!m_report.endPage())
            renderFailed();
        else if (!m_pageFiles.isEmpty())
            previewAndPrint(m_ui, m_report, m_pageFiles, rostersPdfName(m_reportDate), m_preview);
    }
    m_report.close();
    m_pageFiles.clear();
    return finish();
}

void RosterSheetReport::windowOpened()
{
    // Ordering by the date key, the filter and opening the view are one step of the
    // file layer: the records of the date key whose date equals the saved one.
    if (!m_file.setKeyFilter("DATEKEYKEY", "DATE", m_reportDate))
        showWarning(m_ui, m_error, 36);
    nextRoster();
    checkEnd();
    if (m_atEnd == 1) {
        m_response = 2;
        m_window->closeWindow();
        return;
    }
    if (!m_report.open()) {
        renderFailed();
        return;
    }
    m_report.setPreview(&m_pageFiles);
}

void RosterSheetReport::timerFired()
{
    for (std::int32_t i = 0; i < m_rostersPerTick; ++i) {
        RosterSheet sheet = RosterSheet::fromRecord(m_file.record());
        if (m_teamRosterNames)
            showTeamRosterNames(sheet, *m_teamRosterNames);
        if (!m_report.printDetail(m_page.detailPainter(sheet))) {
            renderFailed();
            return;
        }
        nextRoster();
        checkEnd();
        if (m_atEnd == 1) {
            m_response = 1;
            break;
        }
        m_response = 2;
    }
    if (m_response == 1)
        m_window->closeWindow();
}

void RosterSheetReport::cancelPressed()
{
    m_response = 2;
    m_window->closeWindow();
}

// Pages that cannot be rendered leave nothing worth previewing: the pass ends as if
// cancelled, after telling the user why.
void RosterSheetReport::renderFailed()
{
    reportRenderFailure(m_ui, m_report);
    m_response = 2;
    if (m_window)
        m_window->closeWindow();
}

void RosterSheetReport::nextRoster()
{
    // Deleted and superseded copies keep their date until the next purge; they are not
    // rosters of the team any more and are passed over.
    // A record that cannot be read is passed over too, and counted for the coach.
    FileResult next;
    for (;;) {
        next = m_file.next();
        if (next.damagedRecord()) {
            ++m_unreadable;
            continue;
        }
        if (!next || m_file.record().deleted == 0)
            break;
    }
    if (!next) {
        if (!next.endOfFile())
            showWarning(m_ui, m_error, 35, QStringLiteral("Orvande"));
        m_response = 2;
        return;
    }
    m_response = 1;
    ++m_rostersRead;
    if (m_percent < 100) {
        const std::int64_t percent = std::min<std::int64_t>(100, std::int64_t(m_rostersRead) * 100
                                                                     / m_rostersExpected);
        m_percent = static_cast<std::uint8_t>(percent);
        if (m_window && m_percent != m_window->progressBar->value()) {
            m_window->progressBar->setValue(m_percent);
            m_window->percentText->setText(QStringLiteral("%1").arg(int(m_percent), 3)
                                           + QStringLiteral("% Completed"));
            m_window->update();
        }
    }
}

void RosterSheetReport::checkEnd() { m_atEnd = m_response == 2 ? 1 : 0; }

bool RosterSheetReport::finish()
{
    if (m_fileInUse) {
        --m_file.useCount;
        if (m_file.useCount == 0)
            m_file.close();
        m_fileInUse = false;
    }
    return m_response == 1;
}

}  // namespace

bool printRosterSheets(SystemUi &ui, ErrorState &error, TeamFile &file, const QString &storedDate,
                       const ReportPreviewHook &preview, const TeamRoster *teamRosterNames)
{
    RosterSheetReport report(ui, error, file, storedDate, preview, teamRosterNames);
    return report.run();
}

}  // namespace tvm
