#include "MatchList.h"

#include "PlayerList.h"

#include "teamdata/Backups.h"
#include "teamdata/DayNumber.h"
#include "teamdata/Rescue.h"
#include "teamdata/TeamFile.h"

#include <cstring>

// The roster commands that write to the team file, each after today's backup copy. A write
// the file refuses is reported and leaves the roster it was for as the file has it.

namespace tvm {

void MatchList::backupBeforeWrite()
{
    if (!m_file.isOpen())
        return;
    const Backups::Result copy = m_backups.beforeWrite(m_file.name());
    if (copy.ok || (m_backupWarnedOn == QDate::currentDate() && m_backupWarnedFile == m_file.name()))
        return;
    // Told once a day for each team file; the change itself goes ahead, a missing copy must
    // not stop it.
    m_backupWarnedOn = QDate::currentDate();
    m_backupWarnedFile = m_file.name();
    m_notices.backupNotMade(m_file.name(), copy.error);
}

void MatchList::reportWriteFailure(ListNotices::Failure what)
{
    if (m_file.error().cause != ErrorCause::MovedWhileOpen) {
        m_notices.failed(what, m_file.error());
        return;
    }
    m_movedToldFor = m_file.name();
    m_notices.movedWhileOpen(what, m_file.name());
}

bool MatchList::addPlaceholder()
{
    Guard guard(*this);
    backupBeforeWrite();
    m_file.buffer().deleted = 1;
    m_file.buffer().createdDate.set(today());
    m_file.buffer().createdTime.set(clockTime());
    m_file.buffer().changedDate = m_file.buffer().createdDate;
    m_file.buffer().changedTime = m_file.buffer().createdTime;
    if (!m_file.add()) {
        reportWriteFailure(ListNotices::Failure::AddSavedRecord);
        return false;
    }
    m_pendingAdd = m_file.position();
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
    m_currentPointer = m_file.position();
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
    Transaction txn(m_file);
    FileResult done = txn.begun();
    if (done)
        done = m_file.remove(placeholder);
    if (done || done.endOfFile())
        done = txn.commit();
    if (done)
        return true;
    txn.abandon();
    // A placeholder left in a file the coach was just told is no longer under its name is
    // a deleted record there, and worth no second box.
    if (m_file.error().cause == ErrorCause::MovedWhileOpen && m_movedToldFor == m_file.name())
        return false;
    reportWriteFailure(ListNotices::Failure::DeleteMatch);
    return false;
}

bool MatchList::saveEdited()
{
    Guard guard(*this);
    const RosterRecord edited = m_file.buffer();
    const std::int64_t replaced = m_file.position();

    // The file is brought up to date first, in one transaction; the lists follow only once
    // it is committed, so a failed save leaves file and lists as they were. The rollback
    // makes the replaced version the file's current record again.
    backupBeforeWrite();
    Transaction txn(m_file);
    auto fail = [&]() {
        txn.abandon();
        m_file.buffer() = edited;  // kept for another try
        reportWriteFailure(ListNotices::Failure::AddSavedRecord);
        return false;
    };

    if (!txn.begun())
        return fail();
    ChangeRecord editedFields{};  // the edited fields, while the replaced version is marked deleted
    editedFields.copyFrom(m_file.buffer());
    m_file.buffer() = m_currentRecord;
    m_file.buffer().deleted = 1;
    if (!m_file.put())
        return fail();
    editedFields.copyTo(m_file.buffer());
    composeKeys(m_file.buffer());
    computeScoreDifferential(m_file.buffer());
    m_file.buffer().deleted = 0;
    m_file.buffer().changedDate.set(today());
    m_file.buffer().changedTime.set(clockTime());
    if (!m_file.add())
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
        m_currentPointer = m_file.position();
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
    const ErrorState failure = m_file.error();
    if (reportsDamage(failure) || m_structure == Structure::Damaged) {
        m_structure = Structure::Damaged;
        return true;
    }
    // A lock, a file moved while open, or a file not open: the file says nothing of damage,
    // and its check would only wait for the same lock.
    if (failure.code == Error::FileLocked || failure.code == Error::AccessDenied
        || failure.code == Error::FileNotOpen || !m_file.isOpen())
        return false;
    // A write that failed for another reason (an I/O error) may have met damage that SQLite
    // names as such only when it looks at the whole file.
    const FileResult checked = m_file.checkStructure();
    m_file.error() = failure;
    if (checked.code() != Error::DamagedRecord)
        return false;
    m_structure = Structure::Damaged;
    return true;
}

bool MatchList::saveInRescuedFile(const RosterRecord &edited, const RosterRecord *replaced)
{
    Guard guard(*this);
    const QString file = m_file.name();
    const auto keepEdited = [&] {
        m_file.buffer() = edited;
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
    if (!m_file.isOpen())
        return keepEdited();  // told why by the load

    // The version the edit replaces is found by its content: the rescue gives every record
    // a new position.
    std::int64_t old = 0;
    if (replaced != nullptr) {
        for (const ListEntry &e : m_allEntries) {
            // Same bytes mean the same name and score: those pass over most entries unread.
            if (compareText(e.rosterName, replaced->rosterName) != 0
                || compareText(e.matchScore, replaced->matchScore) != 0 || !m_file.get(e.recordPosition))
                continue;
            if (std::memcmp(m_file.buffer().bytes(), replaced->bytes(), sizeof(RosterRecord)) == 0) {
                old = e.recordPosition;
                break;
            }
        }
        m_file.error().clear();
    }
    if (old != 0) {
        highlight(old);  // the old version is the current roster, the one the save replaces
        m_file.buffer() = edited;
    } else {
        // No version of it to replace (a new or copied roster, or one the rescue could not
        // read): it goes in as a new roster, through a placeholder of its own.
        m_file.buffer() = edited;
        if (!addPlaceholder())
            return keepEdited();
        const RosterRecord placeholder = m_file.buffer();
        m_file.buffer() = edited;
        m_file.buffer().createdDate = placeholder.createdDate;
        m_file.buffer().createdTime = placeholder.createdTime;
    }
    if (saveEdited()) {
        // The load of the rescued file listed its own names; the form had merged this
        // roster's into the lists it replaced.
        mergePlayerNames(m_notices, m_file.error(), m_names, edited);
        mergeOpponent(m_notices, m_file.error(), m_opponents, edited);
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
    m_file.buffer().deleted = 1;
    Transaction txn(m_file);
    FileResult done = txn.begun();
    if (done)
        done = m_file.put();
    if (done)
        done = txn.commit();
    if (!done) {
        txn.abandon();
        m_file.buffer().deleted = 0;
        reportWriteFailure(ListNotices::Failure::DeleteMatch);
        return false;
    }
    deleteEntries();
    return true;
}

}  // namespace tvm
