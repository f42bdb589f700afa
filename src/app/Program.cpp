#include "Program.h"

#include "FileChoicesBoxes.h"
#include "ListNoticesBoxes.h"
#include "MainWindow.h"
#include "SignalExit.h"
#include "TeamRosterExportFlow.h"

#include "browser/MatchList.h"
#include "browser/MatchTableModel.h"
#include "browser/PlayerList.h"
#include "browser/PlayerOffers.h"
#include "browser/Resolution.h"
#include "core/Settings.h"
#include "core/SystemUi.h"
#include "forms/Dialogs.h"
#include "forms/ImportPlayers.h"
#include "forms/LoadProgress.h"
#include "forms/PlayingTimeWindow.h"
#include "forms/RenamePlayer.h"
#include "forms/RosterForm.h"
#include "forms/ScoringRulesWindow.h"
#include "forms/SeasonRecordWindow.h"
#include "forms/SplashAbout.h"
#include "forms/TeamRosterWindow.h"
#include "printing/PlayingTimeReport.h"
#include "printing/RosterSheetReport.h"
#include "printing/SeasonRecordReport.h"
#include "printing/TeamRosterReport.h"
#include "season/RosterExport.h"
#include "season/SeasonRecord.h"
#include "teamdata/ReportFailure.h"
#include "teamdata/RosterChecks.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QScreen>

#include <cstdio>
#include <utility>

