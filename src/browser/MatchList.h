#pragma once

#include "BrowserView.h"
#include "ListEntry.h"
#include "ListNotices.h"
#include "TeamFileCommands.h"

#include "teamdata/Backups.h"
#include "teamdata/FixedText.h"
#include "teamdata/PlayerNames.h"
#include "teamdata/Rescue.h"
#include "teamdata/RosterRecord.h"
#include "teamdata/ScoringRules.h"
#include "teamdata/TeamFile.h"
#include "teamdata/TeamRoster.h"

#include "core/ErrorState.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace tvm {

class FileResult;

// Told before and after the active table is replaced, reordered or changes its rows, so
// an item model over it can reset. Called synchronously, before any selection is set.
struct MatchListObserver
{
    virtual ~MatchListObserver() = default;
    virtual void aboutToReset() = 0;
    virtual void reset() = 0;
};

// The state of the main window's list: the roster tables, the three orders, the name tabs,
// the current roster, and the routines that keep them and the team file in step. Runs
// without widgets: every effect on the window goes through BrowserView, which must not call
// back into the list synchronously (selectionChanged() ignores what comes while a routine
// runs). After every reset the list keeps its selected row number, clamped to the last row
// (0 only when the table is empty), as the list control does.
//
// The main procedure constructs it once, makes a MatchTableModel over it (the model registers
// itself as observer), calls startUp() once the window is open, relays the window's events
// to the transitions below and the File menu to files(), and closes the team file at exit.
class MatchList
{
public:
    MatchList(TeamFile &file, PlayerNames &names, BrowserView &view, ListNotices &notices);
    ~MatchList();
    MatchList(const MatchList &) = delete;
    MatchList &operator=(const MatchList &) = delete;

    // --- What the list holds ---
    const std::vector<ListEntry> &allEntries() const
    {
        return m_allEntries;
    }  // every live roster, in order()
    const std::vector<ListEntry> &tabEntries() const { return m_tabEntries; }  // those named currentText()
    const std::vector<RosterNameEntry> &rosterNames() const
    {
        return m_rosterNames;
    }                                                   // distinct names; entry i is tab i + 2
    const std::vector<ListEntry> &activeTable() const;  // the table the list shows
    // The RosterMarkKind bits of a row of that table. A load leaves the checks of each roster
    // until its row is first shown: they read every score and grid cell, as much work as the
    // rest of the load.
    std::uint8_t marksOf(std::size_t row) const;
    bool activeIsAll() const { return m_activeAll; }  // the list shows allEntries()
    ListOrder order() const { return m_order; }
    const QString &currentText() const { return m_currentText; }      // the selected tab's name, or "ALL"
    int currentTab() const { return m_currentTab; }                   // the selected tab's control number
    std::int64_t currentPointer() const { return m_currentPointer; }  // position of the current roster
    const RosterRecord &currentRecord() const
    {
        return m_currentRecord;
    }                                                                    // the current roster as last fetched
    const Text<40> &currentSortKey() const { return m_currentSortKey; }  // selectCurrentEntry's re-find key
    const Text<40> &newSortKey() const { return m_newSortKey; }          // set only while a selection runs
    QString listFormat() const;  // the list format of the order shown (see tvm::listFormat)
    static QString titleText();  // "'Tavimar'" blank-padded to 40

    void setObserver(MatchListObserver *observer) { m_observer = observer; }
    // Told how far a pass over the team file (a load, an order change, a rename) has come:
    // done rosters read of total, with 0 at the start, then every kProgressStep rosters, and
    // done == total once the pass ends (read whole or not). Empty: nothing is told.
    using LoadProgress = std::function<void(std::int64_t done, std::int64_t total)>;
    static constexpr std::int64_t kProgressStep = 4096;
    void setLoadProgress(LoadProgress progress) { m_progress = std::move(progress); }
    // Told how far the rescue of a refused file has come; returning false cancels it (see
    // tvm::RescueProgress). Empty: nothing is told and the rescue runs to its end.
    void setRescueProgress(RescueProgress progress) { m_rescueProgress = std::move(progress); }
    // The order the next load sorts in, before the first one (orderChange() changes it later).
    void setOrder(ListOrder order) { m_order = order; }

