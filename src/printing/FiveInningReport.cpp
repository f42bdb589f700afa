#include "FiveInningReport.h"

#include "ProgressWindow.h"
#include "ReportPreview.h"
#include "RosterPage.h"

#include "core/SystemUi.h"
#include "messages/StandardWarning.h"
#include "report/ReportEngine.h"
#include "teamdata/Globals.h"
#include "teamdata/OpenOrCreate.h"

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
class FiveInningReport
{
public:
    explicit FiveInningReport(Globals &g) : m_g(g) {}
    void run();

private:
    void windowOpened();
    void timerFired();
    void cancelPressed();
    void GETNEXTRECORD();
    void VALIDATERECORD();
    void PROCEDURERETURN();
    void renderFailed();

    Globals &m_g;
    QString REPORT_SAVE_GLF_DATE;
    std::int32_t RECORDSTOPROCESS = 0;
    std::int32_t RECORDSPERCYCLE = 0;
    std::int32_t RECORDSPROCESSED = 0;
    std::uint8_t PERCENTPROGRESS = 0;
    std::uint8_t RECORDSTATUS = 0;
    std::int32_t LOCALRESPONSE = 0;
    bool FILESOPENED = false;
    QStringList PRINTPREVIEWQUEUE;
    int m_unreadable = 0;  // rosters of the date that could not be read

    RosterPage m_page;  // this run's fonts, made now that the substitutions are in place
    ReportEngine m_report{RosterPage::layout(), m_page.headerPainter(), m_page.footerPainter()};
    ProgressWindow *m_window = nullptr;
};

void FiveInningReport::run()
{
    REPORT_SAVE_GLF_DATE.clear();
    m_report.setDocumentName(QStringLiteral("Tavimar Match Roster"));
    LOCALRESPONSE = 2;
    m_g.dialogRequest = 0;
    m_g.dialogResponse = 0;

    if (m_g.teamFile.useCount == 0)
        openOrCreate(m_g.ui, m_g.error, m_g.teamFile, 1);
    ++m_g.teamFile.useCount;
    FILESOPENED = true;

    REPORT_SAVE_GLF_DATE = m_g.record.date.get();
    RECORDSTOPROCESS = 500;
    RECORDSPERCYCLE = 25;
    RECORDSPROCESSED = 0;
    PERCENTPROGRESS = 0;

    {
        ProgressWindow window(m_g.ui.parentWindow());
        m_window = &window;
        window.PROGRESS_THERMOMETER->setValue(0);
        window.PROGRESS_PCTTEXT->setText(QStringLiteral("0% Completed"));
        window.setWindowTitle(QStringLiteral("Generating Report"));
        window.PROGRESS_USERSTRING->clear();
        QObject::connect(&window, &ProgressWindow::opened, &window, [this] { windowOpened(); });
        QObject::connect(&window, &ProgressWindow::timerFired, &window, [this] { timerFired(); });
        QObject::connect(&window, &ProgressWindow::cancelPressed, &window, [this] { cancelPressed(); });

        m_g.teamFile.send(QStringLiteral("QUICKSCAN=on"));
        window.exec();
        m_window = nullptr;
    }  // the window leaves the screen with the end of the pass
    m_g.teamFile.send(QStringLiteral("QUICKSCAN=off"));

    if (m_unreadable > 0) {
        m_g.ui.message(
            QStringLiteral("%1 of the rosters of this date could not be read from %2 and are not printed; "
                           "the others are.")
                .arg(m_unreadable)
                .arg(m_g.teamFile.name()),
            QStringLiteral("Damaged Team File"), SystemUi::Icon::Exclamation, SystemUi::Ok, SystemUi::Ok);
    }
    if (LOCALRESPONSE == 1) {
        if (!m_report.endPage())
            renderFailed();
        else if (!PRINTPREVIEWQUEUE.isEmpty())
            previewAndPrint(m_g, m_report, PRINTPREVIEWQUEUE, rostersPdfName(m_g.record.date.get()));
    }
    m_report.close();
    PRINTPREVIEWQUEUE.clear();
    PROCEDURERETURN();
}

