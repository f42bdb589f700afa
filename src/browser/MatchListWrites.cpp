#include "MatchList.h"

#include "PlayerList.h"

#include "core/SystemUi.h"
#include "teamdata/Backups.h"
#include "teamdata/CheckError.h"
#include "teamdata/DayNumber.h"
#include "teamdata/Globals.h"
#include "teamdata/Rescue.h"
#include "teamdata/TeamFile.h"

#include <QDir>

#include <cstring>

// The roster commands that write to the team file, each after today's backup copy. A write
// the file refuses is reported and leaves the roster it was for as the file has it.

namespace tvm {

void MatchList::backupBeforeWrite()
{
    if (!g.ORVANDE.isOpen())
        return;
    const Backups::Result copy = g.backups.beforeWrite(g.ORVANDE.name());
    if (copy.ok || (m_backupWarnedOn == QDate::currentDate() && m_backupWarnedFile == g.ORVANDE.name()))
        return;
    // Told once a day for each team file; the change itself goes ahead, a missing copy must
    // not stop it.
    m_backupWarnedOn = QDate::currentDate();
    m_backupWarnedFile = g.ORVANDE.name();
    g.ui.message(QStringLiteral("Today's backup copy of ") + g.ORVANDE.name()
                     + QStringLiteral(" could not be made: ") + copy.error
                     + QStringLiteral(". Your changes are saved in the team file all the same."),
                 QStringLiteral("Backup Not Made"), SystemUi::Icon::Exclamation, SystemUi::Ok, SystemUi::Ok);
}

void MatchList::reportWriteFailure(const QString &caption)
{
    if (g.error.cause != ErrorCause::MovedWhileOpen) {
        CHECKERROR(g, caption);
        return;
    }
    // The program still holds the file it opened, moved or deleted as it may be: Save Team
    // File As copies it from there, whole, to the name the coach gives and goes on with that.
    m_movedToldFor = g.ORVANDE.name();
    const QString file = QDir::toNativeSeparators(g.ORVANDE.name());
    g.ui.message(
        QStringLiteral("This change could not be saved: the team file\n\n%1\n\nwas moved, renamed or deleted "
                       "while it was open (or another file took its name).\n\nNothing is lost: Tavimar still "
                       "holds the file it opened, with every roster in the list. File > Save Team File As "
                       "writes them all to a new team file and goes on with that one; make this change again "
                       "there. If you moved the file yourself, moving it back to where it was lets you save "
                       "again.")
            .arg(file),
        caption, SystemUi::Icon::Exclamation, SystemUi::Ok, SystemUi::Ok);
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
        reportWriteFailure(QStringLiteral("Can't Add Saved Record"));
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
    // The file's current record, the placeholder, is the roster the form fills in.
    CURRENTPOINTER = g.ORVANDE.position();
    return true;
}

bool MatchList::DELETEPENDINGADD()
{
    Guard guard(*this);
    if (g.PENDINGADD == 0)
        return true;
    const std::int64_t placeholder = g.PENDINGADD;
    g.PENDINGADD = 0;
    // The blank row goes whatever the file says: it stands for no roster. A placeholder the
    // file keeps is a deleted record, and the next purge removes it.
    removeEntries(placeholder);
    if (!isAll())
        BUILDTABQUEUE();
    // A file found damaged is written to no more for a record that counts for nothing.
    if (m_structure == Structure::Damaged)
        return true;
    backupBeforeWrite();
    Transaction txn(g.ORVANDE);
    FileResult done = txn.begun();
    if (done)
        done = g.ORVANDE.remove(placeholder);
    if (done || done.endOfFile())
        done = txn.commit();
    if (done)
        return true;
    txn.abandon();
    // A placeholder left in a file the coach was just told is no longer under its name is
    // a deleted record there, and worth no second box.
    if (g.error.cause == ErrorCause::MovedWhileOpen && m_movedToldFor == g.ORVANDE.name())
        return false;
    reportWriteFailure(QStringLiteral("Can't Delete Match"));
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
        g.GLF = edited;  // kept for another try
        reportWriteFailure(QStringLiteral("Can't Add Saved Record"));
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
        if (!sameText(m_view.tabText(CURRENTTAB - kTabControlOffset), CURRENTTEXT)) {
            ++CURRENTTAB;
            m_view.selectTab(CURRENTTAB - kTabControlOffset);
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
        || failure.code == Error::FileNotOpen || !g.ORVANDE.isOpen())
        return false;
    // A write that failed for another reason (an I/O error) may have met damage that SQLite
    // names as such only when it looks at the whole file.
    const FileResult checked = g.ORVANDE.checkStructure();
    g.error = failure;
    if (checked.code() != Error::DamagedRecord)
        return false;
    m_structure = Structure::Damaged;
    return true;
}

bool MatchList::saveInRescuedFile(const TeamRecord &edited, const TeamRecord *replaced)
{
    Guard guard(*this);
    const QString file = g.ORVANDE.name();
    const QString caption = QStringLiteral("Damaged Team File");
    const auto keepEdited = [&] {
        g.GLF = edited;
        return false;
    };
    // canRescue() needs the table to be found at all; without it there is nothing to offer.
    if (!canRescue(file)) {
        g.ui.message(
            file
                + QStringLiteral(" is damaged, so this roster could not be saved in it, and its rosters "
                                 "cannot be rescued. The file is left as it is."),
            caption, SystemUi::Icon::Exclamation, SystemUi::Ok, SystemUi::Ok);
        return keepEdited();
    }
    if (g.ui.message(
            file
                + QStringLiteral(" is damaged, so this roster could not be saved in it. The file is "
                                 "left as it is.\n\nRescue the rosters into a new team file and save "
                                 "this roster there?"),
            caption, SystemUi::Icon::Question, SystemUi::Yes | SystemUi::No, SystemUi::No)
        != SystemUi::Yes)
        return keepEdited();
    const QString rescued = rescueInto(file, caption);
    if (rescued.isEmpty())
        return keepEdited();

    // The placeholder of a new or copied roster stays in the damaged file, a deleted record
    // there; the rescued file is loaded without it.
    g.PENDINGADD = 0;
    g.RSKFILE = rescued;
    OPENORVANDE();
    if (!g.ORVANDE.isOpen())
        return keepEdited();  // told why by the load

    // The version the edit replaces is found by its content: the rescue gives every record
    // a new position.
    std::int64_t old = 0;
    if (replaced != nullptr) {
        for (const ListEntry &e : ALLQUEUE) {
            if (compareText(e.COURSEKEY, replaced->COURSEKEY) != 0 || !g.ORVANDE.get(e.POINTER))
                continue;
            if (std::memcmp(g.GLF.bytes(), replaced->bytes(), sizeof(TeamRecord)) == 0) {
                old = e.POINTER;
                break;
            }
        }
        g.error.clear();
    }
    if (old != 0) {
        highlight(old);  // the old version is the current roster, the one the save replaces
        g.GLF = edited;
    } else {
        // No version of it to replace (a new or copied roster, or one the rescue could not
        // read): it goes in as a new roster, through a placeholder of its own.
        g.GLF = edited;
        if (!ADDRECORD())
            return keepEdited();
        const TeamRecord placeholder = g.GLF;
        g.GLF = edited;
        g.GLF.CREATEDDATE = placeholder.CREATEDDATE;
        g.GLF.CREATEDTIME = placeholder.CREATEDTIME;
    }
    const std::int64_t pending = g.PENDINGADD;
    g.PENDINGADD = 0;
    if (SAVERECORD()) {
        // The load of the rescued file listed its own names; the form had merged this
        // roster's into the lists it replaced.
        mergePlayerNames(g, edited);
        mergeOpponent(g, edited);
        return true;
    }
    g.PENDINGADD = pending;  // Cancel in the form removes it
    return false;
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
        reportWriteFailure(QStringLiteral("Can't Delete Match"));
        return false;
    }
    DELETEQUEUE();
    return true;
}

}  // namespace tvm
