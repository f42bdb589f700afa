// The progress window of a long pass over the team file: none for a short pass; for a long
// one a modal window with the share read, the event loop kept running, gone at the end.
#include "forms/LoadProgress.h"
#include "support/ScriptedSystemUi.h"
#include "ui/Fonts.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QTimer>
#include <QtTest>

using namespace tvm;

class TestLoadProgress final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installFontSubstitutions(); }

    void shortPassShowsNothing()
    {
        ScriptedSystemUi ui;
        LoadProgress progress(ui);
        bool delivered = false;
        QObject receiver;
        QTimer::singleShot(0, &receiver, [&delivered] { delivered = true; });
        for (std::int64_t done = 0; done <= 100000; done += 4096)
            progress.report(done, 100000);
        progress.report(100000, 100000);
        QCOMPARE(progress.windowsShown(), 0);
        QVERIFY(!delivered);  // a short pass leaves the event loop alone
    }

    void longPassShowsItsProgress()
    {
        ScriptedSystemUi ui;
        LoadProgress progress(ui, 0);
        progress.report(0, 1000);
        QElapsedTimer sinceShown;
        sinceShown.start();
        QDialog *window = progress.window();
        QVERIFY(window != nullptr);
        QVERIFY(window->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), window);
        auto *bar = window->findChild<QProgressBar *>(QStringLiteral("loadProgressBar"));
        QVERIFY(bar != nullptr);
        QCOMPARE(bar->value(), 0);

        // Between reports the events go on being delivered, at most every kRepaintMs.
        bool delivered = false;
        QObject receiver;
        QTimer::singleShot(0, &receiver, [&delivered] { delivered = true; });
        progress.report(100, 1000);
        // Only a report within kRepaintMs of the last delivery must keep the events waiting;
        // a machine busy enough to take longer over the checks above earns it a delivery.
        if (sinceShown.elapsed() < LoadProgress::kRepaintMs)
            QVERIFY(!delivered);
        QTest::qSleep(LoadProgress::kRepaintMs + 10);
        progress.report(400, 1000);
        QVERIFY(delivered);
        QCOMPARE(bar->value() * 1.0 / bar->maximum(), 0.4);

        // Escape and the close box do not end it; the end of the pass does.
        QTest::keyClick(window, Qt::Key_Escape);
        window->close();
        QCOMPARE(progress.window(), window);
        QVERIFY(window->isVisible());
        progress.report(1000, 1000);
        QCOMPARE(progress.window(), nullptr);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);

        // The next pass starts its clock again, and shows a window of its own.
        progress.report(0, 10);
        QVERIFY(progress.window() != nullptr);
        progress.report(10, 10);
        QCOMPARE(progress.windowsShown(), 2);
    }
};

QTEST_MAIN(TestLoadProgress)
#include "tst_loadprogress.moc"
