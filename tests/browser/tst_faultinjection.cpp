// Every write path of the program under injected disk faults and simulated power cuts.
//
// For each path, a run without faults first says what "done" looks like and how many disk
// calls the path makes. Then, for every N from 1 to that count and every fault that fits
// the N-th call, the path runs again with that call failing, and the outcome must be one
// of two: done (nothing reported, file and lists as in the clean run), or reported with a
// message, the file's records byte for byte and the lists as before. Either way the
// connection is out of any transaction, the file passes SQLite's integrity check, and the
// next command works. In crash mode the machine "dies" at every sync the path makes, the
// writes not yet synced are lost, and the file that survives must hold what was there
// before the path, whole.
#include "support/FaultVfs.h"
#include "support_browser.h"

#include "core/KeyedFile.h"
#include "teamdata/TeamFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <functional>

using namespace tvm;
using namespace tvm_test;

namespace {

// The records of a team file, read with SQLite through a plain connection of its own. It
// opens for writing, as the program's next open would, so that a journal left behind by a
// failed transaction is played back first.
struct Rows
{
    std::vector<std::pair<qint64, QByteArray>> rows;
    bool readable = true;
    QString integrity;
    bool operator==(const Rows &o) const { return rows == o.rows; }
};

Rows readRows(const QString &path)
{
    Rows out;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        out.readable = false;
        return out;
    }
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK
        && sqlite3_step(s) == SQLITE_ROW)
        out.integrity = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT POSITION, RECORD FROM ORVANDE ORDER BY POSITION", -1, &s, nullptr)
        != SQLITE_OK)
        out.readable = false;
    while (s && sqlite3_step(s) == SQLITE_ROW)
        out.rows.emplace_back(
            sqlite3_column_int64(s, 0),
            QByteArray(static_cast<const char *>(sqlite3_column_blob(s, 1)), sqlite3_column_bytes(s, 1)));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

// A roster's content as the coach sees it: the record without its stamps, which differ
// from run to run.
QByteArray content(const QByteArray &record)
{
    RosterRecord r;
    std::memcpy(&r, record.constData(), sizeof r);
    r.createdDate.set(0);
    r.createdTime.set(0);
    r.changedDate.set(0);
    r.changedTime.set(0);
    return QByteArray(reinterpret_cast<const char *>(&r), sizeof r);
}

// Two files hold the same records at the same positions, stamps aside (the clean run is
// made at another moment).
bool sameRecords(const Rows &a, const Rows &b)
{
    if (a.rows.size() != b.rows.size())
        return false;
    for (std::size_t i = 0; i < a.rows.size(); ++i) {
        if (a.rows[i].first != b.rows[i].first || a.rows[i].second.size() != b.rows[i].second.size())
            return false;
        if (a.rows[i].second.size() == static_cast<int>(sizeof(RosterRecord))
                ? content(a.rows[i].second) != content(b.rows[i].second)
                : a.rows[i].second != b.rows[i].second)
            return false;
    }
    return true;
}

// The live rosters' contents, sorted (header left out).
QList<QByteArray> live(const Rows &r)
{
    QList<QByteArray> out;
    for (std::size_t i = 1; i < r.rows.size(); ++i) {
        const QByteArray &rec = r.rows[i].second;
        if (rec.size() == static_cast<int>(sizeof(RosterRecord)) && rec.at(0) == 0)
            out << content(rec);
    }
    std::sort(out.begin(), out.end());
    return out;
}

QString entryText(const ListEntry &e, bool withPosition)
{
    QString t = e.rosterName.get() + QLatin1Char('|') + e.matchScore.get() + QLatin1Char('|') + e.date.get()
                + QLatin1Char('|') + e.winLoss.get() + QLatin1Char('|') + e.opponent.get();
    if (withPosition)
        t += QLatin1Char('@') + QString::number(e.recordPosition);
    return t;
}

// What the window shows: the tables, the name tabs and the placeholder.
struct Lists
{
    QStringList all, tab, tabs;
    qint64 pending = 0;
    bool operator==(const Lists &o) const
    {
        return all == o.all && tab == o.tab && tabs == o.tabs && pending == o.pending;
    }
};

