// The main window on a screen that does not hold the wide layout (1024 x 700).
#include "support_app.h"

#include "browser/Resolution.h"
#include "platform/DialogUnits.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace tvm;
using namespace tvm::test;

class TestNarrowLayout final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyControlUsable();
};

void TestNarrowLayout::everyControlUsable()
{
    Session s;
    QVERIFY(writeTeamFile(s.path(QStringLiteral("team1.tvm")),
                          {{QStringLiteral("Delta"), QStringLiteral("Owls"), QStringLiteral("3/5/24"),
                            QStringLiteral("3-1"), QStringLiteral("Win"), QStringLiteral("Ann"), 0}}));
    s.start();
    MainWindow &w = s.window();
    QVERIFY(w.isMaximized());
    // Wider than the design, but too small for the wide layout: the window keeps its own.
    QVERIFY(needsResolution(w.widthInUnits()));
    QVERIFY(!w.wideLayoutFits());
    QVERIFY(!w.wideLayout());
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("TOTSTATS"))->font().pointSizeF(), 11.0);

    QCOMPARE(misplacedControls(w), QStringList());
    const DialogUnits du(w.font());
    for (const char *name : {"NEW", "EDITROUND", "COPYROUND", "DELETE"})
        QCOMPARE(w.findChild<QToolButton *>(QLatin1String(name))->size(), QSize(du.x(50), du.y(50)));

    // The buttons work from where they are.
    s.modals.expect(QStringLiteral("Add Roster"), [](QWidget *form) { clickButton(form, QStringLiteral("CANCEL")); });
    auto *newButton = w.findChild<QToolButton *>(QStringLiteral("NEW"));
    QTest::mouseClick(newButton, Qt::LeftButton);
    QVERIFY(s.modals.done());
    QCOMPARE(s.list()->model()->rowCount(), 1);
}

TVM_GUI_TEST_MAIN(TestNarrowLayout, 1024, 700)
#include "tst_narrowlayout.moc"