    // Open Existing Team File's check of a chosen file (an absolute path), made while the
    // file in use stays open and listed: what came of it.
    enum class FileCheck {
        Opens,    // it opens (its keys rebuilt, where they had to be): it may be loaded
        Refused,  // told why; the file in use, its lists and its selection are as they were
        Rescued,  // refused, and the rescue the coach accepted is loaded and in use instead
    };

    // --- Start-up and loads ---
    // Tab "ALL", the first order, the team file the settings name (or the default file, made
    // when missing: files().madeDefaultFile() then tells that the first-time notice is due), then the load.
    void startUp();
    // The load: files().currentPath() opened, read and listed from "ALL"; a file that does not open is
    // reported (with a rescue offered where one may help) and New Team File is posted.
    void loadTeamFile();
    TeamFileCommands &files() { return m_files; }  // the File menu's commands
    ListNotices &notices() { return m_notices; }   // what the list tells the coach, and asks
    // The daily copies of the team file taken before its first write, and the files that
    // New Team File or Save Team File As replaced.
    Backups &backups() { return m_backups; }
    // The team's scoring rules, read with the file at each load (the defaults when it stores none).
    const ScoringRules &rules() const { return m_rules; }
    // Scoring Rules: rules (which problem() accepts) stored in the team file, after today's
    // backup; then the file is read again, so every roster's marks follow them. False: not
    // stored (told), the rules and lists as they were.
    [[nodiscard]] bool setRules(const ScoringRules &rules);
    // The live rosters' opponents, kept as the player list is; the roster form completes from it.
    NameTable &opponents() { return m_opponents; }

    // --- Roster commands ---
    // A blank placeholder record is written and listed, selected and made current; false
    // when it could not be written (reported): the form is not opened.
    bool addPlaceholder();
    // The placeholder of a new or copied roster goes; false when the file kept it (reported,
    // its row is gone, and the next purge removes it).
    bool deletePlaceholder();
    // The position of the placeholder addPlaceholder wrote, until it is saved or goes; 0: none.
    std::int64_t pendingAdd() const { return m_pendingAdd; }
    // The edited roster in the file's buffer replaces the current one; false when nothing was saved
    // (reported; lists as before, the edited roster stays in the buffer).
    bool saveEdited();
    // After a save the file refused: whether the file is damaged (SQLite found a malformed
    // page or key, or no database), or its structure now fails SQLite's check. A lock, a full
    // disk or a file moved while open is no damage: the same save may succeed later.
    [[nodiscard]] bool saveMetDamage();
    // The damaged file's rosters rescued into a new team file, when the coach agrees, and the
    // roster edited saved there: in place of its version there that equals replaced, or as a
    // new roster when there is none (or replaced is null). The rescued file is then the one in
    // use, loaded. False: declined, cancelled or failed (told); edited is in the buffer again.
    [[nodiscard]] bool saveInRescuedFile(const RosterRecord &edited, const RosterRecord *replaced);
    // Delete Match Roster: the current record rewritten as deleted, then listed no more;
    // false: reported, nothing changed.
    [[nodiscard]] bool markCurrentDeleted();
    // --- One player, one name (PlayerRename.cpp) ---
    struct PlayerCount
    {
        int rosters = 0;  // live rosters naming the player
        int cells = 0;    // grid cells holding the name, all 135 of each roster
    };
    // Counts the live rosters and grid cells that hold name (trailing blanks ignored, case
    // kept, as the player list compares). False when the file could not be read (reported).
    // The current roster is fetched again either way.
    [[nodiscard]] bool countPlayer(const QString &name, PlayerCount &count);
    // Every grid cell holding from, in every live roster, gets to: a merge when to is a name
    // in use already. One transaction after today's backup; to must be a name the team file
    // can hold (not blank, Windows-1252, at most 20 characters). Afterwards the player list
    // lists to in place of from and the current roster is fetched again; done tells what
    // was changed. False: nothing changed (a failure is reported; an unstorable to is not
    // written).
    [[nodiscard]] bool renamePlayer(const QString &from, const QString &to, PlayerCount *done = nullptr);
    // Writes the whole team roster (writeTeamRoster) after today's backup copy, as every write
    // of the file makes one first. The caller reports a failure.
    [[nodiscard]] FileResult storeTeamRoster(const TeamRoster &players);
    void fetchSelected();       // the selected row's roster fetched into the file's buffer and made current
    void selectCurrentEntry();  // selects the row of the current sort key, when listed
    void updateTotals();        // its one lasting effect: currentTab() follows the selected tab
    void sortAllEntries();      // sorts allEntries() again by the current order

