#include "MatchList.h"

#include "core/SystemUi.h"
#include "teamdata/DayNumber.h"
#include "teamdata/Globals.h"
#include "teamdata/ReportFailure.h"

#include <QStringList>

#include <algorithm>
#include <cstring>
#include <optional>

namespace tvm {

namespace {

// Every field the roster form edits is blank: names, opponent, date, score, win/loss,
// the 65 grid cells it shows (rows 1 to 12 and 14, games 1 to 5) and the 5 game scores.
bool formFieldsBlank(const RosterRecord &r)
{
    if (!r.rosterName.isBlank() || !r.matchScore.isBlank() || !r.opponent.isBlank() || !r.date.isBlank()
        || !r.winLoss.isBlank())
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

MatchList::MatchList(Globals &globals, BrowserView &view)
    : g(globals)
    , m_view(view)
    , m_files(globals, *this, view)
{
    CURRENTRECORD.clear();
    CURRENTSORTKEY.clear();
    NEWSORTKEY.clear();
}

MatchList::~MatchList() = default;

const std::vector<ListEntry> &MatchList::activeTable() const
{
    static const std::vector<ListEntry> none;
    if (m_hidden)
        return none;
    return m_activeAll ? ALLQUEUE : TABQUEUE;
}
std::vector<ListEntry> &MatchList::active() { return m_activeAll ? ALLQUEUE : TABQUEUE; }

QString MatchList::listFormat() const { return tvm::listFormat(m_shownOrder); }

QString MatchList::TITLESTRING() { return QStringLiteral("'Tavimar'").leftJustified(40, QLatin1Char(' ')); }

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

void MatchList::removeEntries(std::int64_t position)
{
    Change change(*this, m_activeAll);
    std::size_t i = 0;
    while (i < ALLQUEUE.size()) {
        // fetching entry i of the table cannot fail here
        if (ALLQUEUE[i].POINTER == position) {
            ALLQUEUE.erase(ALLQUEUE.begin() + static_cast<std::ptrdiff_t>(i));  // nor can removing it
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
    const auto it = std::lower_bound(COURSEQUEUE.begin(), COURSEQUEUE.end(), 0,
                                     [name, n](const CourseEntry &e, int) {
                                         return compareTrimmed(e.rosterName.c, Text<30>::width, name, n) < 0;
                                     });
    if (it != COURSEQUEUE.end() && compareTrimmed(it->rosterName.c, Text<30>::width, name, n) == 0)
        return it - COURSEQUEUE.begin();
    return -1;
}

bool MatchList::insertCourseName(const Text<30> &name)
{
    const auto found = std::lower_bound(
        COURSEQUEUE.begin(), COURSEQUEUE.end(), name,
        [](const CourseEntry &e, const Text<30> &n) { return compareText(e.rosterName, n) < 0; });
    if (found != COURSEQUEUE.end() && compareText(found->rosterName, name) == 0)
        return false;
    CourseEntry e;
    e.rosterName = name;
    const auto at = std::upper_bound(COURSEQUEUE.begin(), COURSEQUEUE.end(), e,
                                     [](const CourseEntry &a, const CourseEntry &b) {
                                         return compareText(a.rosterName, b.rosterName) < 0;
                                     });
    COURSEQUEUE.insert(at, e);
    g.error.clear();
    return true;
}

void MatchList::removeAllTabs()
{
    for (int tab = m_view.tabCount(); tab > kAllTab; --tab)
        m_view.removeTab(tab);
}

void MatchList::setTitle()
{
    m_view.setWindowTitleText(TITLESTRING() + QStringLiteral(" (") + withoutTrailingBlanks(g.teamFilePath)
                              + QStringLiteral(")"));
}

bool MatchList::isAll() const { return sameText(CURRENTTEXT, kAll); }

// ---------------------------------------------------------------------------------------
// Routines

void MatchList::INSERTQUEUE()
{
    ListEntry e;
    e.fill(g.record, g.teamFile.position());
    Change change(*this, m_activeAll);
    insertSorted(ALLQUEUE, e, LISTBYSCORE);
    g.error.clear();
}

void MatchList::BUILDTABQUEUE()
{
    {
        Change change(*this, !m_activeAll);
        TABQUEUE.clear();
        const QByteArray name = trimmedRaw(CURRENTTEXT);
        for (const ListEntry &e : ALLQUEUE) {
            if (equalsTrimmed(e.rosterName, name))
                TABQUEUE.push_back(e);
        }
        g.error.clear();
    }
    if (TABQUEUE.empty()) {
        m_view.selectTab(kAllTab);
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
    std::optional<ListEntry> selected;
    if (row >= 1 && row <= static_cast<int>(table.size())) {
        selected = table[static_cast<std::size_t>(row - 1)];
        CURRENTPOINTER = selected->POINTER;
        g.error.clear();
    } else {
        g.error.set(Error::EntryNotFound);
    }
    if (table.empty() && !isAll()) {
        DELETECOURSE();
        m_view.selectTab(kAllTab);
    }
    if (!g.teamFile.get(CURRENTPOINTER))
        reportUnreadableRoster(selected ? &*selected : nullptr);
    m_view.redisplay();
    CURRENTRECORD = g.record;
    setActive(m_activeAll);
}

void MatchList::reportUnreadableRoster(const ListEntry *entry)
{
    const QString caption = QStringLiteral("Can't Select Match");
    if (entry == nullptr || !g.error.failed()) {
        reportFailure(g, caption);
        return;
    }
    // The list read the roster whole at the load: what it shows of it names the roster the
    // file cannot give now.
    QStringList known;
    if (!entry->rosterName.isBlank())
        known << entry->rosterName.get();
    if (!entry->opponent.isBlank())
        known << QStringLiteral("against ") + entry->opponent.get();
    if (!entry->date.isBlank())
        known << QStringLiteral("on ") + formatStoredDateD01(entry->date.get());
    const QString roster = known.isEmpty() ? QStringLiteral("The selected roster")
                                           : QStringLiteral("The roster ") + known.join(QLatin1Char(' '));
    g.ui.message(QStringLiteral("          ") + describeError(g.error)
                     + QStringLiteral("\n\n%1 (record %2 of %3) could not be read from the team file.")
                           .arg(roster)
                           .arg(entry->POINTER)
                           .arg(g.teamFile.name()),
                 caption, SystemUi::Icon::Exclamation, SystemUi::Ok, SystemUi::Ok);
}

void MatchList::DELETEQUEUE()
{
    Guard guard(*this);
    removeEntries(g.teamFile.position());
    if (!isAll())
        BUILDTABQUEUE();
}

void MatchList::INSERTCOURSE()
{
    if (g.record.rosterName.isBlank())
        return;
    if (!insertCourseName(g.record.rosterName))
        return;
    reportFailure(g, QStringLiteral("Can't Add Match"));
    m_view.appendTab();
    RENAMECOURSES();
}

void MatchList::RENAMECOURSES()
{
    for (std::size_t i = 0; i < COURSEQUEUE.size(); ++i)
        m_view.setTabText(static_cast<int>(i) + kFirstNameTab, COURSEQUEUE[i].rosterName.get());
}

void MatchList::DELETECOURSE()
{
    const qsizetype index = findCourse(trimmedRaw(CURRENTTEXT));
    if (index < 0)
        return;  // its tab went earlier in the same flow
    // the entry was just found by its name, so fetching it cannot fail
    COURSEQUEUE.erase(COURSEQUEUE.begin() + index);
    m_view.removeTab(static_cast<int>(COURSEQUEUE.size()) + kFirstNameTab);
    RENAMECOURSES();
}

void MatchList::SELECTCURRENTENTRY()
{
    if (!NEWSORTKEY.isBlank())
        CURRENTSORTKEY = NEWSORTKEY;
    const std::vector<ListEntry> &table = activeTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const char *key = refindKey(table[i], LISTBYSCORE);
        if (compareTrimmed(key, kRefindKeyWidth, CURRENTSORTKEY.c, 40) == 0) {
            m_view.selectRow(static_cast<int>(i) + 1);
            return;
        }
    }
}

void MatchList::TOTALS()
{
    // The statistics this pass adds up are shown nowhere; what stays is the tab it read.
    CURRENTTAB = kTabControlOffset + m_view.selectedTab();
}

// ---------------------------------------------------------------------------------------
// Transitions

void MatchList::tabChange()
{
    Guard guard(*this);
    const int tab = m_view.selectedTab();
    CURRENTTAB = kTabControlOffset + tab;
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
            m_view.selectTab(kAllTab);
            return;
        }
    }
    TOTALS();
    m_view.selectRow(1);
    DISPLAYSELECTION();
}

// A roster is purged by an order change for a blank name and score only when the form left
// everything else blank too: such a record holds nothing the coach typed.
bool MatchList::purgedByOrderChange(const RosterRecord &r)
{
    return r.deleted != 0 || (r.rosterName.isBlank() && r.matchScore.isBlank() && formFieldsBlank(r));
}

bool MatchList::sortListed(ScanResult &scan)
{
    if (!m_listedWhole)
        return false;
    // What a pass over the file would purge: the deleted records, which the delete key
    // lists, and the listed rosters of blank name and score whose form is blank as well.
    // Every other record is listed as a pass would list it.
    std::vector<std::int64_t> purged;
    FileResult r = g.teamFile.setKey("DELETEKEY");
    if (!r)
        return false;
    for (r = g.teamFile.next(); r; r = g.teamFile.next())
        purged.push_back(g.teamFile.position());
    if (!r.endOfFile())
        return false;
    for (const ListEntry &e : ALLQUEUE) {
        if (!e.rosterName.isBlank() || !e.matchScore.isBlank())
            continue;
        if (!g.teamFile.get(e.POINTER))
            return false;
        if (purgedByOrderChange(g.record))
            purged.push_back(e.POINTER);
    }
    std::sort(purged.begin(), purged.end());
    purged.erase(std::unique(purged.begin(), purged.end()), purged.end());
    const auto gone = [&purged](const ListEntry &e) {
        return std::binary_search(purged.begin(), purged.end(), e.POINTER);
    };
    // A list left empty is read again from the file: the pass leaves its last record in record.
    const QByteArray name = trimmedRaw(m_view.tabText(m_view.selectedTab()));
    const bool all = sameText(m_view.tabText(m_view.selectedTab()), kAll);
    if (std::none_of(ALLQUEUE.begin(), ALLQUEUE.end(), [&](const ListEntry &e) {
            return !gone(e) && (all || equalsTrimmed(e.rosterName, name));
        }))
        return false;
    ALLQUEUE.erase(std::remove_if(ALLQUEUE.begin(), ALLQUEUE.end(), gone), ALLQUEUE.end());
    sortEntries(ALLQUEUE, LISTBYSCORE, EqualEntries::ByPosition);  // a pass appends by position
    scan = ScanResult{};
    scan.purge = std::move(purged);
    return true;
}

void MatchList::orderChange(ListOrder order)
{
    Guard guard(*this);
    LISTBYSCORE = order;
    ScanResult scan;
    {
        Change change(*this, true);
        // The list read whole from the file is sorted where it is; after anything less the
        // file is read again, and any record it now cannot read is told of.
        if (!sortListed(scan)) {
            ALLQUEUE.clear();
            scan = scanTeamFile([&](std::int64_t position) {
                if (purgedByOrderChange(g.record))
                    return false;
                ALLQUEUE.emplace_back().fill(g.record, position);
                return true;
            });
            sortEntries(ALLQUEUE, LISTBYSCORE);
            m_listedWhole = scan.damaged == 0 && scan.complete;
        }
        purge(scan);
        g.error.clear();

        const int tab = m_view.selectedTab();
        CURRENTTAB = kTabControlOffset + tab;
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
        if (!g.teamFile.get(CURRENTPOINTER))
            reportFailure(g, QStringLiteral("Can't Select Match"));
    }
    m_view.redisplay();
    CURRENTRECORD = g.record;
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
        const char *key = refindKey(table[static_cast<std::size_t>(row - 1)], LISTBYSCORE);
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
        const qsizetype course = findCourse(it->rosterName.c, Text<30>::width);
        m_view.selectTab(course >= 0 ? static_cast<int>(course) + kFirstNameTab : kAllTab);
        tabChange();
        row = rowOf(position);
        if (row == 0) {
            m_view.selectTab(kAllTab);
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
        return table[static_cast<std::size_t>(row)].POINTER;                // the next one
    return row > 1 ? table[static_cast<std::size_t>(row) - 2].POINTER : 0;  // at the end, the one before
}

MatchList::Place MatchList::place() const { return Place{CURRENTTEXT, CURRENTPOINTER, m_view.selectedRow()}; }

void MatchList::restorePlace(const Place &place)
{
    if (ALLQUEUE.empty())
        return;
    if (!sameText(place.tab, kAll)) {
        for (int tab = kFirstNameTab; tab <= m_view.tabCount(); ++tab) {
            if (sameText(m_view.tabText(tab), place.tab)) {
                m_view.selectTab(tab);
                tabChange();
                break;
            }
        }
    }
    if (place.position != 0 && rowOf(place.position) != 0) {
        highlight(place.position);
        return;
    }
    Guard guard(*this);
    const int rows = static_cast<int>(activeTable().size());
    m_view.selectRow(std::clamp(place.row, 1, rows));
    DISPLAYSELECTION();
}

void MatchList::sortALLQUEUE()
{
    Guard guard(*this);
    Change change(*this, m_activeAll);
    sortEntries(ALLQUEUE, LISTBYSCORE);
}

}  // namespace tvm