namespace tvm {

Program::Program(SystemUi &ui) : Program(ui, Options{}) {}

Program::Program(SystemUi &ui, Options options)
    : m_ui(ui)
    , m_teamFile(m_error, m_record)
    , m_playerNames(m_error)
    , m_options(std::move(options))
    , m_window(std::make_unique<MainWindow>())
{
    m_record.clear();
    m_notices = std::make_unique<ListNoticesBoxes>(m_ui);
    m_list = std::make_unique<MatchList>(m_teamFile, m_playerNames, *m_window, *m_notices);
    m_matches = std::make_unique<MatchTableModel>(*m_list);
    m_players = std::make_unique<PlayerListModel>(m_playerNames);
    m_offers = std::make_unique<PlayerOffers>(*m_players, m_playerNames);
    m_window->setModels(m_matches.get(), m_players.get());
    m_loadProgress = std::make_unique<LoadProgress>(m_ui, m_options.progressAfterMs);
    m_list->setLoadProgress([progress = m_loadProgress.get()](std::int64_t done, std::int64_t total) {
        progress->report(done, total);
    });
    // A rescue of a refused file shows its progress the same way, with Cancel.
    m_rescueProgress = std::make_unique<LoadProgress>(m_ui, m_options.progressAfterMs,
                                                      LoadProgress::Pass::Rescue);
    m_list->setRescueProgress([progress = m_rescueProgress.get()](std::int64_t done, std::int64_t total) {
        return progress->report(done, total);
    });
    m_ui.setParentWindow(m_window.get());
    wire();
}

Program::~Program()
{
    finish();
    if (m_ui.parentWindow() == m_window.get())
        m_ui.setParentWindow(nullptr);
    // The views go before the models they show, the models before the list they read.
    m_window.reset();
    m_matches.reset();
    m_offers.reset();
    m_players.reset();
    m_list.reset();
}

void Program::wire()
{
    MainWindow *w = m_window.get();
    MatchList *ml = m_list.get();
    const auto on = [this, w](auto signal, std::function<void()> flow) {
        connect(w, signal, this, [this, flow = std::move(flow)] { dispatch(flow); });
    };
    TeamFileCommands *files = &ml->files();
    on(&MainWindow::fileNewRequested, [this, files] {
        FileChoicesBoxes choices(m_ui);
        files->fileNew(choices);
    });
    on(&MainWindow::fileOpenRequested, [this, files] {
        FileChoicesBoxes choices(m_ui);
        files->fileOpen(choices);
    });
    on(&MainWindow::fileSaveAsRequested, [this, files] {
        FileChoicesBoxes choices(m_ui);
        files->fileSaveAs(choices);
    });
    on(&MainWindow::fileExportRequested, [this] { exportRosters(); });
    on(&MainWindow::importPlayersRequested, [this] {
        if (!m_teamFile.isOpen())
            noRostersNotice(m_ui);
        else
            (void)importPlayers(m_ui, m_teamFile, m_playerNames);
    });
    on(&MainWindow::exitRequested, [this] { exitLoop(); });
    on(&MainWindow::newRosterRequested, [this] { newRoster(); });
    on(&MainWindow::editRosterRequested, [this] { editRoster(); });
    on(&MainWindow::copyRosterRequested, [this] { copyRoster(); });
    on(&MainWindow::deleteRosterRequested, [this] { deleteRoster(); });
    on(&MainWindow::scoringRulesRequested, [this] { scoringRules(); });
    on(&MainWindow::printRequested, [this] { printRoster(); });
    on(&MainWindow::playingTimeRequested, [this] { playingTime(); });
    on(&MainWindow::seasonRecordRequested, [this] { seasonRecord(); });
    on(&MainWindow::teamRosterRequested, [this] { teamRoster(); });
    on(&MainWindow::helpContentsRequested, [this] { m_ui.showHelp(QString()); });
    on(&MainWindow::helpSearchRequested, [this] { m_ui.showHelp(QStringLiteral("?")); });
    on(&MainWindow::aboutRequested, [this] { showAbout(m_ui); });
    on(&MainWindow::webSiteRequested, [this] { openWebSite(); });
    connect(w, &MainWindow::renamePlayerRequested, this,
            [this](const QString &player) { dispatch([this, player] { renamePlayer(player); }); });
    on(&MainWindow::tabChangeRequested, [ml] { ml->tabChange(); });
    on(&MainWindow::rowSelected, [ml] { ml->selectionChanged(); });
    connect(w, &MainWindow::orderChangeRequested, this, [this, ml, w](ListOrder order) {
        dispatch([ml, w, order] {
            ml->orderChange(order);
            w->redisplay();
        });
    });
}

void Program::dispatch(std::function<void()> flow)
{
    if (m_busy || m_finished) {
        if (!m_finished)
            m_deferred.push_back(std::move(flow));
        return;
    }
    m_busy = true;
    flow();
    refreshTeamRoster();
    m_busy = false;
    if (!m_deferred.empty())
        QMetaObject::invokeMethod(this, &Program::drainDeferred, Qt::QueuedConnection);
}

void Program::drainDeferred()
{
    if (m_busy || m_deferred.empty())
        return;
    std::function<void()> next = std::move(m_deferred.front());
    m_deferred.pop_front();
    dispatch(std::move(next));
}

void Program::showMaximisedAndWait()
{
    m_window->showMaximized();
    // A window manager maximises asynchronously; wait (briefly) until it has, so the
    // layout decision below reads the maximised width.
    const QScreen *screen = m_window->screen();
    const int target = screen != nullptr ? screen->availableGeometry().width() - 40 : 0;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (m_window->isVisible() && m_window->isMaximized() && m_window->width() >= target)
            break;
    }
}

void Program::start()
{
    m_busy = true;
    // The window, maximised; laid out again when it is wider than its design. The larger
    // layout is only taken when the window holds it whole: on a screen between the two
    // sizes it would push the player list and the picture out of sight.
    showMaximisedAndWait();
    if (needsResolution(m_window->widthInUnits()) && m_window->wideLayoutFits())
        m_window->applyResolution();
    // Tab "ALL", the first order, the team file the settings name (or the one named on the
    // command line, or the default file), and its load.
    if (!m_options.teamFile.isEmpty())
        m_list->files().startWith(m_options.teamFile);
    m_list->startUp();
    // The loaded list goes on the screen now, before the splash window is made.
    m_window->repaint();
    if (m_options.quitWhenListed) {
        // Whoever times the start-up reads this line the moment the list is on the screen.
        std::fputs("listed\n", stdout);
        std::fflush(stdout);
        exitLoop();
    }
    m_window->setListOrder(m_list->order());
    // The splash window, then the first-time notice when the default file was just made.
    splash(m_ui, m_options.splashTimeoutMs);
    if (m_list->files().takeMadeDefaultFile())
        newFileNotice(m_ui);
    m_window->activateWindow();
    m_window->focusList();
    refreshTeamRoster();
    m_busy = false;
    // Events that came in meanwhile (such as a posted New Team File) run now.
    if (!m_deferred.empty())
        QMetaObject::invokeMethod(this, &Program::drainDeferred, Qt::QueuedConnection);
}

