#include "MatchList.h"

#include "BrowserView.h"
#include "PlayerList.h"
#include "PlayerNameCache.h"

#include "core/Settings.h"
#include "core/SystemUi.h"
#include "teamdata/CheckError.h"
#include "teamdata/DayNumber.h"
#include "teamdata/Globals.h"
#include "teamdata/Rescue.h"
#include "teamdata/TeamFile.h"
#include "messages/StandardWarning.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <tuple>

namespace tvm {

namespace {

const QString kAll = QStringLiteral("ALL");

// The three orders' sort fields: 1 = 1, 5, 3; 2 = 5, 1, 3; 3 = 3, 1, 5.
struct OrderLess
{
    int order;
    bool operator()(const ListEntry &a, const ListEntry &b) const
    {
        int c = 0;
        switch (order) {
        case 2:
            if ((c = compareText(a.CUST1, b.CUST1)) != 0) return c < 0;
            if ((c = compareText(a.COURSE, b.COURSE)) != 0) return c < 0;
            return compareText(a.DATE, b.DATE) < 0;
        case 3:
            if ((c = compareText(a.DATE, b.DATE)) != 0) return c < 0;
            if ((c = compareText(a.COURSE, b.COURSE)) != 0) return c < 0;
            return compareText(a.CUST1, b.CUST1) < 0;
        default:
            if ((c = compareText(a.COURSE, b.COURSE)) != 0) return c < 0;
            if ((c = compareText(a.CUST1, b.CUST1)) != 0) return c < 0;
            return compareText(a.DATE, b.DATE) < 0;
        }
    }
};

// Every field the roster form edits is blank: names, opponent, date, score, win/loss,
// the 65 grid cells it shows (rows 1 to 12 and 14, games 1 to 5) and the 5 game scores.
bool formFieldsBlank(const TeamRecord &r)
{
    if (!r.COURSE.isBlank() || !r.SCORE.isBlank() || !r.CUST1.isBlank() || !r.DATE.isBlank()
        || !r.TEES.isBlank())
        return false;
    for (int game = 1; game <= 5; ++game) {
        if (!r.gameScore(game).isBlank())
            return false;
        for (int row = 1; row <= 14; ++row) {
            if (row == 13)
                continue;
            if (!r.cell(row, game).isBlank())
                return false;
        }
    }
    return true;
}

}  // namespace

namespace {
Text<50> blankText50()
{
    Text<50> t;
    t.clear();
    return t;
}
}  // namespace

const Text<50> ListEntry::DATEKEY = blankText50();

void ListEntry::clear()
{
    COURSE.clear();
    SCORE.clear();
    DATE.clear();
    TEES.clear();
    CUST1.clear();
    POINTER = 0;
    COURSEKEY.clear();
    SCOREKEY.clear();
    PUTTS = 0;
    MONEY = 0;
    KEYTYPE = 0;
    NUMBER = 0;
}

void ListEntry::fill(const TeamRecord &r, std::int64_t position)
{
    COURSE = r.COURSE;
    SCORE = r.SCORE;
    DATE = r.DATE;
    copyPrefix(TEES, r.TEES);
    copyPrefix(CUST1, r.CUST1);
    POINTER = position;
    COURSEKEY = r.COURSEKEY;
    SCOREKEY = r.SCOREKEY;
    PUTTS = r.PUTTS;
    MONEY = r.MONEY.get();
    KEYTYPE = 0;
    NUMBER = r.NUMBER.get();
}

// Marks a routine as running, so selection notices the window relays meanwhile are ignored.
struct MatchList::Guard
{
    explicit Guard(MatchList &l) : list(l) { ++list.m_busy; }
    ~Guard() { --list.m_busy; }
    Guard(const Guard &) = delete;
    Guard &operator=(const Guard &) = delete;
    MatchList &list;
};

// Brackets a change of the rows the list shows; nested brackets reset the model once.
struct MatchList::Change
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

MatchList::MatchList(Globals &globals, BrowserView &view)
    : g(globals)
    , m_view(view)
{
    CURRENTRECORD.clear();
    CURRENTSORTKEY.clear();
    NEWSORTKEY.clear();
}

MatchList::~MatchList() = default;

const std::vector<ListEntry> &MatchList::activeTable() const { return m_activeAll ? ALLQUEUE : TABQUEUE; }
std::vector<ListEntry> &MatchList::active() { return m_activeAll ? ALLQUEUE : TABQUEUE; }

QString MatchList::listFormat(int order)
{
    switch (order) {
    case 2:
        return QStringLiteral("90L(1)~Opponent~@s20@#5#45L~Win/Loss~@s20@#4#50L(1)~Score~@s20@#2#"
                              "85L~Roster~@s35@#1#50L~Date~@d01@#3#");
    case 3:
        return QStringLiteral("50L(1)~Date~@d01@#3#50L~Score~@s20@#2#85L~Roster~@s35@#1#"
                              "90L~Opponent~@s20@#5#45L~Win/Loss~@s20@#4#");
    default:
        return QStringLiteral("85L(1)~Roster~@s35@#1#50L~Score~@s20@#2#50L~Date~@d01@#3#"
                              "90L~Opponent~@s20@#5#45L~Win/Loss~@s20@#4#");
    }
}

QString MatchList::listFormat() const { return listFormat(m_shownOrder); }

QString MatchList::TITLESTRING() { return QStringLiteral("'Tavimar'").leftJustified(40, QLatin1Char(' ')); }
QString MatchList::fileFilter() { return QStringLiteral("Tavimar|*.tvm|ALL|*.*"); }

// ---------------------------------------------------------------------------------------
// Table plumbing

void MatchList::beginChange()
{
    if (m_changeDepth++ > 0)
        return;
    m_savedRow = m_view.selectedRow();
    if (m_observer)
        m_observer->aboutToReset();
}

void MatchList::endChange()
{
    if (--m_changeDepth > 0)
        return;
    if (m_observer)
        m_observer->reset();
    m_view.listReset();
    // The list control keeps its row number; past the end it falls back to the last row.
    const int rows = static_cast<int>(activeTable().size());
    m_view.selectRow(m_savedRow <= 0 ? 0 : std::min(m_savedRow, rows));
}

void MatchList::setActive(bool all)
{
    if (all == m_activeAll && m_shownOrder == LISTBYSCORE)
        return;
    Change change(*this, true);
    m_activeAll = all;
    m_shownOrder = LISTBYSCORE;
}

void MatchList::insertSorted(std::vector<ListEntry> &table, const ListEntry &e)
{
    const OrderLess less{LISTBYSCORE};
    table.insert(std::upper_bound(table.begin(), table.end(), e, less), e);
}

namespace {

// A bulk sort moves only the three sort fields and the entry's index, not whole entries;
// the entries are then gathered once in their new order.
struct SortItem
{
    char key[70];                 // the order's three fields, one after the other
    std::uint32_t index;
};

template <std::size_t W1, std::size_t W2, std::size_t W3>
struct SortItemLess
{
    bool operator()(const SortItem &a, const SortItem &b) const
    {
        int c = compareField<W1>(a.key, b.key);
        if (c == 0)
            c = compareField<W2>(a.key + W1, b.key + W1);
        if (c == 0)
            c = compareField<W3>(a.key + W1 + W2, b.key + W1 + W2);
        return c < 0;
    }
};

template <std::size_t W1, std::size_t W2, std::size_t W3, typename Fields>
void sortByItems(std::vector<ListEntry> &table, Fields fields)
{
    static_assert(W1 + W2 + W3 == sizeof(SortItem::key));
    std::vector<SortItem> items(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto [f1, f2, f3] = fields(table[i]);
        std::memcpy(items[i].key, f1, W1);
        std::memcpy(items[i].key + W1, f2, W2);
        std::memcpy(items[i].key + W1 + W2, f3, W3);
        items[i].index = static_cast<std::uint32_t>(i);
    }
    std::stable_sort(items.begin(), items.end(), SortItemLess<W1, W2, W3>{});   // equal keys keep their order
    // Put the entries in place along the permutation's cycles: no second table.
    std::vector<std::uint32_t> from(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        from[i] = items[i].index;
    items = {};
    constexpr std::uint32_t done = UINT32_MAX;
    for (std::size_t start = 0; start < from.size(); ++start) {
        if (from[start] == done || from[start] == start) {
            from[start] = done;
            continue;
        }
        ListEntry held = table[start];
        std::size_t at = start;
        while (from[at] != start) {
            const std::size_t next = from[at];
            table[at] = table[next];
            from[at] = done;
            at = next;
        }
        table[at] = held;
        from[at] = done;
    }
}

}  // namespace

void MatchList::sortTable(std::vector<ListEntry> &table)
{
    // Sort fields: order 1 = 1, 5, 3; order 2 = 5, 1, 3; order 3 = 3, 1, 5.
    using Ptrs = std::tuple<const char *, const char *, const char *>;
    switch (LISTBYSCORE) {
    case 2:
        sortByItems<20, 30, 20>(table, [](const ListEntry &e) { return Ptrs{e.CUST1.c, e.COURSE.c, e.DATE.c}; });
        break;
    case 3:
        sortByItems<20, 30, 20>(table, [](const ListEntry &e) { return Ptrs{e.DATE.c, e.COURSE.c, e.CUST1.c}; });
        break;
    default:
        sortByItems<30, 20, 20>(table, [](const ListEntry &e) { return Ptrs{e.COURSE.c, e.CUST1.c, e.DATE.c}; });
        break;
    }
}

void MatchList::removeEntries(std::int64_t position)
{
    Change change(*this, m_activeAll);
    std::size_t i = 0;
    while (i < ALLQUEUE.size()) {
        // fetching entry i of the table cannot fail here
        if (ALLQUEUE[i].POINTER == position) {
            ALLQUEUE.erase(ALLQUEUE.begin() + static_cast<std::ptrdiff_t>(i));   // nor can removing it
        } else {
            ++i;
        }
    }
}

qsizetype MatchList::findCourse(const QByteArray &name) const
{
    return findCourse(name.constData(), static_cast<std::size_t>(name.size()));
}

qsizetype MatchList::findCourse(const char *name, std::size_t n) const
{
    const auto it = std::lower_bound(COURSEQUEUE.begin(), COURSEQUEUE.end(), 0, [name, n](const CourseEntry &e, int) {
        return compareTrimmed(e.COURSE.c, 30, name, n) < 0;
    });
    if (it != COURSEQUEUE.end() && compareTrimmed(it->COURSE.c, 30, name, n) == 0)
        return it - COURSEQUEUE.begin();
    return -1;
}

bool MatchList::insertCourseName(const Text<30> &name)
{
    const auto found = std::lower_bound(COURSEQUEUE.begin(), COURSEQUEUE.end(), name,
                                        [](const CourseEntry &e, const Text<30> &n) {
                                            return compareText(e.COURSE, n) < 0;
                                        });
    if (found != COURSEQUEUE.end() && compareText(found->COURSE, name) == 0)
        return false;
    CourseEntry e;
    e.COURSE = name;
    const auto at = std::upper_bound(COURSEQUEUE.begin(), COURSEQUEUE.end(), e,
                                     [](const CourseEntry &a, const CourseEntry &b) {
                                         return compareText(a.COURSE, b.COURSE) < 0;
                                     });
    COURSEQUEUE.insert(at, e);
    g.error.clear();
    return true;
}

void MatchList::removeAllTabs()
{
    for (int tab = m_view.tabCount(); tab > 1; --tab)
        m_view.removeTab(tab);
}

void MatchList::setTitle()
{
    m_view.setWindowTitleText(TITLESTRING() + QStringLiteral(" (") + withoutTrailingBlanks(g.RSKFILE)
                              + QStringLiteral(")"));
}

bool MatchList::isAll() const { return sameText(CURRENTTEXT, kAll); }

const char *MatchList::refindKey(const ListEntry &e, std::size_t &width) const
{
    width = 50;
    switch (LISTBYSCORE) {
    case 2:
        return e.SCOREKEY.c;
    case 3:
        return e.DATEKEY.c;
    default:
        return e.COURSEKEY.c;
    }
}

// ---------------------------------------------------------------------------------------
// Routines

void MatchList::INSERTQUEUE()
{
    ListEntry e;
    e.fill(g.GLF, g.ORVANDE.position());
    Change change(*this, m_activeAll);
    insertSorted(ALLQUEUE, e);
    g.error.clear();
}

void MatchList::BUILDTABQUEUE()
{
    {
        Change change(*this, !m_activeAll);
        TABQUEUE.clear();
        const QByteArray name = trimmedRaw(CURRENTTEXT);
        for (const ListEntry &e : ALLQUEUE) {
            if (equalsTrimmed(e.COURSE, name))
                TABQUEUE.push_back(e);
        }
        g.error.clear();
    }
    if (TABQUEUE.empty()) {
        m_view.selectTab(1);
        m_view.postTabChange();
    }
}

void MatchList::DISPLAYSELECTION()
{
    Guard guard(*this);
    if (ALLQUEUE.empty())
        return;
    const std::vector<ListEntry> &table = activeTable();
    const int row = m_view.selectedRow();
    if (row >= 1 && row <= static_cast<int>(table.size())) {
        CURRENTPOINTER = table[static_cast<std::size_t>(row - 1)].POINTER;
        g.error.clear();
    } else {
        g.error.set(Error::EntryNotFound);
    }
    if (table.empty() && !isAll()) {
        DELETECOURSE();
        m_view.selectTab(1);
    }
    if (!g.ORVANDE.get(CURRENTPOINTER))
        CHECKERROR(g, QStringLiteral("Can't Select Match"));
    m_view.redisplay();
    CURRENTRECORD = g.GLF;
    setActive(m_activeAll);
}

void MatchList::DELETEQUEUE()
{
    Guard guard(*this);
    removeEntries(g.ORVANDE.position());
    if (!isAll())
        BUILDTABQUEUE();
}

void MatchList::INSERTCOURSE()
{
    if (g.GLF.COURSE.isBlank())
        return;
    if (!insertCourseName(g.GLF.COURSE))
        return;
    CHECKERROR(g, QStringLiteral("Can't Add Match"));
    m_view.appendTab();
    RENAMECOURSES();
}

void MatchList::RENAMECOURSES()
{
    for (std::size_t i = 0; i < COURSEQUEUE.size(); ++i)
        m_view.setTabText(static_cast<int>(i) + 2, COURSEQUEUE[i].COURSE.get());
}

void MatchList::DELETECOURSE()
{
    const qsizetype index = findCourse(trimmedRaw(CURRENTTEXT));
    if (index < 0)
        return;                               // its tab went earlier in the same flow
    // the entry was just found by its name, so fetching it cannot fail
    COURSEQUEUE.erase(COURSEQUEUE.begin() + index);
    m_view.removeTab(static_cast<int>(COURSEQUEUE.size()) + 2);
    RENAMECOURSES();
}

void MatchList::SELECTCURRENTENTRY()
{
    if (!NEWSORTKEY.isBlank())
        CURRENTSORTKEY = NEWSORTKEY;
    const std::vector<ListEntry> &table = activeTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        std::size_t width = 0;
        const char *key = refindKey(table[i], width);
        if (compareTrimmed(key, width, CURRENTSORTKEY.c, 40) == 0) {
            m_view.selectRow(static_cast<int>(i) + 1);
            return;
        }
    }
}

void MatchList::TOTALS()
{
    // The statistics this pass adds up are shown nowhere; what stays is the tab it read.
    CURRENTTAB = 16 + m_view.selectedTab();
}

void MatchList::backupBeforeWrite()
{
    if (!g.ORVANDE.isOpen())
        return;
    const Backups::Result copy = g.backups.beforeWrite(g.ORVANDE.name());
    if (copy.ok || m_backupWarnedOn == QDate::currentDate())
        return;
    // Told once a day; the change itself goes ahead, a missing copy must not stop it.
    m_backupWarnedOn = QDate::currentDate();
    g.ui.message(QStringLiteral("Today's backup copy of ") + g.ORVANDE.name() + QStringLiteral(" could not be made: ")
                     + copy.error + QStringLiteral(". Your changes are saved in the team file all the same."),
                 QStringLiteral("Backup Not Made"), SystemUi::Icon::Exclamation, SystemUi::Ok, SystemUi::Ok);
}

bool MatchList::ADDRECORD()
{
    Guard guard(*this);
    backupBeforeWrite();
    g.GLF.DELETED = 1;
    g.GLF.CREATEDDATE.set(today());
    g.GLF.CREATEDTIME.set(clockTime());
    g.GLF.CHANGEDDATE = g.GLF.CREATEDDATE;
    g.GLF.CHANGEDTIME = g.GLF.CREATEDTIME;
    if (!g.ORVANDE.add()) {
        CHECKERROR(g, QStringLiteral("Can't Add Saved Record"));
        return false;
    }
    g.PENDINGADD = g.ORVANDE.position();
    {
        Change change(*this, true);
        ListEntry e;
        e.clear();
        e.POINTER = g.PENDINGADD;
        active().push_back(e);
    }
    m_view.selectRow(static_cast<int>(activeTable().size()));
    DISPLAYSELECTION();
    return true;
}

bool MatchList::DELETEPENDINGADD()
{
    Guard guard(*this);
    if (g.PENDINGADD == 0)
        return true;
    const std::int64_t placeholder = g.PENDINGADD;
    g.PENDINGADD = 0;
    backupBeforeWrite();
    // The blank row goes whatever the file says: it stands for no roster. A placeholder the
    // file keeps is a deleted record, and the next purge removes it.
    removeEntries(placeholder);
    if (!isAll())
        BUILDTABQUEUE();
    Transaction txn(g.ORVANDE);
    FileResult done = txn.begun();
    if (done)
        done = g.ORVANDE.remove(placeholder);
    if (done || done.endOfFile())
        done = txn.commit();
    if (done)
        return true;
    txn.abandon();
    CHECKERROR(g, QStringLiteral("Can't Delete Match"));
    return false;
}

bool MatchList::SAVERECORD()
{
    Guard guard(*this);
    const TeamRecord edited = g.GLF;
    const std::int64_t replaced = g.ORVANDE.position();

    // The file is brought up to date first, in one transaction; the lists follow only once
    // it is committed, so a failed save leaves file and lists as they were. The rollback
    // makes the replaced version the file's current record again.
    backupBeforeWrite();
    Transaction txn(g.ORVANDE);
    auto fail = [&]() {
        txn.abandon();
        g.GLF = edited;                        // kept for another try
        CHECKERROR(g, QStringLiteral("Can't Add Saved Record"));
        return false;
    };

    if (!txn.begun())
        return fail();
    g.CHG.copyFrom(g.GLF);
    g.GLF = CURRENTRECORD;
    g.GLF.DELETED = 1;
    if (!g.ORVANDE.put())
        return fail();
    g.CHG.copyTo(g.GLF);
    BUILDKEYS(g.GLF);
    computeHandicap(g.GLF);
    g.GLF.DELETED = 0;
    g.GLF.CHANGEDDATE.set(today());
    g.GLF.CHANGEDTIME.set(clockTime());
    if (!g.ORVANDE.add())
        return fail();
    if (!txn.commit())
        return fail();

    {
        // The replaced version leaves the lists and the new one takes its place in one
        // change of the list, so the selected row number stays where it was. The name
        // tab's table is rebuilt once, after both: a roster saved under its own name on
        // the tab where it is the only one keeps that tab selected, instead of the tab
        // being found empty in between and the view falling back to "ALL".
        Change change(*this, true);
        removeEntries(replaced);
        INSERTQUEUE();
        INSERTCOURSE();
        if (!sameText(m_view.tabText(CURRENTTAB - 16), CURRENTTEXT)) {
            ++CURRENTTAB;
            m_view.selectTab(CURRENTTAB - 16);
        }
        CURRENTPOINTER = g.ORVANDE.position();
        setActive(m_activeAll);
        g.PENDINGADD = 0;
        if (!isAll())
            BUILDTABQUEUE();
    }
    SELECTCURRENTENTRY();
    return true;
}

void MatchList::OPENORVANDE()
{
    Guard guard(*this);
    setTitle();
    CURRENTTEXT = kAll;
    CURRENTTAB = 17;
    setActive(true);
    removeAllTabs();
    COURSEQUEUE.clear();
    g.PLAYERQUEUE.clear();

    if (g.ORVANDE.isOpen())
        g.ORVANDE.close();
    g.ORVANDE.setName(resolvedTeamFile());
    FileResult opened = g.ORVANDE.open(OpenMode::Default);
    if (opened.code() == Error::BadKey) {
        // A missing or damaged key is mended as the report's open check mends it: the
        // standard question (No ends the program), the rebuild, the open once more.
        STANDARDWARNING(g.ui, g.error, 2, g.ORVANDE.name());
        if (!g.ORVANDE.buildKeys())
            STANDARDWARNING(g.ui, g.error, 3, g.ORVANDE.name());
        else
            opened = g.ORVANDE.open(OpenMode::Default);
    }
    if (!opened) {
        // Nothing of another file stays on show, and the coach hears why before any dialog.
        {
            Change change(*this, true);
            ALLQUEUE.clear();
            TABQUEUE.clear();
        }
        m_view.selectRow(0);
        m_view.listReset();
        g.GLF.clear();
        CURRENTRECORD.clear();
        CURRENTPOINTER = 0;
        if (reportOpenFailure(g.error))
            return;                           // the rescued rosters were loaded instead
        m_proposeFreeName = true;
        m_view.postNewTeamFile();
        return;
    }
    // Rewriting the same name would only cost a synced write of the settings file.
    const QString remembered = withoutTrailingBlanks(g.RSKFILE);
    if (settings::readCurrentFile() != remembered && !settings::writeCurrentFile(remembered) && !m_settingsWarned) {
        // Told once a run: the coach learns the file will not come back by itself.
        m_settingsWarned = true;
        g.error.set(Error::AccessDenied, QStringLiteral("Access Denied: ") + settings::iniPath()
                                             + QStringLiteral(" cannot be written, so this team file will not be "
                                                              "remembered for the next start"));
        CHECKERROR(g, QStringLiteral("Can't Save Settings"));
    }

    ScanResult scan;
    {
        Change change(*this, true);
        ALLQUEUE.clear();
        TABQUEUE.clear();
        const std::int64_t records = g.ORVANDE.records();
        if (records > 0)
            ALLQUEUE.reserve(static_cast<std::size_t>(records));

        PlayerNameCache players;              // PLAYERQUEUE was emptied above
        scan = scanTeamFile([&](std::int64_t position) {
            if (g.GLF.DELETED != 0)
                return false;
            if (!g.GLF.DATE.isBlank() && insertCourseName(g.GLF.COURSE))
                CHECKERROR(g, QStringLiteral("Can't Add Match"));
            mergePlayerNames(g, g.GLF, players);   // BUILDPLAYERQUEUE
            ALLQUEUE.emplace_back().fill(g.GLF, position);
            return true;
        });
        // Appended in physical order; a stable sort gives what sorted inserts would.
        sortTable(ALLQUEUE);
    }
    // A failure to purge is not reported: the records stay flagged for the next purge.
    purge(scan);
    m_damagedAtLoad = scan.damaged;
    g.error.clear();

    for (std::size_t i = 0; i < COURSEQUEUE.size(); ++i) {
        // a table fetch by index cannot fail here
        m_view.appendTab();
        m_view.setTabText(static_cast<int>(i) + 2, COURSEQUEUE[i].COURSE.get());
    }
    setActive(true);
    if (!ALLQUEUE.empty())
        TOTALS();
    else
        ZEROTOTALS();
    m_view.selectTab(1);
    m_view.selectRow(ALLQUEUE.empty() ? 0 : 1);
    m_view.listReset();
    DISPLAYSELECTION();
    if (scan.damaged > 0 || !scan.complete)
        reportUnreadable(scan);
}

QString MatchList::openFailureReason(const ErrorState &why) const
{
    switch (why.cause) {
    case ErrorCause::NotTeamFile:
        return QStringLiteral("it is not a Tavimar team file.");
    case ErrorCause::NewerVersion:
        return QStringLiteral("it was made by a newer version of Tavimar.");
    case ErrorCause::HeldByAnotherCopy:
        return QStringLiteral("it is in use by another copy of Tavimar.");
    case ErrorCause::ReadOnly:
        return QStringLiteral("there is no permission to write to it (it is read-only).");
    case ErrorCause::None:
        break;
    }
    switch (why.code) {
    case Error::FileNotFound:
    case Error::PathNotFound:
        return QStringLiteral("there is no file of that name. It may have been moved, renamed or deleted.");
    case Error::FileLocked:
        return QStringLiteral("it is in use by another program.");
    case Error::AccessDenied:
        return QStringLiteral("there is no permission to open it.");
    case Error::BadRecordDeclaration:
        return QStringLiteral("it is not a Tavimar team file.");
    default:
        return QStringLiteral("it is damaged (") + describeError(why) + QStringLiteral(").");
    }
}

bool MatchList::reportOpenFailure(const ErrorState &why)
{
    const QString file = g.ORVANDE.name();
    const QString text = file + QStringLiteral(" could not be opened: ") + openFailureReason(why)
                         + QStringLiteral(" The file is left as it is.");
    const QString caption = QStringLiteral("Team File Not Opened");
    // A file that SQLite can still read in part is offered for a rescue into a new file.
    const bool damaged = why.cause == ErrorCause::NotTeamFile || why.cause == ErrorCause::NewerVersion
                         || why.code == Error::FileSystem;
    if (!damaged || !canRescue(file)) {
        g.ui.message(text, caption, SystemUi::Icon::Exclamation, SystemUi::Ok, SystemUi::Ok);
        return false;
    }
    if (g.ui.message(text + QStringLiteral("\n\nRescue the rosters into a new team file?"), caption,
                     SystemUi::Icon::Question, SystemUi::Yes | SystemUi::No, SystemUi::No)
        != SystemUi::Yes)
        return false;
    const RescueResult rescued = rescueRosters(file, rescueName(file));
    if (!rescued.ok) {
        g.ui.message(QStringLiteral("No rosters could be rescued from ") + file + QStringLiteral(": ") + rescued.error,
                     caption, SystemUi::Icon::Exclamation, SystemUi::Ok, SystemUi::Ok);
        return false;
    }
    g.ui.message(QStringLiteral("%1 rosters were rescued into %2; %3 could not be read. %4 is left as it was.")
                     .arg(rescued.saved)
                     .arg(rescued.target)
                     .arg(rescued.unreadable)
                     .arg(file),
                 QStringLiteral("Rosters Rescued"), SystemUi::Icon::Information, SystemUi::Ok, SystemUi::Ok);
    g.RSKFILE = rescued.target;
    OPENORVANDE();
    return true;
}

// The first name beside path that no file has: "team1.tvm" gives "team2.tvm", "team3.tvm", ...
QString MatchList::freeNameBeside(const QString &path)
{
    const QFileInfo info(path);
    QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("tvm") : info.suffix();
    qsizetype digits = base.size();
    while (digits > 0 && base.at(digits - 1).isDigit())
        --digits;
    int n = digits < base.size() ? base.mid(digits).toInt() : 1;
    base.truncate(digits);
    for (;;) {
        ++n;
        const QString candidate = info.dir().filePath(base + QString::number(n) + QLatin1Char('.') + suffix);
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
}

MatchList::ScanResult MatchList::scanTeamFile(const std::function<bool(std::int64_t)> &keep)
{
    ScanResult out;
    auto stop = [&]() {
        out.complete = false;
        out.stop = g.error;
    };
    if (!g.ORVANDE.set()) {
        stop();
        return out;
    }
    // The first record is the header, passed over whatever it holds.
    FileResult r = g.ORVANDE.next();
    if (!r && !r.endOfFile() && !r.damagedRecord()) {
        stop();
        return out;
    }
    while (!r.endOfFile()) {
        r = g.ORVANDE.next();
        if (r.endOfFile())
            break;
        if (r.damagedRecord()) {
            ++out.damaged;                    // left in the file exactly as it is
            continue;
        }
        if (!r) {
            stop();
            break;
        }
        const std::int64_t position = g.ORVANDE.position();
        if (!keep(position))
            out.purge.push_back(position);
    }
    return out;
}

void MatchList::purge(const ScanResult &scan)
{
    // A file that could not be read whole is not written to: what it holds stays for a rescue.
    if (scan.purge.empty() || scan.damaged > 0 || !scan.complete)
        return;
    backupBeforeWrite();
    Transaction txn(g.ORVANDE);
    if (!txn.begun())
        return;
    for (const std::int64_t position : scan.purge) {
        if (!g.ORVANDE.remove(position))
            return;                           // rolled back: nothing purged
    }
    (void)txn.commit();                       // a failed commit is rolled back: nothing purged
}

void MatchList::reportUnreadable(const ScanResult &scan)
{
    const QString file = g.ORVANDE.name();
    QString text;
    if (scan.damaged > 0) {
        text = scan.damaged == 1
                   ? QStringLiteral("1 roster in %1 could not be read and is not listed.").arg(file)
                   : QStringLiteral("%1 rosters in %2 could not be read and are not listed.").arg(scan.damaged).arg(file);
    }
    if (!scan.complete) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += QStringLiteral("%1 could not be read to its end (%2).").arg(file, describeError(scan.stop));
    }
    text += scan.damaged == 1 && scan.complete
                ? QStringLiteral(" The other rosters are shown. Nothing was removed from the file: the damaged "
                                 "record stays in it as it is, and Save Team File As copies it too.")
                : QStringLiteral(" The other rosters are shown. Nothing was removed from the file: the damaged "
                                 "records stay in it as they are, and Save Team File As copies them too.");
    g.ui.message(text, QStringLiteral("Damaged Team File"), SystemUi::Icon::Exclamation, SystemUi::Ok, SystemUi::Ok);
}

// ---------------------------------------------------------------------------------------
// Transitions

void MatchList::tabChange()
{
    Guard guard(*this);
    const int tab = m_view.selectedTab();
    CURRENTTAB = 16 + tab;
    const QString text = m_view.tabText(tab);
    if (sameText(text, CURRENTTEXT))
        return;
    if (sameText(text, kAll)) {
        CURRENTTEXT = kAll;
        setActive(true);
    } else {
        {
            Change change(*this, true);
            CURRENTTEXT = withoutTrailingBlanks(text);
            setActive(false);
            BUILDTABQUEUE();
        }
        if (TABQUEUE.empty()) {
            DELETECOURSE();
            m_view.selectTab(1);
            return;
        }
    }
    TOTALS();
    m_view.selectRow(1);
    DISPLAYSELECTION();
}

void MatchList::orderChange(int order)
{
    Guard guard(*this);
    LISTBYSCORE = order;
    ScanResult scan;
    {
        Change change(*this, true);
        ALLQUEUE.clear();
        scan = scanTeamFile([&](std::int64_t position) {
            // A roster is purged for a blank name and score only when the form left
            // everything else blank too: such a record holds nothing the coach typed.
            if (g.GLF.DELETED != 0
                || (g.GLF.COURSE.isBlank() && g.GLF.SCORE.isBlank() && formFieldsBlank(g.GLF)))
                return false;
            ALLQUEUE.emplace_back().fill(g.GLF, position);
            return true;
        });
        sortTable(ALLQUEUE);
        purge(scan);
        g.error.clear();

        const int tab = m_view.selectedTab();
        CURRENTTAB = 16 + tab;
        const QString text = m_view.tabText(tab);
        if (sameText(text, kAll)) {
            CURRENTTEXT = kAll;
            setActive(true);
        } else {
            BUILDTABQUEUE();
            CURRENTTEXT = withoutTrailingBlanks(text);
            setActive(false);
        }
    }
    m_view.selectRow(1);
    const std::vector<ListEntry> &table = activeTable();
    if (!table.empty()) {
        CURRENTPOINTER = table.front().POINTER;
        if (!g.ORVANDE.get(CURRENTPOINTER))
            CHECKERROR(g, QStringLiteral("Can't Select Match"));
    }
    m_view.redisplay();
    CURRENTRECORD = g.GLF;
    CURRENTSORTKEY.clear();
    m_view.listReset();
    // The load told of the records it could not read; only news is told here.
    if (scan.damaged > m_damagedAtLoad || !scan.complete)
        reportUnreadable(scan);
    m_damagedAtLoad = std::max(m_damagedAtLoad, scan.damaged);
}

void MatchList::selectionChanged()
{
    if (m_busy > 0)
        return;
    Guard guard(*this);
    const std::vector<ListEntry> &table = activeTable();
    const int row = m_view.selectedRow();
    if (row >= 1 && row <= static_cast<int>(table.size())) {
        std::size_t width = 0;
        const char *key = refindKey(table[static_cast<std::size_t>(row - 1)], width);
        std::memcpy(NEWSORTKEY.c, key, 40);
    }
    DISPLAYSELECTION();
    NEWSORTKEY.clear();
}

int MatchList::rowOf(std::int64_t position) const
{
    const std::vector<ListEntry> &table = activeTable();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].POINTER == position)
            return static_cast<int>(i) + 1;
    return 0;
}

