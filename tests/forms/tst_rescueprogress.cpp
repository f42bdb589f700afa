// The progress window of a rescue (a LoadProgress of the rescue): none for a short one; for a long one a
// modal window whose Cancel, Escape and close box all cancel it, gone at the end, and the next rescue starts
// anew.
#include "forms/LoadProgress.h"
#include "support/ScriptedSystemUi.h"
#include "ui/Fonts.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QtTest>

#include <functional>

using namespace tvm;

class TestRescueProgress final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installFontSubstitutions(); }

    void shortRescueShowsNothing()
    {
        ScriptedSystemUi ui;
        LoadProgress progress(ui, 500, LoadProgress::Pass::Rescue);
        for (std::int64_t done = 0; done < 1000; done += 64)
            QVERIFY(progress.report(done, 1000));
        QVERIFY(progress.report(1000, 1000));
        QCOMPARE(progress.windowsShown(), 0);
    }

    void everyWayOutCancels_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Cancel") << QStringLiteral("button");
        QTest::newRow("Escape") << QStringLiteral("escape");
        QTest::newRow("close box") << QStringLiteral("close");
    }

    void everyWayOutCancels()
    {
        QFETCH(QString, way);
        ScriptedSystemUi ui;
        LoadProgress progress(ui, 0, LoadProgress::Pass::Rescue);
        QVERIFY(progress.report(0, 1000));
        QDialog *window = progress.window();
        QVERIFY(window != nullptr);
        QCOMPARE(QApplication::activeModalWidget(), window);
        auto *cancel = window->findChild<QPushButton *>(QStringLiteral("rescueProgressCancel"));
        QVERIFY(cancel != nullptr);
        QVERIFY(cancel->isDefault());
        QVERIFY(progress.report(100, 1000));

        if (way == QLatin1String("button"))
            cancel->click();
        else if (way == QLatin1String("escape"))
            QTest::keyClick(window, Qt::Key_Escape);
        else
            window->close();
        // The window stays until the rescue has stopped and cleaned up.
        QCOMPARE(progress.window(), window);
        QVERIFY(window->isVisible());
        QVERIFY(!cancel->isEnabled());
        QVERIFY(!progress.report(200, 1000));
        QVERIFY(!progress.report(1000, 1000));
        QCOMPARE(progress.window(), nullptr);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);

        // The next rescue is not cancelled, and has a window of its own.
        QVERIFY(progress.report(0, 10));
        QVERIFY(progress.window() != nullptr);
        QVERIFY(progress.report(10, 10));
        QCOMPARE(progress.windowsShown(), 2);
    }
};

QTEST_MAIN(TestRescueProgress)
#include "tst_rescueprogress.moc"