Lists lists(const Fixture &f, bool withPositions)
{
    Lists l;
    for (const auto &e : f.list.allEntries())
        l.all << entryText(e, withPositions);
    for (const auto &e : f.list.tabEntries())
        l.tab << entryText(e, withPositions);
    l.tabs = f.view.tabs;
    l.pending = f.list.pendingAdd();
    return l;
}

// Every listed position names a live record of the file with that roster's texts.
QString listsMatchFile(const Fixture &f, const Rows &rows)
{
    for (const auto &e : f.list.allEntries()) {
        const auto it = std::find_if(rows.rows.begin(), rows.rows.end(),
                                     [&](const auto &r) { return r.first == e.recordPosition; });
        if (it == rows.rows.end() || it->second.size() != static_cast<int>(sizeof(RosterRecord)))
            return QStringLiteral("listed position %1 is not in the file").arg(e.recordPosition);
        RosterRecord r;
        std::memcpy(&r, it->second.constData(), sizeof r);
        if (r.deleted != 0 || r.rosterName.get() != e.rosterName.get()
            || r.matchScore.get() != e.matchScore.get())
            return QStringLiteral("listed position %1 is not that roster").arg(e.recordPosition);
    }
    return {};
}

// One run of a path on a fresh copy of the team file.
struct Run
{
    QTemporaryDir dir;
    QString file;    // the team file in use
    QString other;   // a second team file for New Team File
    QString target;  // a name for Save As
    std::unique_ptr<Fixture> f;
    Rows before;
    Rows otherBefore;
    Lists listsBefore;
    int messagesBefore = 0;
};

using Step = std::function<void(Run &)>;

struct Path
{
    const char *name;
    bool loadFirst;  // the path starts with the team file loaded
    Step run;
    int selectFirst = 0;       // the row selected before the path, 0 = none
    bool deleteFirst = false;  // that row's roster deleted before the path
};

std::vector<RosterContents> template8()
{
    std::vector<RosterContents> r;
    r.push_back({QStringLiteral("Varsity"), QStringLiteral("Owls"), QStringLiteral("80001"),
                 QStringLiteral("3-1"), QStringLiteral("Win"), 0, strs({"Ann", "Bea"})});
    r.push_back({QStringLiteral("JV"), QStringLiteral("Hawks"), QStringLiteral("80002"),
                 QStringLiteral("1-3"), QStringLiteral("Loss"), 0, strs({"Cy"})});
    r.push_back({QStringLiteral("Varsity"), QStringLiteral("Foxes"), QStringLiteral("80003"),
                 QStringLiteral("3-0"), QStringLiteral("Win"), 0, strs({"Dee", "Ann"})});
    r.push_back({QStringLiteral("Old"),
                 QStringLiteral("Gone"),
                 QStringLiteral("80004"),
                 QStringLiteral("0-3"),
                 QStringLiteral("Loss"),
                 1,
                 {}});
    r.push_back({QStringLiteral("Beach"),
                 QStringLiteral("Sand"),
                 QString(),
                 QStringLiteral("2-1"),
                 QString(),
                 0,
                 {}});
    r.push_back({QStringLiteral("Old"),
                 QStringLiteral("Gone"),
                 QStringLiteral("80005"),
                 QStringLiteral("1-3"),
                 QStringLiteral("Loss"),
                 1,
                 {}});
    return r;
}

void selectRow(Fixture &f, int row)
{
    f.view.row = row;
    f.list.selectionChanged();
}