    // --- Transitions driven by the window ---
    void tabChange();                   // the sheet selected another tab
    void orderChange(ListOrder order);  // "List By:" accepted: the file is read again in that order
    void selectionChanged();            // the user selected another row
    // Selects the roster at position in the tab shown, or else in the tab of its name, and
    // makes it current; nothing when it is not listed.
    void highlight(std::int64_t position);
    // The roster that takes the selected one's place when it goes: the next, or at the end
    // the one before; 0 when there is none.
    std::int64_t neighbourOfSelected() const;

    // Where the coach is in the list: the tab shown, the highlighted roster and its row.
    struct Place
    {
        QString tab;                // currentText()
        std::int64_t position = 0;  // currentPointer()
        int row = 0;                // the selected row, 1-based
    };
    Place place() const;
    // After a load, which shows "ALL" and its first row (in the order kept): the tab of that
    // name again, and in it the roster highlighted as after a save. A tab whose name is gone
    // leaves "ALL"; a roster that is gone leaves the row nearest to where it stood.
    void restorePlace(const Place &place);

private:
    friend class TeamFileCommands;
    static inline const QString kAll = QStringLiteral("ALL");  // the first tab's name
    // Marks a routine as running, so selection notices the window relays meanwhile are ignored.
    struct Guard
    {
        explicit Guard(MatchList &l) : list(l) { ++list.m_busy; }
        ~Guard() { --list.m_busy; }
        Guard(const Guard &) = delete;
        Guard &operator=(const Guard &) = delete;
        MatchList &list;
    };
    // Brackets a change of the rows the list shows; nested brackets reset the model once.
    struct Change
    {
        Change(MatchList &l, bool affectsList) : list(l), active(affectsList)
        {
            if (active)
                list.beginChange();
        }
        ~Change()
        {
            if (active)
                list.endChange();
        }
        Change(const Change &) = delete;
        Change &operator=(const Change &) = delete;
        MatchList &list;
        bool active;
    };

    // Routines the ones above run.
    void insertEntry();  // entry of the file's buffer (its current record) into m_allEntries
    void buildTabEntries();
    void deleteEntries();
    void insertRosterName();
    void renameTabs();
    void deleteRosterName();
    void zeroTotals() {}

    std::vector<ListEntry> &active();
    void setActive(bool all);  // active table and format; resets the list when changed
    void beginChange();
    void endChange();
    void removeEntries(std::int64_t position);  // m_allEntries entries of that record
    void removeAllTabs();
    int rowOf(std::int64_t position) const;  // 1-based row in the active table, 0 when absent
    qsizetype findRosterName(const QByteArray &trimmedName) const;
    qsizetype findRosterName(const char *name, std::size_t n) const;
    bool insertNameSorted(const Text<30> &name);  // in name order when absent; true when added
    void setTitle(const QString &teamFile);       // the window's title naming teamFile
    bool isAll() const;                           // m_currentText is "ALL"

