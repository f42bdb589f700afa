// A team file moved, renamed, deleted or replaced while the program has it open: every write
// is refused with a cause of its own, nothing goes to the file wherever it went, and the copy
// that Save Team File As makes still takes every record from the open file.
#include "core/ErrorState.h"
#include "support/TeamFileBuilder.h"
#include "teamdata/ReportFailure.h"
#include "teamdata/RosterRecord.h"
#include "teamdata/TeamFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <cstdio>

using namespace tvm;

namespace {

// The number of records of the file at path, read through a connection of its own; -1 when
// it cannot be read.
int recordCount(const QString &path)
{
    sqlite3 *db = nullptr;
    int n = -1;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        == SQLITE_OK) {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM ORVANDE", -1, &s, nullptr) == SQLITE_OK
            && sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
    }
    sqlite3_close_v2(db);
    return n;
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool renamed(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

struct Fixture
{
    QTemporaryDir dir;
    ErrorState error;
    RosterRecord record{};
    TeamFile file{error, record};

    QString teamPath() const { return dir.filePath(QStringLiteral("season/team1.tvm")); }
    // A team file of its header and three rosters, open as the program opens it.
    void openThree()
    {
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("season"))));
        tvm_test::TeamFileBuilder builder(teamPath());
        for (int i = 1; i <= 3; ++i)
            builder.add(
                {QStringLiteral("Varsity %1").arg(i), QStringLiteral("Owls"), QStringLiteral("80000")});
        QVERIFY(builder.write());
        file.setName(teamPath());
        QVERIFY(file.open());
    }
};

}  // namespace

class TestMovedWhileOpen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyWriteIsRefused_data();
    void everyWriteIsRefused();
    void movedAfterTheBeginIsRefusedToo();
};

void TestMovedWhileOpen::everyWriteIsRefused_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("wentTo");  // where the open file is now, relative; "" when gone

    QTest::newRow("renamed in its folder")
        << QStringLiteral("rename") << QStringLiteral("season/renamed.tvm");
    QTest::newRow("moved to another folder") << QStringLiteral("rename") << QStringLiteral("team1.tvm");
    QTest::newRow("its folder renamed") << QStringLiteral("folder") << QStringLiteral("old/team1.tvm");
    QTest::newRow("deleted") << QStringLiteral("delete") << QString();
    QTest::newRow("another file put in its place") << QStringLiteral("replace") << QString();
}

void TestMovedWhileOpen::everyWriteIsRefused()
{
    QFETCH(QString, how);
    QFETCH(QString, wentTo);

    Fixture f;
    f.openThree();
    QVERIFY(f.file.get(2));
    const QString to = wentTo.isEmpty() ? QString() : f.dir.filePath(wentTo);
    const QString other = f.dir.filePath(QStringLiteral("other.tvm"));
    if (how == QLatin1String("rename")) {
        QVERIFY(renamed(f.teamPath(), to));
    } else if (how == QLatin1String("folder")) {
        QVERIFY(renamed(f.dir.filePath(QStringLiteral("season")), f.dir.filePath(QStringLiteral("old"))));
    } else if (how == QLatin1String("delete")) {
        QVERIFY(QFile::remove(f.teamPath()));
    } else {
        QVERIFY(tvm_test::TeamFileBuilder(other).write());
        QVERIFY(renamed(other, f.teamPath()));
    }
    const QByteArray there = to.isEmpty() ? QByteArray() : contents(to);
    const QByteArray underTheName = contents(f.teamPath());

    auto refused = [&](const FileResult &r, const char *what) {
        QVERIFY2(r.code() == Error::AccessDenied, what);
        QVERIFY2(f.error.code == Error::AccessDenied, what);
        QVERIFY2(f.error.cause == ErrorCause::MovedWhileOpen, what);
    };
    refused(f.file.add(), "add");
    refused(f.file.put(), "put");
    refused(f.file.remove(3), "remove");
    {
        Transaction txn(f.file);
        refused(txn.begun(), "begin");
        QVERIFY(!f.file.inTransaction());
    }
    // Nothing reached the file where it went, nor whatever has its name now.
    if (!to.isEmpty())
        QCOMPARE(contents(to), there);
    QCOMPARE(contents(f.teamPath()), underTheName);
    QVERIFY(!QFileInfo::exists(f.teamPath() + QStringLiteral("-journal")));

    // What the program holds open is still whole: a copy takes every record from it, even
    // under the name the file had.
    const QString copy = how == QLatin1String("delete") ? f.teamPath()
                                                        : f.dir.filePath(QStringLiteral("copy.tvm"));
    QVERIFY(f.file.copyTo(copy));
    QCOMPARE(recordCount(copy), 4);

    // A file moved back under its name is the open file again, and takes writes.
    if (how == QLatin1String("rename")) {
        QVERIFY(renamed(to, f.teamPath()));
        QVERIFY(f.file.add());
        QCOMPARE(recordCount(f.teamPath()), 5);
    }
    f.file.close();
}

// Between the begin and the first write it is SQLite that finds the file gone; its refusal
// carries the same cause, and the rollback leaves the moved file as it was.
void TestMovedWhileOpen::movedAfterTheBeginIsRefusedToo()
{
    Fixture f;
    f.openThree();
    const QString to = f.dir.filePath(QStringLiteral("moved.tvm"));
    Transaction txn(f.file);
    QVERIFY(txn.begun());
    QVERIFY(renamed(f.teamPath(), to));
    const QByteArray before = contents(to);
    const FileResult added = f.file.add();
    QCOMPARE(added.code(), int(Error::AccessDenied));
    QVERIFY(f.error.cause == ErrorCause::MovedWhileOpen);
    txn.abandon();
    QVERIFY(f.error.cause == ErrorCause::MovedWhileOpen);
    // Any report of it says what happened, not "Access Denied".
    QCOMPARE(describeError(f.error), QStringLiteral("File Moved, Renamed or Deleted While Open"));
    QVERIFY(!f.file.inTransaction());
    QCOMPARE(contents(to), before);
    QCOMPARE(recordCount(to), 4);
    f.file.close();
}

QTEST_GUILESS_MAIN(TestMovedWhileOpen)
#include "tst_movedwhileopen.moc"
