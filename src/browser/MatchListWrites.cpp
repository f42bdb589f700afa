#include "MatchList.h"

#include "PlayerList.h"

#include "teamdata/Backups.h"
#include "teamdata/DayNumber.h"
#include "teamdata/Globals.h"
#include "teamdata/Rescue.h"
#include "teamdata/TeamFile.h"

#include <cstring>

// The roster commands that write to the team file, each after today's backup copy. A write
// the file refuses is reported and leaves the roster it was for as the file has it.

namespace tvm {

void MatchList::backupBeforeWrite()
{
    if (!g.teamFile.isOpen())
        return;
    const Backups::Result copy = m_backups.beforeWrite(g.teamFile.name());
    if (copy.ok || (m_backupWarnedOn == QDate::currentDate() && m_backupWarnedFile == g.teamFile.name()))
        return;
    // Told once a day for each team file; the change itself goes ahead, a missing copy must
    // not stop it.
    m_backupWarnedOn = QDate::currentDate();
    m_backupWarnedFile = g.teamFile.name();
    m_notices.backupNotMade(g.teamFile.name(), copy.error);
}

void MatchList::reportWriteFailure(ListNotices::Failure what)
{
    if (g.error.cause != ErrorCause::MovedWhileOpen) {
        m_notices.failed(what, g.error);
        return;
    }
    m_movedToldFor = g.teamFile.name();
    m_notices.movedWhileOpen(what, g.teamFile.name());
}

bool MatchList::addPlaceholder()
{
    Guard guard(*this);
    backupBeforeWrite();
    g.record.deleted = 1;
    g.record.createdDate.set(today());
    g.record.createdTime.set(clockTime());
    g.record.changedDate = g.record.createdDate;
    g.record.changedTime = g.record.createdTime;
    if (!g.teamFile.add()) {
        reportWriteFailure(ListNotices::Failure::AddSavedRecord);
        return false;
    }
    m_pendingAdd = g.teamFile.position();
    {
        Change change(*this, true);
        ListEntry e;
        e.clear();
        e.recordPosition = m_pendingAdd;
        active().push_back(e);
    }
    m_view.selectRow(static_cast<int>(activeTable().size()));
    fetchSelected();
    // The file's current record, the placeholder, is the roster the form fills in.
    m_currentPointer = g.teamFile.position();
    return true;
}

bool MatchList::deletePlaceholder()
{
    Guard guard(*this);
    if (m_pendingAdd == 0)
        return true;
    const std::int64_t placeholder = m_pendingAdd;
    m_pendingAdd = 0;
    // The blank row goes whatever the file says: it stands for no roster. A placeholder the
    // file keeps is a deleted record, and the next purge removes it.
    removeEntries(placeholder);
    if (!isAll())
        buildTabEntries();
    // A file found damaged is written to no more for a record that counts for nothing.
    if (m_structure == Structure::Damaged)
        return true;
    backupBeforeWrite();
    Transaction txn(g.teamFile);
    FileResult done = txn.begun();
    if (done)
        done = g.teamFile.remove(placeholder);
    if (done || done.endOfFile())
        done = txn.commit();
    if (done)
        return true;
    txn.abandon();
    // A placeholder left in a file the coach was just told is no longer under its name is
    // a deleted record there, and worth no second box.
    if (g.error.cause == ErrorCause::MovedWhileOpen && m_movedToldFor == g.teamFile.name())
        return false;
    reportWriteFailure(ListNotices::Failure::DeleteMatch);
    return false;
}

bool MatchList::saveEdited()
{
    Guard guard(*this);
    const RosterRecord edited = g.record;
    const std::int64_t replaced = g.teamFile.position();

    // The file is brought up to date first, in one transaction; the lists follow only once
    // it is committed, so a failed save leaves file and lists as they were. The rollback
    // makes the replaced version the file's current record again.
    backupBeforeWrite();
    Transaction txn(g.teamFile);
    auto fail = [&]() {
        txn.abandon();
        g.record = edited;  // kept for another try
        reportWriteFailure(ListNotices::Failure::AddSavedRecord);
        return false;
    };

    if (!txn.begun())
        return fail();
    ChangeRecord editedFields{};  // the edited fields, while the replaced version is marked deleted
    editedFields.copyFrom(g.record);
    g.record = m_currentRecord;
    g.record.deleted = 1;
    if (!g.teamFile.put())
        return fail();
    editedFields.copyTo(g.record);
    composeKeys(g.record);
    computeScoreDifferential(g.record);
    g.record.deleted = 0;
    g.record.changedDate.set(today());
    g.record.changedTime.set(clockTime());
    if (!g.teamFile.add())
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
        insertEntry();
        insertRosterName();
        if (!sameText(m_view.tabText(m_currentTab - kTabControlOffset), m_currentText)) {
            ++m_currentTab;
            m_view.selectTab(m_currentTab - kTabControlOffset);
        }
        m_currentPointer = g.teamFile.position();
        setActive(m_activeAll);
        m_pendingAdd = 0;
        if (!isAll())
            buildTabEntries();
    }
    selectCurrentEntry();
    return true;
}

