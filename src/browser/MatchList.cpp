#include "MatchList.h"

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

MatchList::MatchList(TeamFile &file, PlayerNames &names, BrowserView &view, ListNotices &notices)
    : m_file(file)
    , m_names(names)
    , m_view(view)
    , m_notices(notices)
    , m_opponents(file.error())
    , m_files(file, *this, view)
{
    m_currentRecord.clear();
    m_currentSortKey.clear();
    m_newSortKey.clear();
}

MatchList::~MatchList() = default;

const std::vector<ListEntry> &MatchList::activeTable() const
{
    static const std::vector<ListEntry> none;
    if (m_hidden)
        return none;
    return m_activeAll ? m_allEntries : m_tabEntries;
}
std::vector<ListEntry> &MatchList::active() { return m_activeAll ? m_allEntries : m_tabEntries; }

QString MatchList::listFormat() const { return tvm::listFormat(m_shownOrder); }

QString MatchList::titleText() { return QStringLiteral("'Tavimar'").leftJustified(40, QLatin1Char(' ')); }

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
    if (all == m_activeAll && m_shownOrder == m_order)
        return;
    Change change(*this, true);
    m_activeAll = all;
    m_shownOrder = m_order;
}

void MatchList::removeEntries(std::int64_t position)
{
    Change change(*this, m_activeAll);
    std::size_t i = 0;
    while (i < m_allEntries.size()) {
        // fetching entry i of the table cannot fail here
        if (m_allEntries[i].recordPosition == position) {
            m_allEntries.erase(m_allEntries.begin() + static_cast<std::ptrdiff_t>(i));  // nor can removing it
        } else {
            ++i;
        }
    }
}

qsizetype MatchList::findRosterName(const QByteArray &name) const
{
    return findRosterName(name.constData(), static_cast<std::size_t>(name.size()));
}

qsizetype MatchList::findRosterName(const char *name, std::size_t n) const
{
    const auto it = std::lower_bound(m_rosterNames.begin(), m_rosterNames.end(), 0,
                                     [name, n](const RosterNameEntry &e, int) {
                                         return compareTrimmed(e.rosterName.c, Text<30>::width, name, n) < 0;
                                     });
    if (it != m_rosterNames.end() && compareTrimmed(it->rosterName.c, Text<30>::width, name, n) == 0)
        return it - m_rosterNames.begin();
    return -1;
}

bool MatchList::insertNameSorted(const Text<30> &name)
{
    const auto found = std::lower_bound(
        m_rosterNames.begin(), m_rosterNames.end(), name,
        [](const RosterNameEntry &e, const Text<30> &n) { return compareText(e.rosterName, n) < 0; });
    if (found != m_rosterNames.end() && compareText(found->rosterName, name) == 0)
        return false;
    RosterNameEntry e;
    e.rosterName = name;
    const auto at = std::upper_bound(m_rosterNames.begin(), m_rosterNames.end(), e,
                                     [](const RosterNameEntry &a, const RosterNameEntry &b) {
                                         return compareText(a.rosterName, b.rosterName) < 0;
                                     });
    m_rosterNames.insert(at, e);
    m_file.error().clear();
    return true;
}

void MatchList::removeAllTabs()
{
    for (int tab = m_view.tabCount(); tab > kAllTab; --tab)
        m_view.removeTab(tab);
}

void MatchList::setTitle(const QString &teamFile)
{
    m_view.setWindowTitleText(titleText() + QStringLiteral(" (") + withoutTrailingBlanks(teamFile)
                              + QStringLiteral(")"));
}

bool MatchList::isAll() const { return sameText(m_currentText, kAll); }

// ---------------------------------------------------------------------------------------
// Routines

void MatchList::insertEntry()
{
    ListEntry e;
    e.fill(m_file.buffer(), m_file.position(), m_rules);
    Change change(*this, m_activeAll);
    insertSorted(m_allEntries, e, m_order);
    m_file.error().clear();
}

void MatchList::buildTabEntries()
{
    {
        Change change(*this, !m_activeAll);
        m_tabEntries.clear();
        const QByteArray name = trimmedRaw(m_currentText);
        for (const ListEntry &e : m_allEntries) {
            if (equalsTrimmed(e.rosterName, name))
                m_tabEntries.push_back(e);
        }
        m_file.error().clear();
    }
    if (m_tabEntries.empty()) {
        m_view.selectTab(kAllTab);
        m_view.postTabChange();
    }
}

