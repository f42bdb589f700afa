// The fixed text colours of the layouts on light and dark colour schemes: the contrast
// measure, the colour chosen for a background, and a widget that follows a scheme switch.
#include "ui/ReadableColour.h"

#include <QLabel>
#include <QTest>
#include <QWidget>

using namespace tvm;

namespace {

const QColor navy(0, 0, 128);
const QColor darkRed(128, 0, 0);
const QColor red(255, 0, 0);
const QColor green(0, 128, 0);

// Window and base colours of light and dark desktop schemes.
const QColor lightWindow(0xef, 0xef, 0xef);
const QColor darkWindow(0x22, 0x20, 0x20);
const QColor darkBase(0x3d, 0x3d, 0x3d);
const QColor fusionDarkWindow(0x35, 0x35, 0x35);

// A whole dark palette as a desktop's scheme gives one: light texts on a dark window.
QPalette darkPalette()
{
    QPalette p(Qt::white, QColor(0x42, 0x42, 0x45), QColor(0x97, 0x97, 0x97), QColor(0x30, 0x2f, 0x2e),
               QColor(0x4a, 0x49, 0x47), Qt::white, Qt::white, darkBase, darkWindow);
    return p;
}

}  // namespace

class TestReadableColour final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void contrastOfKnownPairs_data();
    void contrastOfKnownPairs();
    void lightBackgroundKeepsTheColour_data();
    void lightBackgroundKeepsTheColour();
    void darkBackgroundGetsTheLeastReadableColour_data();
    void darkBackgroundGetsTheLeastReadableColour();
    void widgetFollowsTheScheme();
};

void TestReadableColour::contrastOfKnownPairs_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("same colour") << navy << navy << 1.0;
    // #777 on white is the well-known grey just short of 4.5:1.
    QTest::newRow("grey 77 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.478;
    QTest::newRow("white under grey 77") << QColor(Qt::white) << QColor(0x77, 0x77, 0x77) << 4.478;
    QTest::newRow("navy on white") << navy << QColor(Qt::white) << 16.010;
    QTest::newRow("red on white") << red << QColor(Qt::white) << 3.998;
    QTest::newRow("navy on a dark window") << navy << darkWindow << 1.013;
}

void TestReadableColour::contrastOfKnownPairs()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    QVERIFY2(qAbs(contrastRatio(a, b) - ratio) < 0.001, qPrintable(QString::number(contrastRatio(a, b))));
}

void TestReadableColour::lightBackgroundKeepsTheColour_data()
{
    QTest::addColumn<QColor>("wanted");
    QTest::addColumn<QColor>("background");
    QTest::newRow("navy on white") << navy << QColor(Qt::white);
    QTest::newRow("navy on a light window") << navy << lightWindow;
    QTest::newRow("green on white") << green << QColor(Qt::white);
    QTest::newRow("dark red on a light window") << darkRed << lightWindow;
    // Under 4.5:1, and still kept: the layouts chose it for the light window.
    QTest::newRow("red on white") << red << QColor(Qt::white);
    // Already readable on a dark window: nothing to change.
    QTest::newRow("yellow on a dark window") << QColor(0xff, 0xcc, 0x00) << darkWindow;
}

void TestReadableColour::lightBackgroundKeepsTheColour()
{
    QFETCH(QColor, wanted);
    QFETCH(QColor, background);
    QCOMPARE(readableColour(wanted, background), wanted);
}

void TestReadableColour::darkBackgroundGetsTheLeastReadableColour_data()
{
    QTest::addColumn<QColor>("wanted");
    QTest::addColumn<QColor>("background");
    const std::pair<const char *, QColor> colours[] = {
        {"navy", navy}, {"green", green}, {"dark red", darkRed}, {"red", red}};
    const std::pair<const char *, QColor> backgrounds[] = {
        {"dark window", darkWindow},
        {"dark base", darkBase},
        {"fusion dark", fusionDarkWindow},
        {"black", QColor(Qt::black)},
        {"grey just under the middle", QColor(0x75, 0x75, 0x75)}};
    for (const auto &[colourName, colour] : colours)
        for (const auto &[backgroundName, background] : backgrounds)
            QTest::addRow("%s on %s", colourName, backgroundName) << colour << background;
}

void TestReadableColour::darkBackgroundGetsTheLeastReadableColour()
{
    QFETCH(QColor, wanted);
    QFETCH(QColor, background);
    const QColor chosen = readableColour(wanted, background);
    if (contrastRatio(wanted, background) >= minimumTextContrast) {
        QCOMPARE(chosen, wanted);  // red on black: readable as it is
        return;
    }
    QVERIFY2(
        contrastRatio(chosen, background) >= minimumTextContrast,
        qPrintable(chosen.name() + QStringLiteral(" ") + QString::number(contrastRatio(chosen, background))));
    // The same hue and saturation, lighter.
    const QColor w = wanted.toHsl();
    const QColor c = chosen.toHsl();
    QVERIFY2(qAbs(c.hslHue() - w.hslHue()) <= 1, qPrintable(chosen.name()));
    QVERIFY2(qAbs(c.hslSaturation() - w.hslSaturation()) <= 2, qPrintable(chosen.name()));
    QVERIFY(c.lightness() > w.lightness());
    // No lighter than it takes: one step darker no longer reads.
    const QColor darker = QColor::fromHsl(w.hslHue(), w.hslSaturation(), c.lightness() - 1);
    QVERIFY2(contrastRatio(darker, background) < minimumTextContrast, qPrintable(chosen.name()));
}

// A label and an entry of a fixed colour, as the windows make them, while the colour scheme of
// their window changes to dark and back.
void TestReadableColour::widgetFollowsTheScheme()
{
    const QPalette light(Qt::black, lightWindow, Qt::white, Qt::gray, Qt::gray, Qt::black, Qt::white,
                         Qt::white, lightWindow);
    QWidget window;
    window.setPalette(light);
    auto *label = new QLabel(QStringLiteral("Match Listing"), &window);
    setFixedTextColour(label, navy);
    auto *entry = new QWidget(&window);
    setFixedTextColour(entry, navy, Ground::Base);
    QCOMPARE(label->palette().color(QPalette::WindowText), navy);
    QCOMPARE(entry->palette().color(QPalette::Text), navy);

    auto readsOn = [](QWidget *w, QPalette::ColorRole text, QPalette::ColorRole background) {
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            const QPalette &p = w->palette();
            if (contrastRatio(p.color(group, text), p.color(group, background)) < minimumTextContrast)
                return false;
        }
        return true;
    };

    window.setPalette(darkPalette());
    QCOMPARE(label->palette().color(QPalette::Window), darkWindow);
    QVERIFY(readsOn(label, QPalette::WindowText, QPalette::Window));
    QCOMPARE(entry->palette().color(QPalette::Base), darkBase);
    QVERIFY(readsOn(entry, QPalette::Text, QPalette::Base));
    QCOMPARE(label->palette().color(QPalette::WindowText).toHsl().hslHue(), navy.toHsl().hslHue());

    window.setPalette(light);
    QCOMPARE(label->palette().color(QPalette::WindowText), navy);
    QCOMPARE(entry->palette().color(QPalette::Text), navy);
    // Roles that are not the fixed colour's still come from the scheme.
    QCOMPARE(label->palette().color(QPalette::Window), lightWindow);
}

QTEST_MAIN(TestReadableColour)
#include "tst_readablecolour.moc"
