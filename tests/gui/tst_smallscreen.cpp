// The roster form on a screen smaller than the form: 1366 × 768 pixels at a scale factor of
// 2 leaves 683 × 384 for the windows. The form then scrolls, and every control can be reached
// and used.
#include "support_app.h"

#include "ui/DialogUnits.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QtTest>

using namespace tvm;
using namespace tvm::test;

namespace {

// Where a control of the form lies in the scroll area's view, in the view's coordinates.
QRect inView(QWidget *control, const QScrollArea *scroll)
{
    return {control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size()};
}

}  // namespace

class TestSmallScreen final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rosterFormScrollsToEveryControl();
};

void TestSmallScreen::rosterFormScrollsToEveryControl()
{
    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    QVERIFY(writeStampedTeamFile(file, twoRosters()));
    s.start();
    const QRect area = s.window().screen()->availableGeometry();
    QCOMPARE(area.size(), QSize(683, 384));

    QRect frame;
    QSize contents;
    QSize laidOut;
    QStringList unseen;
    QStringList chain;
    bool hintSeen = false;
    s.modals.expect(QStringLiteral("Edit Game Roster"), [&](QWidget *form) {
        QVERIFY(QTest::qWaitForWindowActive(form));
        frame = form->frameGeometry();
        auto *scroll = form->findChild<QScrollArea *>();
        QVERIFY(scroll);
        contents = scroll->widget()->size();
        laidOut = DialogUnits(form->font()).rect(0, 0, 450, 270).size();
        // Game 5, Help, the captain's row and the score row lay outside the screen before.
        for (const char *name :
             {"helpButton", "cell15", "cell145", "gameScore5", "cell11", "rosterNameEdit"}) {
            auto *control = form->findChild<QWidget *>(QLatin1String(name));
            QVERIFY(control);
            control->setFocus(Qt::TabFocusReason);
            if (!scroll->viewport()->rect().contains(inView(control, scroll)))
                unseen << QLatin1String(name);
        }
        // The focus still goes the layout's way: along the header, then the buttons.
        QWidget *w = form->findChild<QWidget *>(QStringLiteral("rosterNameEdit"));
        for (int i = 0; i < 40 && chain.size() < 9; ++i, w = w->nextInFocusChain()) {
            if (!w->objectName().isEmpty() && w->focusPolicy() != Qt::NoFocus
                && !chain.contains(w->objectName()))
                chain << w->objectName();
        }
        // A hint about the last cell of the first row is seen whole.
        auto *cell = form->findChild<QComboBox *>(QStringLiteral("cell15"));
        cell->setFocus(Qt::TabFocusReason);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u0159"));
        QApplication::sendEvent(cell->lineEdit(), &press);
        auto *hint = form->findChild<QLabel *>(QStringLiteral("message"));
        hintSeen = hint->isVisible() && scroll->viewport()->rect().contains(inView(hint, scroll));
        // The captain of game 5, typed at the bottom right corner, and saved with the keyboard.
        auto *captain = form->findChild<QComboBox *>(QStringLiteral("cell145"));
        captain->setFocus(Qt::TabFocusReason);
        captain->setEditText(QStringLiteral("Kim"));
        QTest::keyClick(captain, Qt::Key_S, Qt::ControlModifier);
    });
    s.trigger("rosterEdit");
    QTRY_VERIFY(s.modals.done());

    QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                  .arg(frame.x())
                                                  .arg(frame.y())
                                                  .arg(frame.width())
                                                  .arg(frame.height())));
    QCOMPARE(contents, laidOut);
    QVERIFY2(unseen.isEmpty(), qPrintable(unseen.join(QLatin1String(", "))));
    QCOMPARE(chain, (QStringList{QStringLiteral("rosterNameEdit"), QStringLiteral("opponentEdit"),
                                 QStringLiteral("dateEdit"), QStringLiteral("matchScoreEdit"),
                                 QStringLiteral("winLossEdit"), QStringLiteral("fillButton"),
                                 QStringLiteral("saveButton"), QStringLiteral("cancelButton"),
                                 QStringLiteral("helpButton")}));
    QVERIFY(hintSeen);
    const std::vector<Stored> live = liveRosters(file);
    QCOMPARE(live.size(), std::size_t(2));
    QStringList captains;
    for (const Stored &roster : live)
        captains << roster.record.cell(14, 5).get();
    QVERIFY2(captains.contains(QStringLiteral("Kim")), qPrintable(captains.join(QLatin1String(", "))));
    s.exit();
}

int main(int argc, char **argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    tvm::test::useOffscreenScreen(1366, 768);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestSmallScreen tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_smallscreen.moc"
