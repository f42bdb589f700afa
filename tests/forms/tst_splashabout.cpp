// The splash window's ways of closing and the About window's link button.
#include "support_ModalDriver.h"

#include "core/Settings.h"
#include "forms/SplashAbout.h"
#include "support/ScriptedSystemUi.h"
#include "ui/DialogUnits.h"
#include "ui/Fonts.h"

#include <tvm/Version.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QtTest>

using namespace tvm;
using tvm::test::control;
using tvm::test::whileModal;

// Each test gives whileModal a callback before calling splash() or showAbout(), since those calls
// return only once their window has closed. The callback inspects and drives the open window and
// leaves its findings in captured locals, which the test checks afterwards. A failed QVERIFY
// inside a callback returns from the callback alone, so the test function carries on.
class TestSplashAbout final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the first test, so the substitutions are in place before any
    // window is laid out or dialog unit measured.
    void initTestCase() { installFontSubstitutions(); }

    void splashWindow();
    void splashClosesOnItsTimer();
    void splashClosesAtAClick_data();
    void splashClosesAtAClick();
    void aboutWindowAndLink();
};

void TestSplashAbout::splashWindow()
{
    ScriptedSystemUi ui;
    QStringList texts;
    bool pictureShown = false;
    QSize size;
    Qt::WindowFlags flags;
    const auto ran = whileModal([&](QWidget *s) {
        size = s->size();
        flags = s->windowFlags();
        for (QLabel *l : s->findChildren<QLabel *>())
            texts << l->text();
        auto *image = control<QLabel>(s, QStringLiteral("splashImage"));
        pictureShown = image && !image->pixmap().isNull();
    });
    // A minute is far longer than the callback needs, so the timer cannot close the window while
    // it is being read.
    splash(ui, 60000);
    QVERIFY(*ran);

    // The expected size is worked out from the layout font's metrics, so it follows the font in
    // use instead of fixed pixel counts.
    const DialogUnits du(layoutFont(Face::Window, 8));
    QCOMPARE(size, QSize(du.x(315), du.y(176)));
    QVERIFY(flags & Qt::FramelessWindowHint);
    QVERIFY(pictureShown);
    for (const QString &t :
         {QStringLiteral("Tavimar"), QStringLiteral("Be sure to visit our web site at:"),
          settings::webSiteText(), QStringLiteral("Version " TVM_VERSION_STRING), settings::copyrightLine()})
        QVERIFY2(texts.contains(t), qPrintable(t));
}

void TestSplashAbout::splashClosesOnItsTimer()
{
    ScriptedSystemUi ui;
    QElapsedTimer clock;
    clock.start();
    splash(ui, 300);  // nothing touches it
    const qint64 elapsed = clock.elapsed();
    // The lower bound sits 10% under the 300 ms asked for, because Qt's coarse timers may fire
    // slightly early. The upper bound only has to tell a working timer from a hang on a slow
    // machine.
    QVERIFY2(elapsed >= 270, qPrintable(QString::number(elapsed)));
    QVERIFY2(elapsed < 5000, qPrintable(QString::number(elapsed)));
}

void TestSplashAbout::splashClosesAtAClick_data()
{
    // Both enums travel as int and are cast back in the test.
    QTest::addColumn<int>("kind");       // QEvent::Type
    QTest::addColumn<int>("button");     // Qt::MouseButton
    QTest::addColumn<QString>("where");  // a child's objectName, or empty for the window itself

    QTest::newRow("left click on the window")
        << int(QEvent::MouseButtonPress) << int(Qt::LeftButton) << QString();
    QTest::newRow("right click on the window")
        << int(QEvent::MouseButtonPress) << int(Qt::RightButton) << QString();
    QTest::newRow("left click on the picture")
        << int(QEvent::MouseButtonPress) << int(Qt::LeftButton) << QStringLiteral("splashImage");
    QTest::newRow("right click on the web address")
        << int(QEvent::MouseButtonPress) << int(Qt::RightButton) << QStringLiteral("webSite");
    QTest::newRow("left double click")
        << int(QEvent::MouseButtonDblClick) << int(Qt::LeftButton) << QString();
}