void MatchList::highlight(std::int64_t position)
{
    if (position == 0)
        return;
    int row = rowOf(position);
    if (row == 0) {
        // Not in the tab shown: the tab of its name, or "ALL" for a roster without one.
        const auto it = std::find_if(ALLQUEUE.begin(), ALLQUEUE.end(),
                                     [&](const ListEntry &e) { return e.POINTER == position; });
        if (it == ALLQUEUE.end())
            return;
        // A name tab the save has emptied goes now, as it would when next shown.
        if (!m_activeAll && TABQUEUE.empty())
            DELETECOURSE();
        const qsizetype course = findCourse(it->COURSE.c, Text<30>::width);
        m_view.selectTab(course >= 0 ? static_cast<int>(course) + 2 : 1);
        tabChange();
        row = rowOf(position);
        if (row == 0) {
            m_view.selectTab(1);
            tabChange();
            row = rowOf(position);
        }
    }
    if (row == 0)
        return;
    m_view.selectRow(row);
    DISPLAYSELECTION();
}

std::int64_t MatchList::neighbourOfSelected() const
{
    const std::vector<ListEntry> &table = activeTable();
    const int row = m_view.selectedRow();
    if (row < 1 || row > static_cast<int>(table.size()))
        return 0;
    if (row < static_cast<int>(table.size()))
        return table[static_cast<std::size_t>(row)].POINTER;       // the next one
    return row > 1 ? table[static_cast<std::size_t>(row) - 2].POINTER : 0;   // at the end, the one before
}