const std::vector<Path> &paths()
{
    static const std::vector<Path> all = {
        {"load and purge", false, [](Run &r) { r.f->load(r.file); }},
        {"order change and purge", true, [](Run &r) { r.f->list.orderChange(ListOrder::Opponent); }, 2, true},
        {"placeholder add and removal", true,
         [](Run &r) {
             r.f->g.record.clear();
             if (r.f->list.addPlaceholder())
                 (void)r.f->list.deletePlaceholder();
         }},
        {"new roster saved", true,
         [](Run &r) {
             Fixture &f = *r.f;
             f.g.record.clear();
             if (!f.list.addPlaceholder())
                 return;
             f.g.record.rosterName.set(QStringLiteral("Middle School"));
             f.g.record.matchScore.set(QStringLiteral("3-2"));
             f.g.record.cell(2, 1).set(QStringLiteral("Eve"));
             if (!f.list.saveEdited())
                 (void)f.list.deletePlaceholder();  // as the roster form's Cancel then does
         }},
        {"roster edited and saved", true,
         [](Run &r) {
             Fixture &f = *r.f;
             f.g.record.matchScore.set(QStringLiteral("3-2"));
             f.g.record.opponent.set(QStringLiteral("Eagles"));
             (void)f.list.saveEdited();
         },
         2},
        {"roster copied and saved", true,
         [](Run &r) {
             Fixture &f = *r.f;
             if (!f.list.addPlaceholder())
                 return;
             if (!f.list.saveEdited())
                 (void)f.list.deletePlaceholder();
         },
         1},
        {"roster deleted", true, [](Run &r) { (void)r.f->list.markCurrentDeleted(); }, 3},
        {"player renamed", true,
         [](Run &r) {
             // Two rosters name Ann: a failure at the second takes the first back as well.
             PlayerNames &players = r.f->g.playerNames;
             const qsizetype listed = players.size();
             if (r.f->list.renamePlayer(QStringLiteral("Ann"), QStringLiteral("Cy"))) {
                 QVERIFY(players.find("Ann") < 0 && players.find("Cy") >= 0);
                 QCOMPARE(players.size(), listed - 1);
             } else {
                 QVERIFY(players.find("Ann") >= 0);
                 QCOMPARE(players.size(), listed);
             }
         },
         2},
        {"new team file over another", true,
         [](Run &r) {
             r.f->ui.fileAnswers.push_back(r.other);
             r.f->ui.answers.push_back(SystemUi::Yes);  // replace it: it goes to the backups
             fileNew(*r.f);
         }},
        {"save team file as", true,
         [](Run &r) {
             r.f->ui.fileAnswers.push_back(r.target);
             fileSaveAs(*r.f);
         }},
        {"key rebuild", false,
         [](Run &r) {
             ErrorState error;
             RosterRecord buffer{};
             TeamFile file(error, buffer);
             file.setName(r.file);
             if (!file.buildKeys())
                 r.f->ui.messages.push_back(
                     {QStringLiteral("rebuild failed"), QString(), SystemUi::Icon::Exclamation, 0, 0, 0});
         }},
    };
    return all;
}

// TVM_TEST_SHARD=k/n (one of n CTest entries, which run side by side): this process runs the
// paths whose index is k modulo n, and shard 0 the single tests. Without it, everything.
bool inShard(std::size_t index)
{
    const QStringList parts = qEnvironmentVariable("TVM_TEST_SHARD").split(QLatin1Char('/'));
    bool kOk = false;
    bool nOk = false;
    const auto k = parts.size() == 2 ? parts[0].toULongLong(&kOk) : 0;
    const auto n = parts.size() == 2 ? parts[1].toULongLong(&nOk) : 0;
    if (!kOk || !nOk || n == 0 || k >= n)
        return true;
    return index % n == k;
}

bool isKeyRebuild(const Path &p) { return std::strcmp(p.name, "key rebuild") == 0; }