void FiveInningReport::windowOpened()
{
    // Ordering by the date key, the filter and opening the view are one step of the
    // file layer: the records of the date key whose date equals the saved one.
    if (!m_g.teamFile.setKeyFilter("DATEKEYKEY", "DATE", REPORT_SAVE_GLF_DATE))
        showWarning(m_g.ui, m_g.error, 36);
    GETNEXTRECORD();
    VALIDATERECORD();
    if (RECORDSTATUS == 1) {
        LOCALRESPONSE = 2;
        m_window->closeWindow();
        return;
    }
    if (!m_report.open()) {
        renderFailed();
        return;
    }
    m_report.setPreview(&PRINTPREVIEWQUEUE);
}

void FiveInningReport::timerFired()
{
    for (std::int32_t i = 0; i < RECORDSPERCYCLE; ++i) {
        if (!m_report.printDetail(m_page.detailPainter(RosterSheet::fromRecord(m_g.record)))) {
            renderFailed();
            return;
        }
        GETNEXTRECORD();
        VALIDATERECORD();
        if (RECORDSTATUS == 1) {
            LOCALRESPONSE = 1;
            break;
        }
        LOCALRESPONSE = 2;
    }
    if (LOCALRESPONSE == 1)
        m_window->closeWindow();
}

void FiveInningReport::cancelPressed()
{
    LOCALRESPONSE = 2;
    m_window->closeWindow();
}

// Pages that cannot be rendered leave nothing worth previewing: the pass ends as if
// cancelled, after telling the user why.
void FiveInningReport::renderFailed()
{
    reportRenderFailure(m_g.ui, m_report);
    LOCALRESPONSE = 2;
    if (m_window)
        m_window->closeWindow();
}

void FiveInningReport::GETNEXTRECORD()
{
    // Deleted and superseded copies keep their date until the next purge; they are not
    // rosters of the team any more and are passed over.
    // A record that cannot be read is passed over too, and counted for the coach.
    FileResult next;
    for (;;) {
        next = m_g.teamFile.next();
        if (next.damagedRecord()) {
            ++m_unreadable;
            continue;
        }
        if (!next || m_g.record.deleted == 0)
            break;
    }
    if (!next) {
        if (!next.endOfFile())
            showWarning(m_g.ui, m_g.error, 35, QStringLiteral("Orvande"));
        LOCALRESPONSE = 2;
        return;
    }
    LOCALRESPONSE = 1;
    ++RECORDSPROCESSED;
    if (PERCENTPROGRESS < 100) {
        const std::int64_t percent = std::min<std::int64_t>(100, std::int64_t(RECORDSPROCESSED) * 100
                                                                     / RECORDSTOPROCESS);
        PERCENTPROGRESS = static_cast<std::uint8_t>(percent);
        if (m_window && PERCENTPROGRESS != m_window->PROGRESS_THERMOMETER->value()) {
            m_window->PROGRESS_THERMOMETER->setValue(PERCENTPROGRESS);
            m_window->PROGRESS_PCTTEXT->setText(QStringLiteral("%1").arg(int(PERCENTPROGRESS), 3)
                                                + QStringLiteral("% Completed"));
            m_window->update();
        }
    }
}

void FiveInningReport::VALIDATERECORD() { RECORDSTATUS = LOCALRESPONSE == 2 ? 1 : 0; }

void FiveInningReport::PROCEDURERETURN()
{
    if (FILESOPENED) {
        --m_g.teamFile.useCount;
        if (m_g.teamFile.useCount == 0)
            m_g.teamFile.close();
        FILESOPENED = false;
    }
    m_g.dialogResponse = LOCALRESPONSE != 0 ? LOCALRESPONSE : 2;
}

}  // namespace

void FIVEINNINGREPORT(Globals &g)
{
    FiveInningReport report(g);
    report.run();
}

}  // namespace tvm