void MatchList::sortALLQUEUE()
{
    Guard guard(*this);
    Change change(*this, m_activeAll);
    sortTable(ALLQUEUE);
}

bool MatchList::markCurrentDeleted()
{
    Guard guard(*this);
    // The record is marked first and the lists follow once that is on disk: when the file
    // refuses, the roster is still stored, so it stays listed and the failure is reported.
    backupBeforeWrite();
    g.GLF.DELETED = 1;
    Transaction txn(g.ORVANDE);
    FileResult done = txn.begun();
    if (done)
        done = g.ORVANDE.put();
    if (done)
        done = txn.commit();
    if (!done) {
        txn.abandon();
        g.GLF.DELETED = 0;
        CHECKERROR(g, QStringLiteral("Can't Delete Match"));
        return false;
    }
    DELETEQUEUE();
    return true;
}

// ---------------------------------------------------------------------------------------
// Start-up and the file commands

// A bare name such as "team1.tvm" is resolved once, in the current directory of the moment
// it was given; the file dialogs move the current directory later, and a reload of the
// same RSKFILE must find the same file.
QString MatchList::resolvedTeamFile()
{
    const QString name = withoutTrailingBlanks(g.RSKFILE);
    if (name != m_resolvedName || m_resolvedPath.isEmpty()) {
        m_resolvedName = name;
        m_resolvedPath = name.isEmpty() ? QString() : QFileInfo(name).absoluteFilePath();
    }
    return m_resolvedPath;
}