// A fresh copy of the team file (and for the key rebuild one without its date key).
void prepare(Run &run, const Path &path)
{
    QVERIFY(run.dir.isValid());
    run.file = run.dir.filePath(QStringLiteral("team1.tvm"));
    run.other = run.dir.filePath(QStringLiteral("other.tvm"));
    run.target = run.dir.filePath(QStringLiteral("copy.tvm"));
    QVERIFY(writeTeamFile(run.file, template8()));
    QVERIFY(writeTeamFile(run.other, {{QStringLiteral("Other"),
                                       QStringLiteral("X"),
                                       QStringLiteral("80009"),
                                       QStringLiteral("1-0"),
                                       {}}}));
    if (isKeyRebuild(path))
        QVERIFY(execSql(run.file, "DROP INDEX \"DATEKEYKEY\""));
    run.f = std::make_unique<Fixture>();
    // Each run keeps its daily copies beside its files, so every run makes today's copy
    // before its first write, under the same faults.
    run.f->list.backups() = Backups(run.dir.filePath(QStringLiteral("backups")));
    if (path.loadFirst)
        run.f->load(run.file);
    if (path.selectFirst > 0)
        selectRow(*run.f, path.selectFirst);
    if (path.deleteFirst)
        QVERIFY(run.f->list.markCurrentDeleted());
    QVERIFY(run.f->ui.messages.empty());
    run.before = readRows(run.file);
    run.otherBefore = readRows(run.other);
    run.listsBefore = lists(*run.f, true);
    run.messagesBefore = static_cast<int>(run.f->ui.messages.size());
}

struct Clean
{
    int calls = 0;
    int syncs = 0;
    QList<FaultVfs::Call> trace;  // the kind of each counted call, in order
    Rows after;
    Rows otherAfter;
    Lists listsAfter;
    QString rskfile;
};

// The checks every faulty run ends with. Empty when the outcome is one of the two allowed.
QString judge(Run &run, const Path &path, const Clean &clean)
{
    Fixture &f = *run.f;
    if (f.g.teamFile.inTransaction())
        return QStringLiteral("left inside a transaction");
    // A roster that could not be fetched for the window is reported too, but it is a read
    // and changes nothing; what counts here is whether a write was reported.
    // So is a damaged file told of by the load that follows a file command.
    bool reported = false;
    bool toldDamaged = false;
    for (std::size_t i = static_cast<std::size_t>(run.messagesBefore); i < f.ui.messages.size(); ++i) {
        const QString &caption = f.ui.messages[i].caption;
        toldDamaged = toldDamaged || caption == QLatin1String("Damaged Team File");
        // A daily copy that could not be made is told of, and the write goes ahead all the same.
        reported = reported
                   || (f.ui.messages[i].icon == SystemUi::Icon::Exclamation
                       && caption != QLatin1String("Can't Select Match")
                       && caption != QLatin1String("Damaged Team File")
                       && caption != QLatin1String("Backup Not Made")
                       && caption != QLatin1String("Team File Not Opened"));
    }
    const Rows now = readRows(run.file);
    if (!now.readable || now.integrity != QLatin1String("ok"))
        return QStringLiteral("team file damaged: ") + now.integrity;
    const QString name = QString::fromLatin1(path.name);

    if (name == QLatin1String("load and purge") || name == QLatin1String("order change and purge")) {
        // The purge is not reported; whatever happened, every live roster stays and the
        // deleted records are either all there or all gone.
        if (live(now) != live(run.before))
            return QStringLiteral("live rosters changed");
        if (!(now == run.before) && !sameRecords(now, clean.after))
            return QStringLiteral("purge half done: %1 records, before %2, clean %3")
                .arg(now.rows.size())
                .arg(run.before.rows.size())
                .arg(clean.after.rows.size());
        if (f.view.postedNewTeamFiles > 0)
            return {};  // the open failed: nothing was read or written
        bool told = false;
        for (std::size_t i = static_cast<std::size_t>(run.messagesBefore); i < f.ui.messages.size(); ++i)
            told = told || f.ui.messages[i].caption == QLatin1String("Damaged Team File");
        if (!told && lists(f, false).all != clean.listsAfter.all)
            return QStringLiteral("a roster is missing from the list and nobody was told");
        return listsMatchFile(f, now);
    }
    // An open that fails after the command's own work is told of by the load (it offers
    // to create a file); the file and what was written are checked all the same.
    const bool openFailed = f.view.postedNewTeamFiles > 0 || toldDamaged;  // the load after a file command
    if (!reported) {
        if (name == QLatin1String("new team file over another")) {
            const Rows o = readRows(run.other);
            if (o.integrity != QLatin1String("ok") || live(o) != live(clean.otherAfter))
                return QStringLiteral("new team file silently not made");
        } else if (name == QLatin1String("save team file as")) {
            const Rows c = readRows(run.target);
            if (c.integrity != QLatin1String("ok") || live(c) != live(run.before))
                return QStringLiteral("copy silently incomplete");
        } else if (live(now) != live(clean.after)) {
            return QStringLiteral("not reported, yet the file is not as a clean run leaves it");
        }
        if (!isKeyRebuild(path) && !openFailed && lists(f, false) != clean.listsAfter)
            return QStringLiteral("not reported, yet the lists are not as a clean run leaves them");
        if (!isKeyRebuild(path) && f.list.files().currentPath() != clean.rskfile)
            return QStringLiteral("not reported, yet another team file is in use");
        return isKeyRebuild(path) || openFailed
                   ? QString()
                   : listsMatchFile(f, f.list.files().currentPath() == run.file
                                           ? now
                                           : readRows(f.list.files().currentPath()));
    }
    // Reported: the team file's records byte for byte as before, so are the lists.
    if (!(now == run.before)) {
        // A placeholder the file kept is a deleted record: it changes no roster and goes
        // at the next purge.
        const bool placeholderKept = live(now) == live(run.before)
                                     && now.rows.size() == run.before.rows.size() + 1
                                     && now.rows.back().second.at(0) == 1;
        if (!placeholderKept)
            return QStringLiteral(
                       "reported (%1), yet the team file changed: %2 records, %3 live, before %4 and %5")
                .arg(f.ui.messages.back().caption)
                .arg(now.rows.size())
                .arg(live(now).size())
                .arg(run.before.rows.size())
                .arg(live(run.before).size());
    }
    if (!(readRows(run.other) == run.otherBefore))
        return QStringLiteral("reported, yet the other team file changed");
    if (isKeyRebuild(path))
        return {};
    // New Team File and Save As load the team file in use again after a failure: the same
    // records at the same positions give the same lists.
    if (!(lists(f, true) == run.listsBefore))
        return QStringLiteral("reported, yet the lists changed");
    if (f.list.files().currentPath() != run.file)
        return QStringLiteral("reported, yet another team file is in use");
    return listsMatchFile(f, now);
}