void TestSplashAbout::splashClosesAtAClick()
{
    QFETCH(int, kind);
    QFETCH(int, button);
    QFETCH(QString, where);

    ScriptedSystemUi ui;
    bool closedAtOnce = false;
    const auto ran = whileModal([&](QWidget *s) {
        QWidget *target = where.isEmpty() ? s : control<QWidget>(s, where);
        QVERIFY(target);
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        const auto b = Qt::MouseButton(button);
        if (kind == QEvent::MouseButtonPress) {
            // A real click: through the window, to whatever control lies under the pointer.
            QTest::mouseClick(target, b, Qt::NoModifier, at.toPoint());
        } else {
            // The double click is sent as a single event because QTest::mouseDClick sends a plain
            // press first, and that press could close the window before the double click was
            // tried.
            QMouseEvent e(QEvent::Type(kind), at, target->mapToGlobal(at), b, b, Qt::NoModifier);
            QApplication::sendEvent(target, &e);
        }
        // Read before control goes back to the event loop, so the window must have closed while
        // handling the click itself.
        closedAtOnce = !s->isVisible();
    });
    QElapsedTimer clock;
    clock.start();
    splash(ui, 60000);
    QVERIFY(*ran);
    QVERIFY(closedAtOnce);
    // With a 60000 ms timer, returning within 5000 ms shows that the click ended splash(), not the
    // timer.
    QVERIFY(clock.elapsed() < 5000);
}

void TestSplashAbout::aboutWindowAndLink()
{
    // Each way of closing gets a fresh ScriptedSystemUi, so the count of two opened addresses
    // below holds for each pass on its own.
    for (const char *how : {"ok", "close"}) {
        ScriptedSystemUi ui;
        bool openAfterLinks = false;
        bool closed = false;
        QStringList texts;
        bool logoShown = false;
        const auto ran = whileModal([&](QWidget *a) {
            QCOMPARE(a->windowTitle(), QStringLiteral("About Tavimar"));
            QVERIFY(a->windowFlags() & Qt::WindowCloseButtonHint);
            const DialogUnits du(layoutFont(Face::Window, 8));
            QCOMPARE(a->size(), QSize(du.x(250), du.y(170)));
            for (QLabel *l : a->findChildren<QLabel *>())
                texts << l->text();
            auto *logo = control<QLabel>(a, QStringLiteral("logo"));
            logoShown = logo && !logo->pixmap().isNull();
            auto *link = control<QPushButton>(a, QStringLiteral("link"));
            QVERIFY(link);
            QCOMPARE(link->text(), settings::webSiteText());
            QCOMPARE(link->width(), du.x(150));
            // Clicked twice to show that the link neither closes the window nor stops working
            // after its first use.
            QTest::mouseClick(link, Qt::LeftButton);
            QTest::mouseClick(link, Qt::LeftButton);
            openAfterLinks = a->isVisible();
            // Wrapped in QLatin1String to compare the text; a bare == on two char pointers would
            // compare addresses.
            if (QLatin1String(how) == QLatin1String("ok"))
                QTest::mouseClick(control<QPushButton>(a, QStringLiteral("OK")), Qt::LeftButton);
            else
                a->close();
            closed = !a->isVisible();
        });
        showAbout(ui);
        QVERIFY(*ran);

        QVERIFY(openAfterLinks);
        QVERIFY2(closed, how);
        // The count comes first: if it is wrong, the test returns here and at(1) is not read past
        // the end.
        QCOMPARE(ui.urls.size(), std::size_t(2));
        QCOMPARE(ui.urls.at(0), settings::webSiteAddress());
        QCOMPARE(ui.urls.at(1), settings::webSiteAddress());
        QVERIFY(logoShown);
        for (const QString &t :
             {QStringLiteral("Tavimar Version " TVM_VERSION_STRING), QStringLiteral("Written by:"),
              settings::makerName(), settings::copyrightLine()})
            QVERIFY2(texts.contains(t), qPrintable(t));
    }
}

QTEST_MAIN(TestSplashAbout)
#include "tst_splashabout.moc"
