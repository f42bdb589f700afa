#pragma once

#include "teamdata/FixedText.h"
#include "teamdata/TeamRecord.h"

#include "core/ErrorState.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace tvm {

class BrowserView;
struct Globals;

// One entry of ALLQUEUE / TABQUEUE (fields ALL:… / TAB:…, numbered as the list formats
// number them). Positions are 64-bit, as the file layer hands them out. The key texts are
// text(80) in the table but never hold more than the record's 50 characters, so they are
// kept at 50; field 7 (SORTKEY) is never read and field 10 (DATEKEY) never filled, so
// neither takes room: an entry is small, which keeps sorting 100,000 of them quick.
struct ListEntry
{
    std::int64_t POINTER = 0;      // 6 position of the roster's record
    Text<30> COURSE;               // 1 roster name
    Text<20> SCORE;                // 2
    Text<20> DATE;                 // 3 day number as digits, blank when no date
    Text<20> TEES;                 // 4 first 20 characters of the win/loss text
    Text<20> CUST1;                // 5 first 20 characters of the opponent
    Text<50> COURSEKEY;            // 8
    Text<50> SCOREKEY;             // 9
    std::int32_t MONEY = 0;        // 12
    std::int32_t NUMBER = 0;       // 14
    std::int16_t PUTTS = 0;        // 11
    std::uint8_t KEYTYPE = 0;      // 13
    static const Text<50> DATEKEY; // 10, always blank

    void clear();                  // texts blank, numbers zero
    void fill(const TeamRecord &r, std::int64_t position);
};

// COURSEQUEUE entry: one distinct roster name (CAT:COURSE).
struct CourseEntry
{
    Text<30> COURSE;
};

// Told before and after the active table is replaced, reordered or changes its rows, so
// an item model over it can reset. Called synchronously, before any selection is set.
struct MatchListObserver
{
    virtual ~MatchListObserver() = default;
    virtual void aboutToReset() = 0;
    virtual void reset() = 0;
};

// The state of the main window's list: the roster tables, the three orders, the name tabs,
// the current roster, and the routines that keep them and the team file in step.
// Runs without widgets: every effect on the window goes through BrowserView.
//
// For the main window:
//  * Construct once with the program's Globals and the window's BrowserView; make a
//    MatchTableModel over it for ?GOLFLIST (it registers itself as observer).
//  * Start-up: after the window is open (and RESOLUTION applied), call startUp(): it runs
//    the start-up's table, settings, default-file and load steps. g.NEWFILE then tells
//    whether the first-time notice is due. At exit call g.ORVANDE.close().
//  * Events: sheet new selection -> tabChange(); list new selection made by the user ->
//    selectionChanged(); "List By:" accepted -> orderChange(value) (1, 2 or 3);
//    File menu -> fileNew() / fileOpen() / fileSaveAs(); the queued postNewTeamFile()
//    -> fileNew(); after printing -> OPENORVANDE().
//  * Roster commands use ADDRECORD (false: do not open the form), SAVERECORD (false: the
//    save failed and was reported; the edited roster stays in g.GLF), DELETEPENDINGADD,
//    DELETEQUEUE, DISPLAYSELECTION, SELECTCURRENTENTRY, TOTALS, sortALLQUEUE() and
//    markCurrentDeleted() (Delete Match Roster's DELETEQUEUE + rewrite with the flag set).
//  * BrowserView::selectRow, selectTab and model resets must not call back into the list
//    synchronously; calls made while a routine runs are ignored by selectionChanged().
//  * After every reset the list keeps its selected row number, clamped to the last row
//    (0 only when the table is empty), as the list control does.
class MatchList
{
public:
    MatchList(Globals &g, BrowserView &view);
    ~MatchList();
    MatchList(const MatchList &) = delete;
    MatchList &operator=(const MatchList &) = delete;

    // --- State (read freely; change only through the routines) ---
    std::vector<ListEntry> ALLQUEUE;      // every live roster, in the order LISTBYSCORE
    std::vector<ListEntry> TABQUEUE;      // entries of ALLQUEUE named CURRENTTEXT, ALLQUEUE's order
    std::vector<CourseEntry> COURSEQUEUE; // distinct roster names, name order; entry i is tab i + 1
    int LISTBYSCORE = 1;                  // 1 roster name, 2 opponent, 3 date
    QString CURRENTTEXT = QStringLiteral("ALL");
    int CURRENTTAB = 17;                  // control number of the selected tab (tab k is 16 + k)
    std::int64_t CURRENTPOINTER = 0;      // position of the current roster
    TeamRecord CURRENTRECORD{};           // the current roster as last fetched
    Text<40> CURRENTSORTKEY;              // re-find key
    Text<40> NEWSORTKEY;

    // The table the list shows (ACTQUEUE) and whether it is ALLQUEUE.
    const std::vector<ListEntry> &activeTable() const;
    bool activeIsAll() const { return m_activeAll; }
    // The list format of the current order, exactly as the window definition spells it.
    QString listFormat() const;
    static QString listFormat(int order);