void MatchList::fetchSelected()
{
    Guard guard(*this);
    if (m_allEntries.empty())
        return;
    const std::vector<ListEntry> &table = activeTable();
    const int row = m_view.selectedRow();
    std::optional<ListEntry> selected;
    if (row >= 1 && row <= static_cast<int>(table.size())) {
        selected = table[static_cast<std::size_t>(row - 1)];
        m_currentPointer = selected->recordPosition;
        m_file.error().clear();
    } else {
        m_file.error().set(Error::EntryNotFound);
    }
    if (table.empty() && !isAll()) {
        deleteRosterName();
        m_view.selectTab(kAllTab);
    }
    if (!m_file.get(m_currentPointer))
        reportUnreadableRoster(selected ? &*selected : nullptr);
    m_view.redisplay();
    m_currentRecord = m_file.buffer();
    setActive(m_activeAll);
}

void MatchList::reportUnreadableRoster(const ListEntry *entry)
{
    if (entry == nullptr || !m_file.error().failed()) {
        m_notices.failed(ListNotices::Failure::SelectMatch, m_file.error());
        return;
    }
    m_notices.rosterNotRead(*entry, m_file.name(), m_file.error());
}

void MatchList::deleteEntries()
{
    Guard guard(*this);
    removeEntries(m_file.position());
    if (!isAll())
        buildTabEntries();
}

void MatchList::insertRosterName()
{
    if (m_file.buffer().rosterName.isBlank())
        return;
    if (!insertNameSorted(m_file.buffer().rosterName))
        return;
    m_notices.failed(ListNotices::Failure::AddMatch, m_file.error());
    m_view.appendTab();
    renameTabs();
}

void MatchList::renameTabs()
{
    for (std::size_t i = 0; i < m_rosterNames.size(); ++i)
        m_view.setTabText(static_cast<int>(i) + kFirstNameTab, m_rosterNames[i].rosterName.get());
}

void MatchList::deleteRosterName()
{
    const qsizetype index = findRosterName(trimmedRaw(m_currentText));
    if (index < 0)
        return;  // its tab went earlier in the same flow
    // the entry was just found by its name, so fetching it cannot fail
    m_rosterNames.erase(m_rosterNames.begin() + index);
    m_view.removeTab(static_cast<int>(m_rosterNames.size()) + kFirstNameTab);
    renameTabs();
}

void MatchList::selectCurrentEntry()
{
    if (!m_newSortKey.isBlank())
        m_currentSortKey = m_newSortKey;
    // The keys are composed from each entry's name and score, never read from the file: a
    // file written elsewhere may store other key texts, and the row is found by what the
    // list shows. A saved roster's record holds the keys its save composed, the same text.
    const std::vector<ListEntry> &table = activeTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Text<50> key = refindKey(table[i], m_order);
        if (compareTrimmed(key.c, key.width, m_currentSortKey.c, 40) == 0) {
            m_view.selectRow(static_cast<int>(i) + 1);
            return;
        }
    }
}

void MatchList::updateTotals()
{
    // The statistics this pass adds up are shown nowhere; what stays is the tab it read.
    m_currentTab = kTabControlOffset + m_view.selectedTab();
}

// ---------------------------------------------------------------------------------------
// Transitions

void MatchList::tabChange()
{
    Guard guard(*this);
    const int tab = m_view.selectedTab();
    m_currentTab = kTabControlOffset + tab;
    const QString text = m_view.tabText(tab);
    if (sameText(text, m_currentText))
        return;
    if (sameText(text, kAll)) {
        m_currentText = kAll;
        setActive(true);
    } else {
        {
            Change change(*this, true);
            m_currentText = withoutTrailingBlanks(text);
            setActive(false);
            buildTabEntries();
        }
        if (m_tabEntries.empty()) {
            deleteRosterName();
            m_view.selectTab(kAllTab);
            return;
        }
    }
    updateTotals();
    m_view.selectRow(1);
    fetchSelected();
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
    FileResult r = m_file.setKey("DELETEKEY");
    if (!r)
        return false;
    for (r = m_file.next(); r; r = m_file.next())
        purged.push_back(m_file.position());
    if (!r.endOfFile())
        return false;
    for (const ListEntry &e : m_allEntries) {
        if (!e.rosterName.isBlank() || !e.matchScore.isBlank())
            continue;
        if (!m_file.get(e.recordPosition))
            return false;
        if (purgedByOrderChange(m_file.buffer()))
            purged.push_back(e.recordPosition);
    }
    std::sort(purged.begin(), purged.end());
    purged.erase(std::unique(purged.begin(), purged.end()), purged.end());
    const auto gone = [&purged](const ListEntry &e) {
        return std::binary_search(purged.begin(), purged.end(), e.recordPosition);
    };
    // A list left empty is read again from the file: the pass leaves its last record in record.
    const QByteArray name = trimmedRaw(m_view.tabText(m_view.selectedTab()));
    const bool all = sameText(m_view.tabText(m_view.selectedTab()), kAll);
    if (std::none_of(m_allEntries.begin(), m_allEntries.end(), [&](const ListEntry &e) {
            return !gone(e) && (all || equalsTrimmed(e.rosterName, name));
        }))
        return false;
    m_allEntries.erase(std::remove_if(m_allEntries.begin(), m_allEntries.end(), gone), m_allEntries.end());
    sortEntries(m_allEntries, m_order, EqualEntries::ByPosition);  // a pass appends by position
    scan = ScanResult{};
    scan.purge = std::move(purged);
    return true;
}