// After every run the program must take the next command: a roster deleted now is on disk.
QString nextCommandWorks(Run &run, const Path &path)
{
    Fixture &f = *run.f;
    if (isKeyRebuild(path) || !f.g.teamFile.isOpen() || f.list.allEntries().empty())
        return {};
    if (f.list.files().currentPath() != run.file && f.list.files().currentPath() != run.target
        && f.list.files().currentPath() != run.other)
        return QStringLiteral("unknown team file in use");
    selectRow(f, 1);
    const qint64 position = f.list.currentPointer();
    if (!f.list.markCurrentDeleted())
        return QStringLiteral("the next command failed: ") + f.ui.messages.back().text;
    for (const auto &row : readRows(f.list.files().currentPath()).rows)
        if (row.first == position)
            return row.second.at(0) == 1 ? QString() : QStringLiteral("the next delete is not on disk");
    return QStringLiteral("the next delete's roster is gone");
}

}  // namespace

class TestFaultInjection final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void faults_data();
    void faults();
    void crashes_data() { faults_data(); }
    void crashes();
    void busyReaderAtCommit();
    void rolledBackBySqliteRefusesWrites();

private:
    Clean cleanRun(FaultVfs &vfs, const Path &path);
    QStringList m_summary;
};

void TestFaultInjection::faults_data()
{
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < paths().size(); ++i)
        if (inShard(i))
            QTest::newRow(paths()[i].name) << static_cast<int>(i);
}

Clean TestFaultInjection::cleanRun(FaultVfs &vfs, const Path &path)
{
    Clean c;
    Run run;
    prepare(run, path);
    vfs.watch(run.dir.path());
    vfs.reset();
    path.run(run);
    c.calls = vfs.count();
    c.syncs = vfs.count(FaultVfs::Call::Sync);
    c.trace = vfs.trace();
    vfs.reset();
    c.after = readRows(run.file);
    c.otherAfter = readRows(run.other);
    c.listsAfter = lists(*run.f, false);
    c.rskfile = run.f->list.files().currentPath() == run.file    ? QStringLiteral("file")
                : run.f->list.files().currentPath() == run.other ? QStringLiteral("other")
                                                                 : QStringLiteral("target");
    for (std::size_t i = static_cast<std::size_t>(run.messagesBefore); i < run.f->ui.messages.size(); ++i)
        if (run.f->ui.messages[i].icon == SystemUi::Icon::Exclamation)
            qWarning("clean run of %s showed: %s", path.name, qPrintable(run.f->ui.messages[i].text));
    return c;
}

