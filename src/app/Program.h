#pragma once

#include "printing/ReportPreview.h"
#include "teamdata/PlayerNames.h"
#include "teamdata/RosterRecord.h"
#include "teamdata/TeamFile.h"
#include "teamdata/TeamRoster.h"

#include "core/ErrorState.h"

#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <utility>

class QEventLoop;

namespace tvm {

class ListNoticesBoxes;
class MainWindow;
class MatchList;
class MatchTableModel;
class PlayerListModel;
class PlayerOffers;
struct RosterFormParts;
class LoadProgress;
class SystemUi;

// The program's main procedure: the start-up sequence, the main window's event loop
// and the command flows its events lead to, and the close at the end. The window shows;
// this class decides what each command does, through the list model's routines.
class Program final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Program)
public:
    struct Options
    {
        int splashTimeoutMs = 12000;  // the splash window's timer
        QString teamFile;             // from the command line: opened in place of the remembered one
        int progressAfterMs = 500;    // a pass over the team file this long shows its progress
        // For timing the start-up: the run ends once the loaded list has been painted, and
        // "listed" is written to standard output then.
        bool quitWhenListed = false;
    };

    explicit Program(SystemUi &ui);
    Program(SystemUi &ui, Options options);
    ~Program() override;

    // The start-up: help file, window (maximised, in the wide layout where it fits), load,
    // splash, first-time notice. Returns when the main window is ready for events.
    void start();
    // The event loop, until Exit or the window is closed; then finish().
    int exec();
    // Closes the team file and the window. Safe to call twice.
    void finish();

    bool loopEnded() const { return m_exitRequested; }
    MainWindow &window() { return *m_window; }
    MatchList &list() { return *m_list; }
    PlayerListModel &players() { return *m_players; }
    const LoadProgress &loadProgress() const { return *m_loadProgress; }
    const LoadProgress &rescueProgress() const { return *m_rescueProgress; }
    TeamFile &teamFile() { return m_teamFile; }  // the team file in use, with its record buffer
    PlayerNames &playerNames() { return m_playerNames; }
    // Stands in for the preview of the roster report and the playing-time report while set,
    // so a test can look at the pages and answer for the coach (true: Print); empty: the
    // real preview.
    void setReportPreview(ReportPreviewHook preview) { m_reportPreview = std::move(preview); }

private:
    void wire();
    // Every event runs through here: one flow at a time; an event that arrives while a flow
    // (or the start-up) runs, for instance from a modal window's loop, waits for its end.
    void dispatch(std::function<void()> flow);
    void drainDeferred();

    // What the roster form works on: the UI service, the list's notices, the record and the name tables.
    RosterFormParts formParts();
    void newRoster();
    void editRoster();
    void copyRoster();
    void deleteRoster();
    // Match > Scoring Rules: the team's rules, stored in the team file when changed.
    void scoringRules();
    void printRoster();
    // Reports > Playing Time: the window over the team file's rosters; a player renamed there
    // is renamed in the lists too.
    void playingTime();
    // Reports > Season Record: the win-loss over the team file's rosters.
    void seasonRecord();
    // Match > Team Roster: the players behind the grid names.
    void teamRoster();
    // File > Export Rosters: the rosters of the selected tab (every roster on ALL) to a CSV
    // file or a workbook, as the save dialog's file type or the name's extension says.
    void exportRosters();
    // Rename or Merge Player from the player list: the forms' command, then the list shows
    // the player under the name the player has now.
    void renamePlayer(const QString &player);
    // The roster form's Save: the roster in record stored, in place of the current roster or as
    // the new one its placeholder stands for; false: refused and told, the form stays open.
    bool saveFromForm(bool replacesCurrent);
    // After an edited or copied roster is saved: the totals, and the saved roster highlighted
    // in the list of its tab.
    void showSavedRoster();
    void openWebSite();
    // Reads the team roster again after each command (any of them may have changed it): its
    // numbers for the player list, its numbers and full names for the grid cells' completion.
    void refreshTeamRoster();
    void exitLoop();
    void showMaximisedAndWait();

    SystemUi &m_ui;
    // The team file and what it reads into and writes from, in this order of construction:
    // the last file or table operation's outcome, the current roster (the file's one record
    // buffer), the file on both, and the player names loaded from it.
    ErrorState m_error;
    RosterRecord m_record{};
    TeamFile m_teamFile;
    PlayerNames m_playerNames;
    ReportPreviewHook m_reportPreview;
    Options m_options;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<ListNoticesBoxes> m_notices;  // the list's boxes, for as long as the list
    std::unique_ptr<MatchList> m_list;
    std::unique_ptr<MatchTableModel> m_matches;
    std::unique_ptr<PlayerListModel> m_players;
    std::unique_ptr<PlayerOffers> m_offers;  // what the grid cells complete from
    TeamRoster m_teamRoster;
    std::unique_ptr<LoadProgress> m_loadProgress;
    std::unique_ptr<LoadProgress> m_rescueProgress;
    QEventLoop *m_loop = nullptr;
    std::deque<std::function<void()>> m_deferred;
    bool m_busy = false;
    bool m_exitRequested = false;
    bool m_finished = false;
};

// The program's main procedure with the real timings: start-up, event loop, close, with
// SIGTERM, SIGINT and SIGHUP ending the run as Exit does (see SignalExit). A teamFile given
// opens in place of the remembered one. With TVM_QUIT_WHEN_LISTED set in the
// environment (a diagnostic for timing the start-up) the splash window does not wait and the
// run ends once the loaded list has first been painted.
int runProgram(SystemUi &ui, const QString &teamFile = QString());

}  // namespace tvm