    // The load and the purge (MatchListLoad.cpp).
    struct ScanResult
    {
        std::vector<std::int64_t> purge;  // records to remove
        int damaged = 0;                  // records that could not be read, left as they are
        bool complete = true;             // false: a read error ended the pass early
        ErrorState stop;                  // the error that ended it
    };
    void emptyList();  // m_allEntries and m_tabEntries, in a reset of their own
    // Reads every record after the header into record and hands its position to keep(), which
    // lists it (true) or marks it for the purge (false). Damaged records are counted, not kept.
    ScanResult scanTeamFile(const std::function<bool(std::int64_t)> &keep);
    // In one transaction; nothing when the pass was not clean, or when the file's structure
    // fails its check (told of once for each open file).
    void purge(const ScanResult &scan);
    static bool purgedByOrderChange(const RosterRecord &r);
    // The order change without a pass over the file: the listed rosters sorted, and in scan
    // what the pass would purge. False, with nothing written, when the list was not read
    // whole or the file does not answer: then the pass is made.
    bool sortListed(ScanResult &scan);
    void reportUnreadable(const ScanResult &scan);
    void reportDamagedStructure(const ErrorState &finding);
    // Why file did not open, with the rescue offered where one may help; true when the
    // rescued file was loaded instead.
    bool reportOpenFailure(const ErrorState &why, const QString &file);
    // The rescue of file into a new team file beside it, and the coach told how it went:
    // the new file's name, or "" when none was made.
    QString rescueInto(const QString &file, ListNotices::RescueFor occasion);
    // The open of file, and when a key is missing or damaged the standard question over an
    // empty list and the rebuild the coach agrees to.
    FileResult openMendingKeys(TeamFile &file);
    FileCheck checkTeamFile(const QString &path);
    void readRules();  // the open file's scoring rules into m_rules, a stored set not used told of
    // Nothing of the file in use on show (rows, name tabs, current roster) before a file
    // that replaces it is read; its in-memory tables go too.
    void showNothing();
    // The list, name tabs, player list and title of the file in use hidden while a question
    // about another file is up, and brought back as they were.
    void hideForQuestion(const QString &file);
    void showAgain();
    // A listed roster that could not be read, told under the caption with what the list
    // knows of it.
    void reportUnreadableRoster(const ListEntry *entry);
    void backupBeforeWrite();  // today's copy of the team file, before its first write
    // A write the file refused, reported as a failure of what: a team file moved, renamed or
    // deleted while open in words of its own, anything else as the failure it is.
    void reportWriteFailure(ListNotices::Failure what);

    TeamFile &m_file;      // the team file in use; its buffer is the record routines read and write
    PlayerNames &m_names;  // the player list, kept from every live roster
    BrowserView &m_view;
    ListNotices &m_notices;
    Backups m_backups;
    NameTable m_opponents;
    TeamFileCommands m_files;
    MatchListObserver *m_observer = nullptr;
    LoadProgress m_progress;
    RescueProgress m_rescueProgress;

    std::vector<ListEntry> m_allEntries;
    std::vector<ListEntry> m_tabEntries;
    std::vector<RosterNameEntry> m_rosterNames;
    ListOrder m_order = ListOrder::RosterName;
    QString m_currentText = kAll;
    int m_currentTab = kTabControlOffset + 1;
    std::int64_t m_currentPointer = 0;
    std::int64_t m_pendingAdd = 0;
    RosterRecord m_currentRecord{};
    Text<40> m_currentSortKey;
    Text<40> m_newSortKey;

    bool m_activeAll = true;
    // While a question about another file is up, the list shows no rows (hideForQuestion).
    bool m_hidden = false;
    int m_hiddenRow = 0;
    int m_hiddenTab = kAllTab;
    std::vector<QByteArray> m_hiddenPlayers;         // the player list, emptied meanwhile
    ListOrder m_shownOrder = ListOrder::RosterName;  // order whose format the list shows
    int m_busy = 0;                                  // routines running (Guard)
    int m_changeDepth = 0;                           // nested Change brackets
    int m_savedRow = 0;
    ScoringRules m_rules;        // the team file's, read at each load
    int m_damagedAtLoad = 0;     // damaged records the last load told of
    bool m_listedWhole = false;  // the last pass over the file read every record
    // The open file's structure was checked before a purge: sound, or found damaged and told.
    enum class Structure { Unchecked, Sound, Damaged };
    Structure m_structure = Structure::Unchecked;
    QDate m_backupWarnedOn;      // the day a failed backup was told of ...
    QString m_backupWarnedFile;  // ... and the team file it was for
    QString m_movedToldFor;      // the team file last told of as moved while open
};

}  // namespace tvm