int Program::exec()
{
    if (!m_exitRequested) {
        QEventLoop loop;
        m_loop = &loop;
        loop.exec();
        m_loop = nullptr;
    }
    finish();
    return 0;
}

void Program::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_deferred.clear();
    m_teamFile.close();
    if (m_window)
        m_window->closeForGood();
}

void Program::exitLoop()
{
    m_exitRequested = true;
    if (m_loop != nullptr)
        m_loop->quit();
}

bool Program::saveFromForm(bool replacesCurrent)
{
    // A save the file refuses leaves the edited roster in record (and a new or copied roster's
    // placeholder in place), and the form stays open on it: the coach can press Save again
    // or give up with Cancel. A file found damaged is offered for a rescue, and the roster is
    // saved in the rescued file.
    const RosterRecord edited = m_record;
    const RosterRecord replaced = m_list->currentRecord();
    if (m_list->saveEdited())
        return true;
    if (!m_list->saveMetDamage())
        return false;
    return m_list->saveInRescuedFile(edited, replacesCurrent ? &replaced : nullptr);
}

void Program::showSavedRoster()
{
    const std::int64_t saved = m_list->currentPointer();
    m_list->updateTotals();
    m_list->fetchSelected();
    m_window->focusList();
    m_list->highlight(saved);
}

RosterFormParts Program::formParts()
{
    return {m_ui,       m_list->notices(),   m_error,          m_record,      m_playerNames,
            *m_players, m_list->opponents(), &m_list->rules(), m_offers.get()};
}

void Program::newRoster()
{
    // The roster saved is the one highlighted afterwards; after Cancel the one that was.
    std::int64_t highlighted = m_list->currentPointer();
    m_record.clear();
    if (!m_list->addPlaceholder())
        return;
    if (newRosterForm(formParts(), [this] { return saveFromForm(false); })) {
        highlighted = m_list->currentPointer();
        m_list->fetchSelected();
        m_window->focusList();
    } else {
        (void)m_list->deletePlaceholder();  // a placeholder the file keeps is told of, and purged later
    }
    m_list->sortAllEntries();
    m_window->focusList();
    m_list->selectCurrentEntry();
    m_list->fetchSelected();
    m_list->highlight(highlighted);
}

void Program::editRoster()
{
    if (m_list->allEntries().empty()) {
        noRostersNotice(m_ui);
        return;
    }
    if (editRosterForm(formParts(), [this] { return saveFromForm(true); })) {
        showSavedRoster();
    } else {
        // A rescued file's placeholder for a roster it could not give goes.
        (void)m_list->deletePlaceholder();
        // Fetches the stored roster again, so nothing typed into the form stays in record.
        m_list->fetchSelected();
    }
}

void Program::copyRoster()
{
    // With no team file open there is nothing to copy from, and the coach is told so.
    if (!m_teamFile.isOpen()) {
        noRostersNotice(m_ui);
        return;
    }
    if (m_list->allEntries().empty())
        return;
    const std::int64_t original = m_list->currentPointer();
    const RosterRecord source = m_record;
    if (!m_list->addPlaceholder())
        return;
    // A copy saved as it came is an exact duplicate of its roster: said once, kept by default.
    bool duplicateTold = false;
    const auto save = [this, &source, &duplicateTold] {
        if (!duplicateTold && sameRoster(m_record, source)) {
            duplicateTold = true;
            if (!keepDuplicate(m_ui))
                return false;
        }
        return saveFromForm(false);
    };
    if (editRosterForm(formParts(), save)) {
        showSavedRoster();
    } else {
        (void)m_list->deletePlaceholder();
        if (!m_list->allEntries().empty())
            m_list->updateTotals();
        m_window->focusList();
        m_list->selectCurrentEntry();
        m_list->fetchSelected();
        m_list->highlight(original);
    }
}