void MatchList::orderChange(ListOrder order)
{
    Guard guard(*this);
    m_order = order;
    ScanResult scan;
    {
        Change change(*this, true);
        // The list read whole from the file is sorted where it is; after anything less the
        // file is read again, and any record it now cannot read is told of.
        if (!sortListed(scan)) {
            m_allEntries.clear();
            scan = scanTeamFile([&](std::int64_t position) {
                if (purgedByOrderChange(m_file.buffer()))
                    return false;
                m_allEntries.emplace_back().fill(m_file.buffer(), position, m_rules);
                return true;
            });
            sortEntries(m_allEntries, m_order);
            m_listedWhole = scan.damaged == 0 && scan.complete;
        }
        purge(scan);
        m_file.error().clear();

        const int tab = m_view.selectedTab();
        m_currentTab = kTabControlOffset + tab;
        const QString text = m_view.tabText(tab);
        if (sameText(text, kAll)) {
            m_currentText = kAll;
            setActive(true);
        } else {
            buildTabEntries();
            m_currentText = withoutTrailingBlanks(text);
            setActive(false);
        }
    }
    m_view.selectRow(1);
    const std::vector<ListEntry> &table = activeTable();
    if (!table.empty()) {
        m_currentPointer = table.front().recordPosition;
        if (!m_file.get(m_currentPointer))
            m_notices.failed(ListNotices::Failure::SelectMatch, m_file.error());
    }
    m_view.redisplay();
    m_currentRecord = m_file.buffer();
    m_currentSortKey.clear();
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
        const Text<50> key = refindKey(table[static_cast<std::size_t>(row - 1)], m_order);
        std::memcpy(m_newSortKey.c, key.c, 40);
    }
    fetchSelected();
    m_newSortKey.clear();
}

int MatchList::rowOf(std::int64_t position) const
{
    const std::vector<ListEntry> &table = activeTable();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].recordPosition == position)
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
        const auto it = std::find_if(m_allEntries.begin(), m_allEntries.end(),
                                     [&](const ListEntry &e) { return e.recordPosition == position; });
        if (it == m_allEntries.end())
            return;
        // A name tab the save has emptied goes now, as it would when next shown.
        if (!m_activeAll && m_tabEntries.empty())
            deleteRosterName();
        const qsizetype nameIndex = findRosterName(it->rosterName.c, Text<30>::width);
        m_view.selectTab(nameIndex >= 0 ? static_cast<int>(nameIndex) + kFirstNameTab : kAllTab);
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
    fetchSelected();
}

std::int64_t MatchList::neighbourOfSelected() const
{
    const std::vector<ListEntry> &table = activeTable();
    const int row = m_view.selectedRow();
    if (row < 1 || row > static_cast<int>(table.size()))
        return 0;
    if (row < static_cast<int>(table.size()))
        return table[static_cast<std::size_t>(row)].recordPosition;  // the next one
    return row > 1 ? table[static_cast<std::size_t>(row) - 2].recordPosition
                   : 0;  // at the end, the one before
}

MatchList::Place MatchList::place() const
{
    return Place{m_currentText, m_currentPointer, m_view.selectedRow()};
}

void MatchList::restorePlace(const Place &place)
{
    if (m_allEntries.empty())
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
    fetchSelected();
}

void MatchList::sortAllEntries()
{
    Guard guard(*this);
    Change change(*this, m_activeAll);
    sortEntries(m_allEntries, m_order);
}

}  // namespace tvm