bool MatchList::saveMetDamage()
{
    const ErrorState failure = g.error;
    if (reportsDamage(failure) || m_structure == Structure::Damaged) {
        m_structure = Structure::Damaged;
        return true;
    }
    // A lock, a file moved while open, or a file not open: the file says nothing of damage,
    // and its check would only wait for the same lock.
    if (failure.code == Error::FileLocked || failure.code == Error::AccessDenied
        || failure.code == Error::FileNotOpen || !g.teamFile.isOpen())
        return false;
    // A write that failed for another reason (an I/O error) may have met damage that SQLite
    // names as such only when it looks at the whole file.
    const FileResult checked = g.teamFile.checkStructure();
    g.error = failure;
    if (checked.code() != Error::DamagedRecord)
        return false;
    m_structure = Structure::Damaged;
    return true;
}

bool MatchList::saveInRescuedFile(const RosterRecord &edited, const RosterRecord *replaced)
{
    Guard guard(*this);
    const QString file = g.teamFile.name();
    const auto keepEdited = [&] {
        g.record = edited;
        return false;
    };
    // canRescue() needs the table to be found at all; without it there is nothing to offer.
    if (!canRescue(file)) {
        m_notices.damagedCannotRescue(file);
        return keepEdited();
    }
    if (!m_notices.rescueDamagedAndSave(file))
        return keepEdited();
    const QString rescued = rescueInto(file, ListNotices::RescueFor::DamagedSave);
    if (rescued.isEmpty())
        return keepEdited();

    // The placeholder of a new or copied roster stays in the damaged file, a deleted record
    // there; the rescued file is loaded without it.
    m_pendingAdd = 0;
    m_files.setCurrentPath(rescued);
    loadTeamFile();
    if (!g.teamFile.isOpen())
        return keepEdited();  // told why by the load

    // The version the edit replaces is found by its content: the rescue gives every record
    // a new position.
    std::int64_t old = 0;
    if (replaced != nullptr) {
        for (const ListEntry &e : m_allEntries) {
            if (compareText(e.nameScoreKey, replaced->nameScoreKey) != 0 || !g.teamFile.get(e.recordPosition))
                continue;
            if (std::memcmp(g.record.bytes(), replaced->bytes(), sizeof(RosterRecord)) == 0) {
                old = e.recordPosition;
                break;
            }
        }
        g.error.clear();
    }
    if (old != 0) {
        highlight(old);  // the old version is the current roster, the one the save replaces
        g.record = edited;
    } else {
        // No version of it to replace (a new or copied roster, or one the rescue could not
        // read): it goes in as a new roster, through a placeholder of its own.
        g.record = edited;
        if (!addPlaceholder())
            return keepEdited();
        const RosterRecord placeholder = g.record;
        g.record = edited;
        g.record.createdDate = placeholder.createdDate;
        g.record.createdTime = placeholder.createdTime;
    }
    if (saveEdited()) {
        // The load of the rescued file listed its own names; the form had merged this
        // roster's into the lists it replaced.
        mergePlayerNames(g, m_notices, edited);
        mergeOpponent(g, m_notices, m_opponents, edited);
        return true;
    }
    return false;  // Cancel in the form removes the placeholder
}

bool MatchList::markCurrentDeleted()
{
    Guard guard(*this);
    // The record is marked first and the lists follow once that is on disk: when the file
    // refuses, the roster is still stored, so it stays listed and the failure is reported.
    backupBeforeWrite();
    g.record.deleted = 1;
    Transaction txn(g.teamFile);
    FileResult done = txn.begun();
    if (done)
        done = g.teamFile.put();
    if (done)
        done = txn.commit();
    if (!done) {
        txn.abandon();
        g.record.deleted = 0;
        reportWriteFailure(ListNotices::Failure::DeleteMatch);
        return false;
    }
    deleteEntries();
    return true;
}

}  // namespace tvm