void Program::deleteRoster()
{
    if (m_list->allEntries().empty()) {
        noRostersNotice(m_ui);
        return;
    }
    if (!deleteWarning(m_ui))
        return;
    // The roster that takes its place is highlighted afterwards.
    const std::int64_t neighbour = m_list->neighbourOfSelected();
    // The record is marked first: when the file refuses the rewrite, the roster is still
    // stored, so it stays in the list and the failure is reported.
    if (!m_list->markCurrentDeleted()) {
        m_list->fetchSelected();
        m_window->focusList();
        return;
    }
    if (m_window->selectedRow() == 0)
        m_window->selectRow(static_cast<int>(m_list->activeTable().size()));
    m_list->fetchSelected();
    m_window->focusList();
    if (!m_list->allEntries().empty())
        m_list->updateTotals();
    m_window->focusList();
    m_list->selectCurrentEntry();
    m_list->fetchSelected();
    m_list->highlight(neighbour);
}

void Program::scoringRules()
{
    // The rules live in the team file: with none open there is nowhere to keep them.
    if (!m_teamFile.isOpen()) {
        m_ui.message(
            QStringLiteral("The scoring rules are kept in the team file. Open or create a team file first."),
            QStringLiteral("Scoring Rules"), SystemUi::Icon::Exclamation, SystemUi::Ok, SystemUi::Ok);
        return;
    }
    ScoringRules rules = m_list->rules();
    if (editScoringRules(m_ui, rules))
        (void)m_list->setRules(rules);  // a write the file refuses is told by the list
    m_window->focusList();
}

void Program::printRoster()
{
    if (!m_teamFile.isOpen()) {
        noRostersNotice(m_ui);
        return;
    }
    const MatchList::Place place = m_list->place();
    // The rosters of the shown roster's date; a failure is told by the report itself.
    (void)printRosterSheets(m_ui, m_error, m_teamFile, m_record.date.get(), m_reportPreview,
                            m_window->teamRosterNamesOnSheets() ? &m_teamRoster : nullptr);
    // The report has closed the team file; the load takes it up again from "ALL", and the
    // coach is put back on the tab and roster printed from, so the next command acts there.
    m_teamFile.close();
    m_list->loadTeamFile();
    m_list->restorePlace(place);
    m_window->focusList();
}

void Program::playingTime()
{
    if (!m_teamFile.isOpen()) {
        noRostersNotice(m_ui);
        return;
    }
    showPlayingTime(m_ui, m_teamFile, m_playerNames, *m_list,
                    [this](const QString &selection, const std::vector<PlayerTime> &players) {
                        printPlayingTime(m_ui, selection, players, m_reportPreview);
                    });
}

void Program::seasonRecord()
{
    if (!m_teamFile.isOpen()) {
        noRostersNotice(m_ui);
        return;
    }
    showSeasonRecord(m_ui, m_teamFile, *m_list, [this](const QString &selection, const SeasonRecord &record) {
        printSeasonRecord(m_ui, selection, record, m_reportPreview);
    });
}

void Program::teamRoster()
{
    if (!m_teamFile.isOpen()) {
        noRostersNotice(m_ui);
        return;
    }
    showTeamRoster(
        m_ui, m_teamFile, *m_list, m_playerNames,
        [this](const TeamRoster &players) { printTeamRoster(m_ui, players, m_reportPreview); },
        [this](const TeamRoster &players) { exportTeamRoster(m_ui, m_teamFile.name(), players); });
}

