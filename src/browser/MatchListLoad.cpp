#include "MatchList.h"

#include "PlayerList.h"
#include "PlayerNameCache.h"

#include "teamdata/Rescue.h"
#include "teamdata/RulesStore.h"
#include "teamdata/TeamFile.h"

#include <algorithm>

// The start-up and the load of the team file into the lists, the report of a file that
// does not open or cannot be read whole, and the purge of the records a pass marks.

namespace tvm {

void MatchList::startUp()
{
    Guard guard(*this);
    m_currentText = kAll;
    m_view.selectTab(kAllTab);
    m_currentTab = kTabControlOffset + kAllTab;
    m_order = ListOrder::RosterName;
    m_files.chooseStartUpFile();
    loadTeamFile();
}

void MatchList::loadTeamFile()
{
    Guard guard(*this);
    if (m_hidden) {
        // What the check of this file hid is of the file now let go.
        Change change(*this, true);
        m_hidden = false;
        m_hiddenPlayers.clear();
        emptyList();
    }
    setTitle(m_files.currentPath());
    m_currentText = kAll;
    m_currentTab = kTabControlOffset + kAllTab;
    setActive(true);
    removeAllTabs();
    m_rosterNames.clear();
    m_names.clear();
    m_opponents.clear();

    if (m_file.isOpen())
        m_file.close();
    m_structure = Structure::Unchecked;
    m_file.setName(m_files.resolvedTeamFile());
    const FileResult opened = openMendingKeys(m_file);
    if (!opened) {
        // Nothing of another file stays on show, and the coach hears why before any dialog.
        showNothing();
        if (reportOpenFailure(m_file.error(), m_file.name()))
            return;  // the rescued rosters were loaded instead
        m_files.offerNewFile();
        return;
    }
    // Remembered for the next start only once its load has ended (below): a load that never
    // ends would otherwise be started again at every start without a file name.
    m_files.forgetWhileLoading();
    readRules();

    // The list stands empty, and whole, while the file is read: a long load repaints the
    // windows under its progress window.
    emptyList();
    ScanResult scan;
    std::vector<ListEntry> loaded;
    {
        const std::int64_t records = m_file.records();
        if (records > 0)
            loaded.reserve(static_cast<std::size_t>(records));

        // The names already listed, answered without a search: m_rosterNames, playerNames
        // and the opponents were emptied above.
        RosterNameCache rosterNames(RosterNameCache::Blank::Listed);
        PlayerNameCache players;
        OpponentCache opponents;
        scan = scanTeamFile([&](std::int64_t position) {
            if (m_file.buffer().deleted != 0)
                return false;
            if (!m_file.buffer().date.isBlank() && !rosterNames.contains(m_file.buffer().rosterName.c)) {
                if (insertNameSorted(m_file.buffer().rosterName))
                    m_notices.failed(ListNotices::Failure::AddMatch, m_file.error());
                rosterNames.insert(m_file.buffer().rosterName.c);  // listed now, new or not
            }
            mergePlayerNames(m_notices, m_file.error(), m_names, m_file.buffer(),
                             players);  // addRecordPlayers
            mergeOpponent(m_notices, m_file.error(), m_opponents, m_file.buffer(), opponents);
            loaded.emplace_back().fillUnmarked(m_file.buffer(), position);
            return true;
        });
        // Appended in physical order; a stable sort gives what sorted inserts would.
        sortEntries(loaded, m_order);
    }
    {
        Change change(*this, true);
        m_allEntries = std::move(loaded);
    }
    // A failure to purge is not reported: the records stay flagged for the next purge.
    purge(scan);
    m_damagedAtLoad = scan.damaged;
    m_listedWhole = scan.damaged == 0 && scan.complete;
    m_file.error().clear();

    for (std::size_t i = 0; i < m_rosterNames.size(); ++i) {
        // a table fetch by index cannot fail here
        m_view.appendTab();
        m_view.setTabText(static_cast<int>(i) + kFirstNameTab, m_rosterNames[i].rosterName.get());
    }
    setActive(true);
    if (!m_allEntries.empty())
        updateTotals();
    else
        zeroTotals();
    m_view.selectTab(kAllTab);
    m_view.selectRow(m_allEntries.empty() ? 0 : 1);
    m_view.listReset();
    fetchSelected();
    // The load has ended, on a damaged file too: what could be read is listed.
    m_files.rememberCurrentFile();
    if (scan.damaged > 0 || !scan.complete)
        reportUnreadable(scan);
}

void MatchList::readRules()
{
    // A file from an earlier build has no rules and plays by the defaults; rules that cannot
    // be read or used are told of, and the defaults stand in until the coach sets them.
    QString why;
    if (!readScoringRules(m_file, m_rules, why)) {
        m_rules = ScoringRules{};
        why = QStringLiteral("The scoring rules could not be read (%1): the usual rules apply.")
                  .arg(m_file.error().text);
    }
    m_file.error().clear();
    if (!why.isEmpty())
        m_notices.rulesNotUsed(m_file.name(), why);
}

void MatchList::showNothing()
{
    m_listedWhole = false;
    emptyList();
    m_view.selectRow(0);
    m_view.listReset();
    m_file.buffer().clear();
    m_currentRecord.clear();
    m_currentPointer = 0;
}

FileResult MatchList::openMendingKeys(TeamFile &file)
{
    FileResult opened = file.open(OpenMode::Default);
    if (opened.code() != Error::BadKey)
        return opened;
    // A missing or damaged key is mended as the report's open check mends it: the standard
    // question, the rebuild, the open once more. No leaves the file as it is and goes on as a
    // refused open does, where the report's check ends the program: here that end would only
    // bring the same question back at every start, since the settings still name the file.
    // The question is about the file named in it, so nothing of another file is on show.
    if (&file == &m_file)
        showNothing();
    else
        hideForQuestion(file.name());
    if (m_notices.rebuildKeys(file.name(), m_file.error())) {
        if (!file.buildKeys())
            m_notices.keysNotRebuilt(file.name(), m_file.error());
        else
            opened = file.open(OpenMode::Default);
    }
    return opened;
}

MatchList::FileCheck MatchList::checkTeamFile(const QString &path)
{
    Guard guard(*this);
    // A file object of its own, with a buffer of its own: the file in use, m_file.buffer() and the
    // lists stay as they are while the chosen file is looked at.
    RosterRecord buffer{};
    TeamFile chosen(m_file.error(), buffer);
    chosen.setName(path);
    const bool opens = static_cast<bool>(openMendingKeys(chosen));
    const ErrorState why = m_file.error();
    chosen.close();
    if (opens) {
        m_file.error().clear();
        return FileCheck::Opens;  // the load that follows shows it, from an empty list
    }
    showAgain();
    return reportOpenFailure(why, path) ? FileCheck::Rescued : FileCheck::Refused;
}

void MatchList::hideForQuestion(const QString &file)
{
    if (m_hidden)
        return;
    m_hiddenRow = m_view.selectedRow();
    m_hiddenTab = m_view.selectedTab();
    {
        Change change(*this, true);
        m_hidden = true;
    }
    m_hiddenPlayers.clear();
    for (qsizetype i = 0; i < m_names.size(); ++i)
        m_hiddenPlayers.push_back(m_names.at(i));
    m_names.clear();
    removeAllTabs();
    m_view.selectTab(kAllTab);
    m_view.setWindowTitleText(titleText() + QStringLiteral(" (") + file + QStringLiteral(")"));
}

void MatchList::showAgain()
{
    if (!m_hidden)
        return;
    for (std::size_t i = 0; i < m_rosterNames.size(); ++i) {
        m_view.appendTab();
        m_view.setTabText(static_cast<int>(i) + kFirstNameTab, m_rosterNames[i].rosterName.get());
    }
    m_view.selectTab(m_hiddenTab);
    {
        Change change(*this, true);
        m_hidden = false;
    }
    for (const QByteArray &name : m_hiddenPlayers)
        (void)m_names.insert(name.constData(), static_cast<std::size_t>(name.size()));
    m_hiddenPlayers.clear();
    m_file.error().clear();
    m_view.selectRow(m_hiddenRow);
    setTitle(m_files.currentPath());
}

bool MatchList::reportOpenFailure(const ErrorState &why, const QString &file)
{
    // A file that SQLite can still read in part is offered for a rescue into a new file.
    // Not when the private copy of an unfinished save could not be made: the rescue needs one too.
    const bool damaged = why.cause == ErrorCause::NotTeamFile || why.cause == ErrorCause::NewerVersion
                         || why.cause == ErrorCause::ForeignObjects || why.cause == ErrorCause::WriteAheadLog
                         || why.cause == ErrorCause::UnsafeJournal
                         || (why.code == Error::FileSystem && why.cause != ErrorCause::NoPrivateCopy);
    if (!damaged || !canRescue(file)) {
        m_notices.openRefused(file, why);
        return false;
    }
    if (!m_notices.rescueRefused(file, why))
        return false;
    const QString rescued = rescueInto(file, ListNotices::RescueFor::RefusedOpen);
    if (rescued.isEmpty())
        return false;
    m_files.setCurrentPath(rescued);
    loadTeamFile();
    return true;
}

QString MatchList::rescueInto(const QString &file, ListNotices::RescueFor occasion)
{
    const RescueResult rescued = rescueRosters(file, rescueName(file), m_rescueProgress);
    if (rescued.cancelled) {
        m_notices.rescueCancelled(file);
        return QString();
    }
    if (!rescued.ok) {
        m_notices.rescueFailed(occasion, file, rescued.error);
        return QString();
    }
    m_notices.rescued(file, rescued.target, rescued.saved, rescued.unreadable);
    return rescued.target;
}

void MatchList::emptyList()
{
    Change change(*this, true);
    std::vector<ListEntry>().swap(m_allEntries);  // its memory too, before another file's list is read
    m_tabEntries.clear();
}

MatchList::ScanResult MatchList::scanTeamFile(const std::function<bool(std::int64_t)> &keep)
{
    ScanResult out;
    auto stop = [&]() {
        out.complete = false;
        out.stop = m_file.error();
    };
    // The rosters the file holds (the header left out), counted only when someone is told.
    const std::int64_t total = m_progress ? std::max<std::int64_t>(m_file.records() - 1, 0) : 0;
    if (!m_file.set()) {
        stop();
        return out;
    }
    // The first record is the header, passed over whatever it holds.
    FileResult r = m_file.next();
    if (!r && !r.endOfFile() && !r.damagedRecord()) {
        stop();
        return out;
    }
    m_file.setStreaming(true);
    std::int64_t read = 0;
    if (m_progress)
        m_progress(0, total);
    while (!r.endOfFile()) {
        r = m_file.next();
        if (r.endOfFile())
            break;
        if (++read % kProgressStep == 0 && m_progress)
            m_progress(std::min(read, total), total);
        if (r.damagedRecord()) {
            ++out.damaged;  // left in the file exactly as it is
            continue;
        }
        if (!r) {
            stop();
            break;
        }
        const std::int64_t position = m_file.position();
        if (!keep(position))
            out.purge.push_back(position);
    }
    if (m_progress)
        m_progress(total, total);
    m_file.setStreaming(false);
    return out;
}

void MatchList::purge(const ScanResult &scan)
{
    // A file that could not be read whole is not written to: what it holds stays for a rescue.
    if (scan.purge.empty() || scan.damaged > 0 || !scan.complete || m_structure == Structure::Damaged)
        return;
    // A file can read cleanly and still be damaged where a removal would harm it: two records
    // sharing pages, or a page listed twice, so that freeing a deleted record's pages frees a
    // live roster's too. The purge removes nothing until the file's structure has passed
    // SQLite's check; the program's own writes keep it so while the file is open under its lock.
    if (m_structure == Structure::Unchecked) {
        const FileResult checked = m_file.checkStructure();
        if (checked.code() == Error::DamagedRecord) {
            m_structure = Structure::Damaged;
            reportDamagedStructure(m_file.error());
            return;
        }
        if (!checked)
            return;  // the check could not run: the records stay flagged for the next purge
        m_structure = Structure::Sound;
    }
    backupBeforeWrite();
    Transaction txn(m_file);
    if (!txn.begun())
        return;
    for (const std::int64_t position : scan.purge) {
        if (!m_file.remove(position))
            return;  // rolled back: nothing purged
    }
    (void)txn.commit();  // a failed commit is rolled back: nothing purged
}

void MatchList::reportDamagedStructure(const ErrorState &finding)
{
    m_notices.damagedStructure(m_file.name(), finding.text);
}

void MatchList::reportUnreadable(const ScanResult &scan)
{
    m_notices.unreadableRosters(m_file.name(), scan.damaged, scan.complete, scan.stop);
}

}  // namespace tvm
