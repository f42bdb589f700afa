// The fault-injecting VFS the team-file tests stand on: it must count what SQLite does, fail
// exactly the call asked for, and leave after a simulated power cut what a disk would.
#include "support/FaultVfs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <optional>

using tvm_test::FaultVfs;
using Call = FaultVfs::Call;
using Fault = FaultVfs::Fault;

Q_DECLARE_METATYPE(FaultVfs::Fault)

namespace {

// A raw connection through the default VFS, set up as the program sets up a team file.
class Db
{
public:
    explicit Db(const QString &path)
    {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE;
        m_rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
        if (m_rc == SQLITE_OK)
            m_rc = exec("PRAGMA journal_mode = DELETE; PRAGMA synchronous = EXTRA");
    }
    ~Db() { close(); }
    Db(const Db &) = delete;
    Db &operator=(const Db &) = delete;

    bool isOpen() const { return m_rc == SQLITE_OK; }
    sqlite3 *handle() const { return m_db; }
    int exec(const char *sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }
    int close()
    {
        const int rc = sqlite3_close(m_db);
        m_db = nullptr;
        return rc;
    }

    // The first column of the first row as text, or the error that kept it away.
    QString text(const char *sql)
    {
        sqlite3_stmt *stmt = nullptr;
        int rc = sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr);
        QString result;
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW)
                result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        }
        sqlite3_finalize(stmt);
        return rc == SQLITE_ROW ? result : QStringLiteral("error %1").arg(rc);
    }
    QString integrity() { return text("PRAGMA integrity_check"); }
    // Enough of the table's content that a half-applied transaction cannot match.
    QString state()
    {
        return text("SELECT count(*) || ' ' || total(n) || ' ' || total(length(s)) || ' '"
                    " || total(s LIKE 'two%') FROM t");
    }
    int rows(const char *like)
    {
        const QByteArray sql = "SELECT count(*) FROM t WHERE s LIKE '" + QByteArray(like) + "'";
        return text(sql.constData()).toInt();
    }

private:
    sqlite3 *m_db = nullptr;
    int m_rc = SQLITE_ERROR;
};

const char *const insertLost = "INSERT INTO t(s) VALUES('lost')";

}  // namespace

class TestFaultVfs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void standsInAsDefaultWhileAlive();
    void countsWatchedCallsReproducibly();
    void writeFaultLeavesFileIntact_data();
    void writeFaultLeavesFileIntact();
    void everyCallSurvivesItsFaults();
    void busyReaderHoldsTheCommit();
    void crashLosesOnlyTheUnfinishedTransaction_data();
    void crashLosesOnlyTheUnfinishedTransaction();
    void crashAtAnySyncKeepsWholeTransactions();

private:
    QString freshFile(const QString &name);
    QList<Call> traceOf(const char *sql);

    QTemporaryDir m_templateDir;
    QString m_template;
    std::optional<QTemporaryDir> m_dir;
    std::optional<FaultVfs> m_vfs;
};

void TestFaultVfs::initTestCase()
{
    QVERIFY(m_templateDir.isValid());
    m_template = m_templateDir.filePath(QStringLiteral("template.db"));
    Db db(m_template);
    QVERIFY(db.isOpen());
    // A few pages of table and index, so a commit touches more than one.
    QCOMPARE(db.exec("CREATE TABLE t(n INTEGER PRIMARY KEY, s TEXT NOT NULL); CREATE INDEX t_s ON t(s);"
                     "INSERT INTO t(s) VALUES('kept');"
                     "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 100)"
                     " INSERT INTO t(s) SELECT 'filler ' || i || ' ' || hex(zeroblob(40)) FROM k"),
             SQLITE_OK);
}

void TestFaultVfs::init()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    m_vfs.emplace();
    m_vfs->watch(m_dir->path());
}

void TestFaultVfs::cleanup()
{
    m_vfs.reset();
    m_dir.reset();
}

// A copy of the template team file in the watched folder.
QString TestFaultVfs::freshFile(const QString &name)
{
    const QString path = m_dir->filePath(name);
    QFile::remove(path);
    return QFile::copy(m_template, path) ? path : QString();
}

// The counted calls of one statement on a freshly opened copy of the template.
QList<Call> TestFaultVfs::traceOf(const char *sql)
{
    Db db(freshFile(QStringLiteral("dry.db")));
    m_vfs->reset();
    const int rc = db.exec(sql);
    return rc == SQLITE_OK ? m_vfs->trace() : QList<Call>();
}

