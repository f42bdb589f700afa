// The SQLite access that core gives the folders above it: connections inert from their open,
// failures told with SQLite's code and words, a step budget that stops a statement, and the
// backup copy.
#include "core/SqliteConnection.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using tvm::sqlite::Connection;
using tvm::sqlite::Failure;
using tvm::sqlite::Statement;

namespace {

// A file made with a plain connection, as another program could have left it.
bool makeFile(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    const bool made = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
                      && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return made;
}

QByteArray uri(const QString &path) { return "file:" + QFile::encodeName(path) + "?immutable=1"; }

}  // namespace

class TestSqliteConnection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY(m_dir.isValid()); }

    void schemaDoesNotAct()
    {
        const QString path = m_dir.filePath(QStringLiteral("hostile.tvm"));
        QVERIFY(makeFile(path, "CREATE TABLE t(x); INSERT INTO t VALUES (7);"
                               "CREATE VIEW v AS SELECT x FROM t;"
                               "CREATE TABLE log(n); CREATE TRIGGER tr AFTER INSERT ON t "
                               "BEGIN INSERT INTO log VALUES (1); END;"));
        Connection db;
        Failure failure;
        QVERIFY(db.open(QFile::encodeName(path), Connection::Access::ReadWrite, failure));
        QVERIFY(!db.prepare("SELECT x FROM v"));  // views are off
        QVERIFY(!db.lastFailure().message.isEmpty());
        Statement insert = db.prepare("INSERT INTO t VALUES (8)");
        QVERIFY(insert);
        QCOMPARE(insert.step(), Statement::Step::Done);
        Statement logged = db.prepare("SELECT count(*) FROM log");
        QVERIFY(logged);
        QCOMPARE(logged.step(), Statement::Step::Row);
        QCOMPARE(logged.columnInt64(0), 0);  // the trigger did not fire
    }

    void openFailures_data()
    {
        QTest::addColumn<bool>("uri");
        QTest::newRow("missing, for writing") << false;
        QTest::newRow("missing, read-only") << true;
    }
    void openFailures()
    {
        QFETCH(bool, uri);
        const QString path = m_dir.filePath(QStringLiteral("missing.tvm"));
        Connection db;
        Failure failure;
        QVERIFY(!db.open(uri ? ::uri(path) : QFile::encodeName(path),
                         uri ? Connection::Access::ReadOnlyUri : Connection::Access::ReadWrite, failure));
        QCOMPARE(failure.code & 0xff, SQLITE_CANTOPEN);
        QVERIFY(!failure.message.isEmpty());
        QVERIFY(!QFile::exists(path));  // never created
    }

    void statements()
    {
        const QString path = m_dir.filePath(QStringLiteral("rows.tvm"));
        QVERIFY(makeFile(path, "CREATE TABLE t(p INTEGER PRIMARY KEY, b BLOB);"
                               "INSERT INTO t VALUES (1, x'0102'), (2, NULL);"));
        Connection db;
        Failure failure;
        QVERIFY(db.open(uri(path), Connection::Access::ReadOnlyUri, failure));
        QVERIFY(!db.prepare("SELECT nonsense FROM"));
        QCOMPARE(db.lastFailure().code, SQLITE_ERROR);

        Statement s = db.prepare("SELECT b FROM t WHERE p = ?1");
        QVERIFY(s);
        QVERIFY(!s.bind(2, 1));  // no such parameter
        QVERIFY(s.bind(1, 1));
        QCOMPARE(s.step(), Statement::Step::Row);
        QVERIFY(!s.columnIsNull(0));
        QCOMPARE(QByteArray(static_cast<const char *>(s.columnBlob(0)), s.columnBytes(0)),
                 QByteArray("\x01\x02"));
        QCOMPARE(s.step(), Statement::Step::Done);
        s.rewind();
        QVERIFY(s.bind(1, 2));
        QCOMPARE(s.step(), Statement::Step::Row);
        QVERIFY(s.columnIsNull(0));
    }

    void stepBudgetStopsAStatement()
    {
        const QString path = m_dir.filePath(QStringLiteral("empty.tvm"));
        QVERIFY(makeFile(path, "CREATE TABLE t(x)"));
        Connection db;
        Failure failure;
        QVERIFY(db.open(uri(path), Connection::Access::ReadOnlyUri, failure));
        db.limitSteps(1000, 10);
        Statement endless = db.prepare("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                                       "SELECT count(*) FROM n");
        QVERIFY(endless);
        QCOMPARE(endless.step(), Statement::Step::Error);
        QCOMPARE(db.lastFailure().code, SQLITE_INTERRUPT);
    }

    void copy()
    {
        const QString from = m_dir.filePath(QStringLiteral("from.tvm"));
        const QString to = m_dir.filePath(QStringLiteral("to.tvm"));
        QVERIFY(makeFile(from, "CREATE TABLE t(x); INSERT INTO t VALUES (42);"));
        QString why;
        // The target must be there, empty: the copy never creates a name.
        QVERIFY(!tvm::sqlite::copyDatabase(QFile::encodeName(from), QFile::encodeName(to), 0, why));
        QVERIFY(!why.isEmpty());
        QVERIFY(!QFile::exists(to));

        QFile empty(to);
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        QVERIFY2(tvm::sqlite::copyDatabase(QFile::encodeName(from), QFile::encodeName(to), 0, why),
                 qPrintable(why));
        Connection db;
        Failure failure;
        QVERIFY(db.open(uri(to), Connection::Access::ReadOnlyUri, failure));
        Statement s = db.prepare("SELECT x FROM t");
        QVERIFY(s);
        QCOMPARE(s.step(), Statement::Step::Row);
        QCOMPARE(s.columnInt64(0), 42);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestSqliteConnection)
#include "tst_sqliteconnection.moc"