void TestFaultInjection::faults()
{
    QFETCH(int, index);
    const Path &path = paths()[static_cast<std::size_t>(index)];
    FaultVfs vfs;
    vfs.setRealSyncs(false);
    Clean clean = cleanRun(vfs, path);
    QVERIFY(clean.calls > 0);
    QCOMPARE(clean.trace.size(), static_cast<qsizetype>(clean.calls));
    int runs = 0;
    for (int n = 1; n <= clean.calls; ++n) {
        for (FaultVfs::Fault fault :
             {FaultVfs::Fault::IoError, FaultVfs::Fault::DiskFull, FaultVfs::Fault::Busy}) {
            for (bool persistent : {false, true}) {
                // A lock held for good is another program's: its lock waits are a second
                // each, and the busy-reader tests cover it.
                if (persistent && fault == FaultVfs::Fault::Busy)
                    continue;
                // A fault that does not fit the call arrives as an I/O error, which the
                // I/O error run covers: the run up to the call is the clean run's, so the
                // clean run says which faults fit it.
                if (!FaultVfs::faultsFor(clean.trace.at(n - 1)).contains(fault))
                    continue;
                Run run;
                prepare(run, path);
                vfs.watch(run.dir.path());
                vfs.reset();
                vfs.failAt(n, fault, persistent);
                path.run(run);
                const bool fired = vfs.faultFired();
                const FaultVfs::Call call = vfs.firedCall();
                vfs.reset();
                if (!fired)
                    continue;
                // The call that failed is the one the clean run made at that place.
                QCOMPARE(call, clean.trace.at(n - 1));
                ++runs;
                // Clean results name the file in use by role, as the run's folder differs.
                Clean here = clean;
                here.rskfile = clean.rskfile == QLatin1String("file")    ? run.file
                               : clean.rskfile == QLatin1String("other") ? run.other
                                                                         : run.target;
                const QString verdict = judge(run, path, here);
                QVERIFY2(verdict.isEmpty(),
                         qPrintable(QStringLiteral("%1, call %2 (%3) failing with %4%5: %6")
                                        .arg(QString::fromLatin1(path.name))
                                        .arg(n)
                                        .arg(static_cast<int>(call))
                                        .arg(static_cast<int>(fault))
                                        .arg(persistent ? QStringLiteral(" for good") : QString())
                                        .arg(verdict)));
                const QString next = nextCommandWorks(run, path);
                QVERIFY2(next.isEmpty(), qPrintable(QStringLiteral("%1, call %2: %3")
                                                        .arg(QString::fromLatin1(path.name))
                                                        .arg(n)
                                                        .arg(next)));
            }
        }
    }
    qInfo("%s: %d disk calls, %d faulty runs", path.name, clean.calls, runs);
}