void TestFaultVfs::standsInAsDefaultWhileAlive()
{
    m_vfs.reset();
    sqlite3_vfs *const original = sqlite3_vfs_find(nullptr);
    const QString path = freshFile(QStringLiteral("default.db"));
    {
        FaultVfs vfs;
        QVERIFY(sqlite3_vfs_find(nullptr) != original);
        vfs.watch(m_dir->path());
        Db db(path);
        QCOMPARE(db.rows("kept"), 1);
        QVERIFY(vfs.count(Call::Read) > 0);
    }
    QCOMPARE(sqlite3_vfs_find(nullptr), original);
}

void TestFaultVfs::countsWatchedCallsReproducibly()
{
    // Creates a file, fills it in two transactions, reopens and reads it back.
    auto run = [this](const QString &folder) {
        QVERIFY(QDir(m_dir->path()).mkpath(folder));
        const QString path = m_dir->filePath(folder + QStringLiteral("/team.db"));
        {
            Db db(path);
            QCOMPARE(db.exec("CREATE TABLE t(n INTEGER PRIMARY KEY, s TEXT)"), SQLITE_OK);
            QCOMPARE(db.exec("BEGIN; INSERT INTO t(s) VALUES('a'), ('b'); COMMIT"), SQLITE_OK);
            QCOMPARE(db.exec("DELETE FROM t WHERE s = 'a'"), SQLITE_OK);
        }
        Db db(path);
        QCOMPARE(db.rows("b"), 1);
    };

    m_vfs->watch(m_dir->filePath(QStringLiteral("a")));
    m_vfs->reset();
    run(QStringLiteral("a"));
    const int total = m_vfs->count();
    const QList<Call> trace = m_vfs->trace();
    QCOMPARE(trace.size(), total);
    int sum = 0;
    for (Call kind : {Call::Write, Call::Sync, Call::Truncate, Call::Read, Call::Lock,
                      Call::CheckReservedLock, Call::Delete, Call::Access}) {
        QCOMPARE(m_vfs->count(kind), int(trace.count(kind)));
        sum += m_vfs->count(kind);
    }
    QCOMPARE(sum, total);
    for (Call kind : {Call::Write, Call::Sync, Call::Read, Call::Lock, Call::Delete, Call::Access})
        QVERIFY2(m_vfs->count(kind) > 0, qPrintable(QStringLiteral("kind %1 never counted").arg(int(kind))));
    QCOMPARE(m_vfs->syncCount(), m_vfs->count(Call::Sync));

    // A folder beside the watched one is not counted, even where its name starts alike.
    m_vfs->reset();
    run(QStringLiteral("ab"));
    QCOMPARE(m_vfs->count(), 0);

    // The same statements on another fresh file: the same calls, in the same order.
    m_vfs->watch(m_dir->filePath(QStringLiteral("c")));
    m_vfs->reset();
    run(QStringLiteral("c"));
    QCOMPARE(m_vfs->trace(), trace);

    // Watching nothing in particular counts everything.
    m_vfs->watch(QString());
    m_vfs->reset();
    run(QStringLiteral("d"));
    QCOMPARE(m_vfs->count(), total);
}

void TestFaultVfs::writeFaultLeavesFileIntact_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("persistent");
    QTest::addColumn<int>("expected");
    QTest::newRow("I/O error") << Fault::IoError << false << SQLITE_IOERR_WRITE;
    QTest::newRow("disk full") << Fault::DiskFull << false << SQLITE_FULL;
    QTest::newRow("disk stays full") << Fault::DiskFull << true << SQLITE_FULL;
}

