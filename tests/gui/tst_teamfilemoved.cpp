// The team file moved away or deleted while the program has it open, through the real main
// window: the write says so in words of its own, the list stays whole, and Save Team File As
// then writes every roster to a file the program goes on with.
#include "support_app.h"

#include <QFile>
#include <QTest>

#include <cstdio>

using namespace tvm;
using namespace tvm::test;

class TestTeamFileMoved final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writeToAFileNoLongerThere_data();
    void writeToAFileNoLongerThere();
};

void TestTeamFileMoved::writeToAFileNoLongerThere_data()
{
    QTest::addColumn<bool>("deleted");      // else moved to another folder
    QTest::addColumn<QString>("command");   // what the coach does once it has gone
    QTest::addColumn<QString>("caption");   // of the box that says so
    QTest::addColumn<QString>("saveAsTo");  // Save Team File As then; "" the name it had

    QTest::newRow("moved while a roster is edited")
        << false << QStringLiteral("edit") << QStringLiteral("Can't Add Saved Record")
        << QStringLiteral("saved.tvm");
    QTest::newRow("deleted while a roster is edited")
        << true << QStringLiteral("edit") << QStringLiteral("Can't Add Saved Record") << QString();
    QTest::newRow("moved, then a new roster")
        << false << QStringLiteral("new") << QStringLiteral("Can't Add Saved Record")
        << QStringLiteral("saved.tvm");
    QTest::newRow("deleted, then a roster deleted")
        << true << QStringLiteral("delete") << QStringLiteral("Can't Delete Match") << QString();
}

void TestTeamFileMoved::writeToAFileNoLongerThere()
{
    QFETCH(bool, deleted);
    QFETCH(QString, command);
    QFETCH(QString, caption);
    QFETCH(QString, saveAsTo);

    Session s;
    const QString file = s.path(QStringLiteral("team1.tvm"));
    const QString movedTo = s.path(QStringLiteral("team1-moved.tvm"));
    QVERIFY(writeStampedTeamFile(file, twoRosters()));
    s.start();
    const QStringList listed = s.column(0);
    QCOMPARE(listed, (QStringList{QStringLiteral("Bravo"), QStringLiteral("Delta")}));

    QByteArray moved;
    auto takeAway = [&] {
        if (deleted) {
            QVERIFY(QFile::remove(file));
        } else {
            QCOMPARE(std::rename(QFile::encodeName(file).constData(), QFile::encodeName(movedTo).constData()),
                     0);
            moved = fileBytes(movedTo);
        }
    };
    QString keptWith;
    if (command == QLatin1String("edit")) {
        s.modals.expect(QStringLiteral("Edit Game Roster"), [&](QWidget *form) {
            fillRosterForm(
                form, {QString(), QStringLiteral("Hawks II"), QString(), QString(), QString(), QString()});
            takeAway();
            clickButton(form, QStringLiteral("saveButton"));
            // The refused edit stays on show, still there to be saved or given up.
            if (form->isVisible())
                keptWith = readRosterForm(form).opponent;
            clickButton(form, QStringLiteral("cancelButton"));
        });
        s.trigger("rosterEdit");
    } else if (command == QLatin1String("new")) {
        takeAway();
        s.modals.expect(QStringLiteral("Add Roster"),
                        [](QWidget *form) { clickButton(form, QStringLiteral("cancelButton")); });
        s.trigger("rosterNew");
        QTRY_COMPARE(s.ui.messages.size(), std::size_t(1));
        QTest::qWait(200);
        // No form for a roster that could not be begun.
        QVERIFY2(!s.modals.seen.contains(QStringLiteral("Add Roster")), qPrintable(s.modals.seen.join(u',')));
        s.modals.clear();
    } else {
        takeAway();
        s.modals.expect(QStringLiteral("Delete Check"),
                        [](QWidget *w) { clickButton(w, QStringLiteral("okButton")); });
        s.trigger("rosterDelete");
    }
    QVERIFY(s.modals.done());

    // One box, in the coach's words, naming the file and the way out.
    QCOMPARE(s.ui.messages.size(), std::size_t(1));
    const ScriptedSystemUi::Message &box = s.ui.messages.front();
    QCOMPARE(box.caption, caption);
    for (const QString &part : {file, QStringLiteral("moved, renamed or deleted while it was open"),
                                QStringLiteral("Save Team File As"), QStringLiteral("Nothing is lost")})
        QVERIFY2(box.text.contains(part), qPrintable(box.text));
    QVERIFY2(!box.text.contains(QStringLiteral("Access Denied")), qPrintable(box.text));
    if (command == QLatin1String("edit"))
        QCOMPARE(keptWith, QStringLiteral("Hawks II"));

    // The list is as it was, and nothing reached the file where it went.
    QCOMPARE(s.column(0), listed);
    if (!deleted) {
        QCOMPARE(fileBytes(movedTo), moved);
        QVERIFY(!QFileInfo::exists(file));
    }

    // Save Team File As writes every roster to the name given, and the program goes on there.
    const QString target = saveAsTo.isEmpty() ? file : s.path(saveAsTo);
    s.ui.fileAnswers = {target};
    s.trigger("fileSaveAs");
    QCOMPARE(s.ui.messages.size(), std::size_t(1));
    QCOMPARE(s.app->teamFile().name(), target);
    QCOMPARE(opponents(liveRosters(target)), (QStringList{QStringLiteral("Hawks"), QStringLiteral("Owls")}));
    QCOMPARE(s.column(0), listed);

    // The change made again there is saved.
    s.modals.expect(QStringLiteral("Edit Game Roster"), [](QWidget *form) {
        fillRosterForm(form,
                       {QString(), QStringLiteral("Hawks II"), QString(), QString(), QString(), QString()});
        clickButton(form, QStringLiteral("saveButton"));
    });
    s.trigger("rosterEdit");
    QVERIFY(s.modals.done());
    QCOMPARE(s.ui.messages.size(), std::size_t(1));
    QCOMPARE(opponents(liveRosters(target)),
             (QStringList{QStringLiteral("Hawks II"), QStringLiteral("Owls")}));
    if (!deleted)
        QCOMPARE(fileBytes(movedTo), moved);
}

TVM_GUI_TEST_MAIN(TestTeamFileMoved, 1280, 800)
#include "tst_teamfilemoved.moc"
