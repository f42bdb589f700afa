// The rescue of a refused team file through the real start-up: its progress window with
// Cancel, and what is left once the coach cancels or lets it run to its end.
#include "support_app.h"

#include "browser/MatchList.h"
#include "forms/LoadProgress.h"
#include "support/GeneratedRosters.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <sqlite3.h>

using namespace tvm;
using namespace tvm::test;

namespace {

constexpr int kRosters = 3000;

// A team file of another program: kRosters rosters under a foreign application id.
bool writeForeignTeamFile(const QString &path)
{
    if (!tvm_test::writeGeneratedTeamFile(path, kRosters, 11))
        return false;
    sqlite3 *db = nullptr;
    const bool changed = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
                         && sqlite3_exec(db, "PRAGMA application_id = 7", nullptr, nullptr, nullptr)
                                == SQLITE_OK;
    sqlite3_close(db);
    return changed;
}

}  // namespace

class TestRescueProgress final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void progressWindowWithCancel_data();
    void progressWindowWithCancel();
};

void TestRescueProgress::progressWindowWithCancel_data()
{
    QTest::addColumn<QString>("answer");  // what the coach does in the progress window
    QTest::newRow("waits") << QString();
    QTest::newRow("clicks Cancel") << QStringLiteral("click");
    QTest::newRow("presses Escape") << QStringLiteral("escape");
}

void TestRescueProgress::progressWindowWithCancel()
{
    QFETCH(QString, answer);
    Session s;
    s.progressAfterMs = 0;  // the window comes at once, where a coach sees it after half a second
    const QString file = s.path(QStringLiteral("team1.tvm"));
    const QString rescued = s.path(QStringLiteral("team1-rescued.tvm"));
    QVERIFY(writeForeignTeamFile(file));
    const QByteArray before = fileBytes(file);
    s.remember(file);
    s.ui.answers.push_back(SystemUi::Yes);  // rescue the rosters

    bool looked = false;
    s.modals.expect(QStringLiteral("Rescuing Rosters"), [&](QWidget *w) {
        auto *cancel = w->findChild<QPushButton *>(QStringLiteral("rescueProgressCancel"));
        auto *bar = w->findChild<QProgressBar *>(QStringLiteral("rescueProgressBar"));
        looked = cancel && bar && cancel->isEnabled() && cancel->isDefault() && w->isModal();
        if (answer == QLatin1String("click"))
            QTest::mouseClick(cancel, Qt::LeftButton);
        else if (answer == QLatin1String("escape"))
            QTest::keyClick(w, Qt::Key_Escape);
    });
    s.start();

    QVERIFY(s.modals.done());
    QVERIFY(looked);
    QCOMPARE(s.app->rescueProgress().windowsShown(), 1);
    QCOMPARE(s.app->rescueProgress().window(), nullptr);
    QVERIFY(s.ui.messages.size() >= 2);
    QVERIFY(s.ui.messages[0].text.contains(QStringLiteral("Rescue the rosters into a new team file?")));
    if (answer.isEmpty()) {
        QCOMPARE(s.ui.messages[1].caption, QStringLiteral("Rosters Rescued"));
        QCOMPARE(s.app->list().files().currentPath(), rescued);
        QCOMPARE(s.list()->model()->rowCount(), static_cast<int>(liveRosters(rescued).size()));
        QVERIFY(s.list()->model()->rowCount() > kRosters / 2);
    } else {
        // Nothing was made; the coach hears so, then the Create dialog follows as after No.
        QCOMPARE(s.ui.messages[1].caption, QStringLiteral("Rescue Cancelled"));
        QVERIFY2(s.ui.messages[1].text.contains(file), qPrintable(s.ui.messages[1].text));
        QVERIFY(!QFileInfo::exists(rescued));
        QVERIFY(!QFileInfo::exists(rescued + QStringLiteral("-journal")));
        QTRY_COMPARE_WITH_TIMEOUT(s.ui.fileDialogs.size(), std::size_t(1), 5000);
    }
    s.exit();
    QCOMPARE(fileBytes(file), before);
}

TVM_GUI_TEST_MAIN(TestRescueProgress, 1280, 800)
#include "tst_rescueprogress.moc"
