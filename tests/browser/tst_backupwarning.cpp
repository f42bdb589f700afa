// The box for a daily copy that cannot be made, through the match list's own writes: once a
// day for each team file, and the change goes ahead all the same.
#include "support_browser.h"

#include "teamdata/Backups.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace tvm;
using namespace tvm_test;

class TestBackupWarning final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toldOnceADayForEachTeamFile();
};

void TestBackupWarning::toldOnceADayForEachTeamFile()
{
    QTemporaryDir dir;
    Fixture f;
    f.list.backups() = Backups(dir.filePath(QStringLiteral("backups")));
    const QString varsity = dir.filePath(QStringLiteral("varsity/team1.tvm"));
    const QString jv = dir.filePath(QStringLiteral("jv/team1.tvm"));
    const std::vector<RosterContents> rosters{
        {QStringLiteral("A"), QStringLiteral("Owls"), QStringLiteral("80001")},
        {QStringLiteral("B"), QStringLiteral("Hawks"), QStringLiteral("80002")},
        {QStringLiteral("C"), QStringLiteral("Lions"), QStringLiteral("80003")}};
    for (const QString &file : {varsity, jv}) {
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        QVERIFY(writeTeamFile(file, rosters));
        // Folders under every name today's copy of this file could take.
        const QString day = f.list.backups().folder() + QStringLiteral("/team1-") + Backups::pathTag(file)
                            + QLatin1Char('-') + QDate::currentDate().toString(Qt::ISODate);
        QVERIFY(QDir().mkpath(day + QStringLiteral(".tvm")));
        for (int n = 2; n <= 99; ++n)
            QVERIFY(QDir().mkpath(day + QStringLiteral("-%1.tvm").arg(n)));
    }
    const QString backupNotMade = QStringLiteral("Backup Not Made");
    auto deleteFirstRoster = [&] {
        f.view.row = 1;
        f.list.selectionChanged();
        QVERIFY(f.list.markCurrentDeleted());
    };

    f.load(varsity);
    QVERIFY(f.loadedCleanly());
    deleteFirstRoster();
    deleteFirstRoster();
    QCOMPARE(f.captions(), QStringList{backupNotMade});
    QVERIFY2(f.ui.messages.front().text.contains(varsity), qPrintable(f.ui.messages.front().text));
    QCOMPARE(f.list.allEntries().size(), std::size_t(1));

    // The other team file of that name is told of on its own.
    f.load(jv);
    deleteFirstRoster();
    deleteFirstRoster();
    QCOMPARE(f.captions(), (QStringList{backupNotMade, backupNotMade}));
    QVERIFY2(f.ui.messages.back().text.contains(jv), qPrintable(f.ui.messages.back().text));
    QCOMPARE(f.list.allEntries().size(), std::size_t(1));
}

QTEST_GUILESS_MAIN(TestBackupWarning)
#include "tst_backupwarning.moc"