void Program::exportRosters()
{
    if (!m_teamFile.isOpen()) {
        noRostersNotice(m_ui);
        return;
    }
    const QString caption = QStringLiteral("Export Rosters");
    // The file types in the order of ExportFormat.
    const QString filter = QStringLiteral("CSV (UTF-8)|*.csv|Excel workbook|*.xlsx");
    const QString tab = m_list->activeIsAll() ? QString() : m_list->currentText();
    QString proposed = tab.isEmpty() ? QStringLiteral("Rosters") : tab;
    proposed.replace(QLatin1Char('/'), QLatin1Char('-'));
    int type = -1;
    QString chosen = m_ui.saveFileNameOfType(caption, proposed + QStringLiteral(".csv"), filter, type);
    if (chosen.isEmpty())
        return;
    // A name's own extension decides; a name without one gets the chosen type's.
    const QString suffix = QFileInfo(chosen).suffix().toLower();
    if (suffix != QLatin1String("csv") && suffix != QLatin1String("xlsx"))
        chosen += type == 1 ? QStringLiteral(".xlsx") : QStringLiteral(".csv");
    const QFileInfo target(chosen);
    const QString teamFile = m_teamFile.name();
    if (target.exists() && target.canonicalFilePath() == QFileInfo(teamFile).canonicalFilePath()) {
        m_ui.message(
            QStringLiteral("This is the team file that is open now. To export the rosters, choose another "
                           "name."),
            caption, SystemUi::Icon::Exclamation, SystemUi::Ok, SystemUi::Ok);
        return;
    }
    if (target.exists()
        && m_ui.message(chosen + QStringLiteral(" already exists. Replace it?"), caption,
                        SystemUi::Icon::Question, SystemUi::Yes | SystemUi::No, SystemUi::No)
               != SystemUi::Yes)
        return;
    ExportCounts counts;
    QString why;
    const ExportFormat format = exportFormatOf(chosen);
    if (!tvm::exportRosters(format, teamFile, RosterSelection{tab, 0, 0}, chosen, counts, why)) {
        m_ui.message(QStringLiteral("The rosters could not be exported: ") + why + QLatin1Char('.'), caption,
                     SystemUi::Icon::Exclamation, SystemUi::Ok, SystemUi::Ok);
        return;
    }
    // What was written, in the words of the command line's export, and where to find it.
    const QString wrote =
        QStringLiteral("Wrote %1 lineup rows of %2 rosters").arg(counts.rows).arg(counts.rosters)
        + (format == ExportFormat::Xlsx ? QStringLiteral(" as a workbook") : QString())
        + QStringLiteral(" to ") + QDir::toNativeSeparators(target.absoluteFilePath());
    const QString folder = target.absolutePath();
    if (m_ui.message(wrote, caption, SystemUi::Icon::Information, SystemUi::Ok | SystemUi::OpenFolder,
                     SystemUi::Ok)
            == SystemUi::OpenFolder
        && !m_ui.openFolder(folder))
        m_ui.message(QStringLiteral("No program could show the folder ") + QDir::toNativeSeparators(folder)
                         + QLatin1Char('.'),
                     caption, SystemUi::Icon::Exclamation, SystemUi::Ok, SystemUi::Ok);
}

void Program::renamePlayer(const QString &player)
{
    m_window->selectPlayer(renameOrMergePlayer(m_ui, m_teamFile, m_playerNames, *m_list, player));
}

void Program::refreshTeamRoster()
{
    TeamRoster players;
    if (m_teamFile.isOpen()) {
        // A roster that cannot be read is the Team Roster window's to tell: here the names are
        // offered as they are, and the file's last outcome stays what the command left.
        const ErrorState kept = m_error;
        if (!readTeamRoster(m_teamFile, players))
            players.clear();
        m_error = kept;
    }
    if (players == m_teamRoster)
        return;
    m_teamRoster = std::move(players);
    m_offers->setTeamRoster(m_teamRoster);
    m_players->setTeamNumbers(m_teamRoster);
}

void Program::openWebSite()
{
    // A browser that cannot be started is not reported.
    (void)m_ui.openUrl(settings::webSiteAddress());
}

int runProgram(SystemUi &ui, const QString &teamFile)
{
    Program::Options options;
    options.teamFile = teamFile;
    if (qEnvironmentVariableIsSet("TVM_QUIT_WHEN_LISTED")) {
        options.splashTimeoutMs = 0;
        options.quitWhenListed = true;
    }
    Program program(ui, options);
    SignalExit signalExit(program.teamFile());  // SIGTERM, SIGINT and SIGHUP end the run as Exit does
    program.start();
    return program.exec();
}

}  // namespace tvm