    void setObserver(MatchListObserver *observer) { m_observer = observer; }

    // --- Routines of the main procedure ---
    void INSERTQUEUE();            // entry of g.GLF (team file's current record) into ALLQUEUE
    void BUILDTABQUEUE();
    void DISPLAYSELECTION();
    void DELETEQUEUE();
    void INSERTCOURSE();
    void RENAMECOURSES();
    void DELETECOURSE();
    void SELECTCURRENTENTRY();
    void TOTALS();                 // its one lasting effect: CURRENTTAB := 16 + selected tab
    void ZEROTOTALS() {}
    bool ADDRECORD();              // false when the placeholder could not be written (reported)
    bool DELETEPENDINGADD();       // false when the file kept the placeholder (reported; its row is gone)
    bool SAVERECORD();             // false when nothing was saved (reported; lists as before)
    void OPENORVANDE();            // the load

    // --- Transitions driven by the window ---
    void tabChange();
    void orderChange(int LISTBYSCORE);
    void selectionChanged();       // the user selected another row of ?GOLFLIST
    void sortALLQUEUE();           // sort ALLQUEUE again by the current order
    // Selects the roster at position in the tab shown, or else in the tab of its name, and
    // makes it current; nothing when it is not listed.
    void highlight(std::int64_t position);
    // The roster that takes the selected one's place when it goes: the next, or at the end
    // the one before; 0 when there is none.
    std::int64_t neighbourOfSelected() const;
    int rowOf(std::int64_t position) const;  // 1-based row in the active table, 0 when absent
    [[nodiscard]] bool markCurrentDeleted(); // rewrite the current record as deleted, then DELETEQUEUE; false: reported, nothing changed

    // --- Start-up and the file commands ---
    void startUp();                // start-up steps: tables, settings, default file, load
    void fileNew();                // New Team File
    void fileOpen();               // Open Existing Team File
    void fileSaveAs();             // Save Team File As

    static QString TITLESTRING();  // "'Tavimar'" blank-padded to 40
    static QString fileFilter();   // "Tavimar|*.tvm|ALL|*.*"

private:
    struct Guard;
    struct Change;

    std::vector<ListEntry> &active();
    void setActive(bool all);                   // active table and format; resets the list when changed
    void beginChange();
    void endChange();
    void insertSorted(std::vector<ListEntry> &table, const ListEntry &e);
    void sortTable(std::vector<ListEntry> &table);
    void removeEntries(std::int64_t position);  // ALLQUEUE entries of that record
    void removeAllTabs();
    qsizetype findCourse(const QByteArray &trimmedName) const;
    qsizetype findCourse(const char *name, std::size_t n) const;
    bool insertCourseName(const Text<30> &name); // in name order when absent; true when added
    QString resolvedTeamFile();                  // RSKFILE as an absolute path
    bool makeTeamFile();                         // the file under RSKFILE with its header record; false: reported
    // What one pass over the team file found.
    struct ScanResult
    {
        std::vector<std::int64_t> purge;         // records to remove
        int damaged = 0;                         // records that could not be read, left as they are
        bool complete = true;                    // false: a read error ended the pass early
        ErrorState stop;                         // the error that ended it
    };
    // Reads every record after the header into GLF and hands its position to keep(), which
    // lists it (true) or marks it for the purge (false). Damaged records are counted, not kept.
    ScanResult scanTeamFile(const std::function<bool(std::int64_t)> &keep);
    void purge(const ScanResult &scan);          // in one transaction; nothing when the pass was not clean
    void reportUnreadable(const ScanResult &scan);
    void backupBeforeWrite();                    // today's copy of the team file, before its first write
    QString openFailureReason(const ErrorState &why) const;
    bool reportOpenFailure(const ErrorState &why);   // true when a rescued file was loaded instead
    static QString freeNameBeside(const QString &path);
    // Replacing an existing file: asked first (read-only and odd files refused), then the old
    // file moves to the backup folder, and back again should the new one not come.
    bool mayReplace(const QString &chosen, const QString &caption);
    bool moveAside(const QString &chosen, const QString &caption, QString &movedTo);
    void moveBack(const QString &chosen, const QString &movedTo);
    bool samePath(const QString &a, const QString &b) const;
    void setTitle();
    bool isAll() const;                          // CURRENTTEXT is "ALL"
    const char *refindKey(const ListEntry &e, std::size_t &width) const;

    Globals &g;
    BrowserView &m_view;
    MatchListObserver *m_observer = nullptr;
    bool m_activeAll = true;
    int m_shownOrder = 1;                       // order whose format the list shows
    int m_busy = 0;
    int m_changeDepth = 0;
    int m_savedRow = 0;
    int m_damagedAtLoad = 0;                    // damaged records the last load told of
    bool m_proposeFreeName = false;             // the posted New Team File follows a failed open
    bool m_settingsWarned = false;              // an unwritable settings file was told of
    QDate m_backupWarnedOn;                     // the day a failed backup was told of
    QString m_resolvedName;
    QString m_resolvedPath;
};

}  // namespace tvm