void TestFaultVfs::writeFaultLeavesFileIntact()
{
    QFETCH(Fault, fault);
    QFETCH(bool, persistent);
    QFETCH(int, expected);

    const QList<Call> trace = traceOf(insertLost);
    QVERIFY(trace.count(Call::Write) >= 2);  // journal and database at the least
    // Every write of the statement, journal and database alike.
    for (int n = 1; n <= trace.size(); ++n) {
        if (trace[n - 1] != Call::Write)
            continue;
        const QString at = QStringLiteral("at call %1").arg(n);
        const QString path = freshFile(QStringLiteral("w%1.db").arg(n));
        {
            Db db(path);
            m_vfs->reset();
            m_vfs->failAt(n, fault, persistent);
            QVERIFY2(db.exec(insertLost) == expected, qPrintable(at));
            QVERIFY2(m_vfs->faultFired() && m_vfs->firedCall() == Call::Write, qPrintable(at));
            // A full disk stays full for the next attempt; a one-off error is gone with it.
            const int retried = db.exec("INSERT INTO t(s) VALUES('retry')");
            QVERIFY2(retried == (persistent ? expected : SQLITE_OK),
                     qPrintable(at + QStringLiteral(": retry gave %1").arg(retried)));
            QCOMPARE(db.close(), SQLITE_OK);
        }
        m_vfs->reset();
        Db db(path);
        QCOMPARE(db.integrity(), QStringLiteral("ok"));
        QVERIFY2(db.rows("lost") == 0, qPrintable(at));
        QVERIFY2(db.rows("retry") == (persistent ? 0 : 1), qPrintable(at));
        QCOMPARE(db.rows("kept"), 1);
    }
}

void TestFaultVfs::everyCallSurvivesItsFaults()
{
    const QList<Call> trace = traceOf(insertLost);
    QVERIFY(!trace.isEmpty());
    for (int n = 1; n <= trace.size(); ++n) {
        for (Fault fault : FaultVfs::faultsFor(trace[n - 1])) {
            const QString at =
                QStringLiteral("call %1 (kind %2), fault %3").arg(n).arg(int(trace[n - 1])).arg(int(fault));
            const QString path = freshFile(QStringLiteral("f%1-%2.db").arg(n).arg(int(fault)));
            int rc = SQLITE_OK;
            {
                Db db(path);
                m_vfs->reset();
                m_vfs->failAt(n, fault);
                rc = db.exec(insertLost);
                // Same statements, same calls: the fault lands on the kind the dry run saw there.
                QVERIFY2(m_vfs->faultFired() && m_vfs->firedCall() == trace[n - 1], qPrintable(at));
                QCOMPARE(db.close(), SQLITE_OK);
            }
            m_vfs->reset();
            Db db(path);
            QVERIFY2(db.integrity() == QStringLiteral("ok"), qPrintable(at));
            QCOMPARE(db.rows("kept"), 1);
            const int lost = db.rows("lost");
            QVERIFY2(rc == SQLITE_OK ? lost == 1 : lost <= 1, qPrintable(at));
        }
    }
}

void TestFaultVfs::busyReaderHoldsTheCommit()
{
    const QString path = freshFile(QStringLiteral("busy.db"));
    {
        Db db(path);
        QCOMPARE(db.exec("BEGIN; INSERT INTO t(s) VALUES('held')"), SQLITE_OK);
        m_vfs->setBusyExclusive(true);
        QCOMPARE(db.exec("COMMIT"), SQLITE_BUSY);
        // SQLite keeps the transaction for a retry rather than rolling it back.
        QCOMPARE(sqlite3_get_autocommit(db.handle()), 0);
        QCOMPARE(db.rows("held"), 1);
        m_vfs->setBusyExclusive(false);
        QCOMPARE(db.exec("COMMIT"), SQLITE_OK);
        QCOMPARE(sqlite3_get_autocommit(db.handle()), 1);
    }
    Db db(path);
    QCOMPARE(db.rows("held"), 1);
    QCOMPARE(db.integrity(), QStringLiteral("ok"));
}

void TestFaultVfs::crashLosesOnlyTheUnfinishedTransaction_data()
{
    QTest::addColumn<bool>("atLastSync");
    QTest::addColumn<bool>("hotJournal");
    // First sync: the journal never reached the disk, so neither did anything else.
    QTest::newRow("journal sync") << false << false;
    // Last sync: the journal is synced and the database half written; the journal rolls it back.
    QTest::newRow("database sync") << true << true;
}