bool MatchList::makeTeamFile()
{
    // The header record goes in with the new file, so a failure at any step leaves no
    // headerless file behind and whatever the name held before stays as it was. A file
    // object of its own makes it, so the team file in use and GLF are left alone.
    TeamRecord header{};
    TeamFile maker(g.error, header);
    maker.setName(resolvedTeamFile());
    if (!createTeamFile(maker, header)) {
        CHECKERROR(g, QStringLiteral("Can't Create File"));
        return false;
    }
    return true;
}

void MatchList::startUp()
{
    Guard guard(*this);
    CURRENTTEXT = kAll;
    m_view.selectTab(1);
    CURRENTTAB = 17;
    LISTBYSCORE = 1;
    g.RSKFILE = settings::readCurrentFile();
    g.NEWFILE = 0;
    if (isBlankText(g.RSKFILE)) {
        g.RSKFILE = QStringLiteral("team1.tvm");
        g.ORVANDE.setName(resolvedTeamFile());
        const FileResult opened = g.ORVANDE.open(OpenMode::Default);
        if (opened) {
            g.ORVANDE.close();
        } else if (opened.code() == Error::FileNotFound) {
            // Only a missing default file is created; one that exists but does not open
            // is left alone and the load reports it.
            if (makeTeamFile())
                g.NEWFILE = 1;
        }
    }
    OPENORVANDE();
}