void TestFaultInjection::crashes()
{
    QFETCH(int, index);
    const Path &path = paths()[static_cast<std::size_t>(index)];
    FaultVfs vfs;
    vfs.setRealSyncs(false);
    const Clean clean = cleanRun(vfs, path);
    for (int k = 1; k <= clean.syncs; ++k) {
        Run run;
        prepare(run, path);
        vfs.watch(run.dir.path());
        vfs.reset();
        vfs.crashAtSync(k);
        path.run(run);
        QVERIFY(vfs.crashed());
        // The process is gone: nothing of it touches the disk any more.
        run.f->g.teamFile.close();
        QVERIFY(vfs.restoreAfterCrash());
        vfs.reset();
        const Rows now = readRows(run.file);
        QVERIFY2(now.readable && now.integrity == QLatin1String("ok"),
                 qPrintable(QStringLiteral("%1, crash at sync %2: %3")
                                .arg(QString::fromLatin1(path.name))
                                .arg(k)
                                .arg(now.integrity)));
        // No commit of the path was told done before the crash took it, so every roster
        // is there as it was: the live ones, and nothing else changed either (a placeholder
        // written before the crash is a deleted record and changes no roster).
        QVERIFY2(live(now) == live(run.before),
                 qPrintable(QStringLiteral("%1, crash at sync %2: rosters changed")
                                .arg(QString::fromLatin1(path.name))
                                .arg(k)));
        if (!(now == run.before)) {
            QVERIFY2(now.rows.size() == run.before.rows.size() + 1 && now.rows.back().second.at(0) == 1,
                     qPrintable(QStringLiteral("%1, crash at sync %2: records changed")
                                    .arg(QString::fromLatin1(path.name))
                                    .arg(k)));
        }
        const Rows other = readRows(run.other);
        QVERIFY(other.integrity == QLatin1String("ok"));
        QVERIFY(live(other).size() == 1 || live(other) == live(clean.otherAfter));
    }
    qInfo("%s: %d crash points", path.name, clean.syncs);
}

// Another program reading at the moment of a commit: the commit waits, fails, is rolled
// back, and the record current at the begin is current again.
void TestFaultInjection::busyReaderAtCommit()
{
    if (!inShard(0))
        QSKIP("the first shard runs it");
    FaultVfs vfs;
    Run run;
    prepare(run, paths()[0]);
    run.f->load(run.file);
    selectRow(*run.f, 2);
    const qint64 current = run.f->g.teamFile.position();
    const Rows before = readRows(run.file);
    vfs.watch(run.dir.path());
    vfs.setBusyExclusive(true);
    {
        Transaction txn(run.f->g.teamFile);
        QVERIFY(txn.begun());
        QVERIFY(run.f->g.teamFile.add());
        QVERIFY(run.f->g.teamFile.position() != current);
        const FileResult committed = txn.commit();
        QCOMPARE(committed.code(), Error::FileLocked);
        QCOMPARE(run.f->g.error.code, Error::FileLocked);
    }
    vfs.setBusyExclusive(false);
    QVERIFY(!run.f->g.teamFile.inTransaction());
    QCOMPARE(run.f->g.teamFile.position(), current);
    QVERIFY(readRows(run.file) == before);
    // The next transaction is a transaction of its own and lands.
    QVERIFY(run.f->list.markCurrentDeleted());
    QCOMPARE(readRows(run.file).rows.size(), before.rows.size());
    QVERIFY(live(readRows(run.file)).size() == live(before).size() - 1);
}

// When SQLite rolls a transaction back by itself (a full disk), nothing more is written
// until the transaction is ended, and the guard's rollback keeps the error to report.
void TestFaultInjection::rolledBackBySqliteRefusesWrites()
{
    if (!inShard(0))
        QSKIP("the first shard runs it");
    FaultVfs vfs;
    Run run;
    prepare(run, paths()[0]);
    run.f->load(run.file);
    const Rows before = readRows(run.file);
    TeamFile &file = run.f->g.teamFile;
    vfs.watch(run.dir.path());
    {
        Transaction txn(file);
        QVERIFY(txn.begun());
        // Enough records that the page cache spills to the file, where the disk is full.
        vfs.failAt(1, FaultVfs::Fault::DiskFull, true);
        FileResult added;
        for (int i = 0; i < 4000 && added.ok(); ++i)
            added = file.add();
        QVERIFY(!added.ok());
        vfs.reset();
        // Whether or not SQLite kept the transaction, no write may land outside it.
        const FileResult after = file.add();
        if (after.ok())
            QVERIFY(file.inTransaction());
    }
    QCOMPARE(run.f->g.error.code == Error::None, false);  // the guard kept the failure
    QVERIFY(!file.inTransaction());
    QVERIFY(readRows(run.file) == before);
}

QTEST_GUILESS_MAIN(TestFaultInjection)
#include "tst_faultinjection.moc"