void TestFaultVfs::crashLosesOnlyTheUnfinishedTransaction()
{
    QFETCH(bool, atLastSync);
    QFETCH(bool, hotJournal);
    const char *const transactionA = "BEGIN; INSERT INTO t(s) VALUES('a1'), ('a2'); COMMIT";
    // B changes old pages as well as adding new ones.
    const char *const transactionB = "BEGIN; INSERT INTO t(s) SELECT 'b ' || s FROM t;"
                                     " UPDATE t SET s = 'changed' WHERE s = 'kept'";

    int commitSyncs = 0;
    {
        Db dry(freshFile(QStringLiteral("dry.db")));
        QCOMPARE(dry.exec(transactionA), SQLITE_OK);
        QCOMPARE(dry.exec(transactionB), SQLITE_OK);
        m_vfs->reset();
        QCOMPARE(dry.exec("COMMIT"), SQLITE_OK);
        commitSyncs = m_vfs->syncCount();
    }
    QVERIFY(commitSyncs >= 2);  // journal, then database

    const QString path = freshFile(QStringLiteral("crash.db"));
    const QString journal = path + QStringLiteral("-journal");
    {
        Db db(path);
        Db other(path);  // a second reader, as another window of the program would be
        QCOMPARE(db.exec(transactionA), SQLITE_OK);
        QCOMPARE(other.rows("a_"), 2);
        QCOMPARE(db.exec(transactionB), SQLITE_OK);
        m_vfs->reset();
        m_vfs->crashAtSync(atLastSync ? commitSyncs : 1);
        QVERIFY(db.exec("COMMIT") != SQLITE_OK);
        QVERIFY(m_vfs->crashed());
        // The machine is dead: the other connection must neither read nor roll the hot
        // journal back on a disk that no longer runs.
        QCOMPARE(other.text("SELECT count(*) FROM t"), QStringLiteral("error %1").arg(SQLITE_IOERR));
        // What was written but not synced is on the real disk until the restore takes it away.
        QVERIFY(QFile(journal).size() > 0);
        QCOMPARE(other.close(), SQLITE_OK);
        QCOMPARE(db.close(), SQLITE_OK);
    }
    QVERIFY(m_vfs->restoreAfterCrash());
    QVERIFY(!m_vfs->crashed());
    QCOMPARE(QFile::exists(journal), hotJournal);

    m_vfs.reset();  // what survived is on disk, whoever reads it
    Db db(path);
    QCOMPARE(db.integrity(), QStringLiteral("ok"));
    QCOMPARE(db.rows("a_"), 2);
    QCOMPARE(db.rows("b %"), 0);
    QCOMPARE(db.rows("kept"), 1);
    QCOMPARE(db.rows("changed"), 0);
    QVERIFY(!QFile::exists(journal));
}

void TestFaultVfs::crashAtAnySyncKeepsWholeTransactions()
{
    const char *const transaction1 =
        "BEGIN;"
        " WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 200)"
        " INSERT INTO t(s) SELECT 'one ' || i || ' ' || hex(zeroblob(40)) FROM k;"
        " COMMIT";
    const char *const transaction2 = "BEGIN; UPDATE t SET s = 'two ' || s WHERE n % 3 = 0;"
                                     " DELETE FROM t WHERE n % 5 = 0; COMMIT";

    QString before, afterFirst, afterSecond;
    int syncsFirst = 0, syncsBoth = 0;
    {
        Db dry(freshFile(QStringLiteral("dry.db")));
        before = dry.state();
        m_vfs->reset();
        QCOMPARE(dry.exec(transaction1), SQLITE_OK);
        syncsFirst = m_vfs->syncCount();
        afterFirst = dry.state();
        QCOMPARE(dry.exec(transaction2), SQLITE_OK);
        syncsBoth = m_vfs->syncCount();
        afterSecond = dry.state();
    }
    QVERIFY(syncsFirst > 0 && syncsBoth > syncsFirst);
    QVERIFY(before != afterFirst && afterFirst != afterSecond);

    // One past the last sync is the run the crash never reaches.
    for (int n = 1; n <= syncsBoth + 1; ++n) {
        const QString at = QStringLiteral("crash at sync %1").arg(n);
        const QString path = freshFile(QStringLiteral("crash%1.db").arg(n));
        {
            Db db(path);
            m_vfs->reset();
            m_vfs->crashAtSync(n);
            db.exec(transaction1);  // fails from the crash on; the outcome is read back below
            db.exec(transaction2);
            QVERIFY2(m_vfs->crashed() == (n <= syncsBoth), qPrintable(at));
            QCOMPARE(db.close(), SQLITE_OK);
        }
        QVERIFY2(m_vfs->restoreAfterCrash(), qPrintable(at));
        Db db(path);
        QVERIFY2(db.integrity() == QStringLiteral("ok"), qPrintable(at));
        const QString expected = n <= syncsFirst ? before : n <= syncsBoth ? afterFirst : afterSecond;
        const QString state = db.state();
        QVERIFY2(state == expected,
                 qPrintable(at + QStringLiteral(": ") + state + QStringLiteral(" != ") + expected));
    }
}

QTEST_GUILESS_MAIN(TestFaultVfs)
#include "tst_faultvfs.moc"