bool MatchList::samePath(const QString &a, const QString &b) const
{
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

bool MatchList::mayReplace(const QString &chosen, const QString &caption)
{
    const QString target = replacedFile(chosen);
    const QFileInfo info(target);
    if (!info.exists())
        return true;
    auto refuse = [&](const QString &why) {
        g.ui.message(target + why, caption, SystemUi::Icon::Exclamation, SystemUi::Ok, SystemUi::Ok);
        return false;
    };
    if (!info.isFile())
        return refuse(QStringLiteral(" is not a Tavimar team file and is not replaced."));
    if (writeProtected(target))
        return refuse(QStringLiteral(" is read-only and is not replaced."));
    return g.ui.message(target + QStringLiteral(" already exists. Replace it?\n\nThe file there now is moved to the backup "
                                                "folder ")
                            + g.backups.folder()
                            + QStringLiteral(" first, where Open Existing Team File can open it again."),
                        caption, SystemUi::Icon::Question, SystemUi::Yes | SystemUi::No, SystemUi::No)
           == SystemUi::Yes;
}

bool MatchList::moveAside(const QString &chosen, const QString &caption, QString &movedTo)
{
    movedTo.clear();
    const QString target = replacedFile(chosen);
    if (!QFileInfo::exists(target))
        return true;
    const Backups::Result moved = g.backups.moveAside(target);
    if (!moved.ok) {
        g.ui.message(target + QStringLiteral(" could not be moved to the backup folder, so it is not replaced: ") + moved.error,
                     caption, SystemUi::Icon::Exclamation, SystemUi::Ok, SystemUi::Ok);
        return false;
    }
    movedTo = moved.path;
    return true;
}

void MatchList::moveBack(const QString &chosen, const QString &movedTo)
{
    // The new file did not come: the old one goes back under its name.
    if (!movedTo.isEmpty())
        QFile::rename(movedTo, replacedFile(chosen));
}

void MatchList::fileNew()
{
    Guard guard(*this);
    // After a failed open the failed name is proposed only when nothing has that name, so
    // the dialog does not lead to replacing the file that could not be read.
    QString proposed = g.RSKFILE;
    if (m_proposeFreeName && QFileInfo::exists(resolvedTeamFile()))
        proposed = freeNameBeside(resolvedTeamFile());
    m_proposeFreeName = false;
    const QString caption = QStringLiteral("Create a New Tavimar File");
    const QString chosen = g.ui.saveFileName(caption, proposed, fileFilter());
    if (chosen.isEmpty() || !mayReplace(chosen, caption))
        return;
    // The new file is made beside the one in use, which stays open and loaded until the new
    // one is whole; only a file that replaces the one in use has to close it first.
    const QString previous = g.RSKFILE;
    const bool replacesOpen = g.ORVANDE.isOpen() && samePath(chosen, g.ORVANDE.name());
    // Two keys must not wipe the team in use: once more, naming what goes.
    if (replacesOpen
        && g.ui.message(withoutTrailingBlanks(g.RSKFILE) + QStringLiteral(" is the team file in use and holds %1 rosters. "
                                                                         "Replace it with an empty team file?")
                            .arg(ALLQUEUE.size()),
                        caption, SystemUi::Icon::Question, SystemUi::Yes | SystemUi::No, SystemUi::No)
               != SystemUi::Yes)
        return;
    if (replacesOpen)
        g.ORVANDE.close();
    QString movedTo;
    if (!moveAside(chosen, caption, movedTo)) {
        if (replacesOpen)
            OPENORVANDE();
        return;
    }
    g.RSKFILE = chosen;
    if (!makeTeamFile()) {
        moveBack(chosen, movedTo);
        g.RSKFILE = previous;
        if (replacesOpen)
            OPENORVANDE();
        return;
    }
    g.ORVANDE.close();
    OPENORVANDE();
}

void MatchList::fileOpen()
{
    Guard guard(*this);
    const QString chosen =
        g.ui.openFileName(QStringLiteral("Open a Different Tavimar File"), g.RSKFILE, fileFilter());
    if (chosen.isEmpty())
        return;
    g.ORVANDE.close();
    g.RSKFILE = chosen;
    OPENORVANDE();
}

void MatchList::fileSaveAs()
{
    Guard guard(*this);
    const QString caption = QStringLiteral("Save Tavimar File As ...");
    const QString chosen = g.ui.saveFileName(caption, g.CHANGEFILE, fileFilter());
    if (chosen.isEmpty())
        return;
    g.CHANGEFILE = chosen;
    const QString current = g.ORVANDE.name().isEmpty() ? g.RSKFILE : g.ORVANDE.name();
    if (samePath(chosen, current)) {
        g.ui.message(QStringLiteral("This is the team file that is open now. To save a copy, "
                                    "choose another name."),
                     caption, SystemUi::Icon::Exclamation, SystemUi::Ok, SystemUi::Ok);
        return;
    }
    if (!mayReplace(chosen, caption))
        return;
    QString movedTo;
    if (!moveAside(chosen, caption, movedTo))
        return;
    // The copy is a consistent snapshot made while the file stays open; only once it is
    // whole is the file in use closed. A copy that fails leaves everything as it was.
    if (!g.ORVANDE.copyTo(g.CHANGEFILE)) {
        const ErrorState failure = g.error;
        moveBack(chosen, movedTo);
        g.error = failure;
        CHECKERROR(g, QStringLiteral("Can't Copy Tavimar"));
        return;
    }
    g.ORVANDE.close();
    g.RSKFILE = g.CHANGEFILE;
    OPENORVANDE();
}

}  // namespace tvm
