// The wide-screen layout: the calling condition and every value of the table.

#include "browser/Resolution.h"

#include <QtTest>

#include <cstring>

using namespace tvm;

// Checks the wide-screen layout from its parts to the whole: the width limit, the scaling of one
// base value, then the finished table, entry by entry. The first two tests take their rows from
// the _data slot of the same name, which Qt Test runs beforehand, and no state passes between
// tests.
class TestResolution : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void condition_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("adapt");
        QTest::newRow("429 units") << 429.0 << false;
        QTest::newRow("428.9 units") << 428.9 << false;
        // The limit is strict and fractional: 429 itself stays unadapted, and a width cut to a
        // whole number before the comparison would fail here.
        QTest::newRow("429.25 units") << 429.25 << true;
        QTest::newRow("430 units") << 430.0 << true;
    }
    void condition()
    {
        QFETCH(double, width);
        QFETCH(bool, adapt);
        QCOMPARE(needsResolution(width), adapt);
    }

    void cutValues_data()
    {
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("extra");
        QTest::addColumn<int>("value");
        // The extra factor is in thousandths, so 1000 leaves base x 1.55 alone and 1100 adds a
        // tenth. Fractions are dropped, not rounded: 399.9 gives 399.
        QTest::newRow("258 x 1.55 = 399.9") << 258 << 1000 << 399;
        QTest::newRow("50 x 1.55 = 77.5") << 50 << 1000 << 77;
        QTest::newRow("155 x 1.55 x 1.1 = 264.275") << 155 << 1100 << 264;
        QTest::newRow("256 x 1.55 x 1.05 = 416.64") << 256 << 1050 << 416;
        // A whole product must survive the cut; a floating-point result just under 310 would give
        // 309.
        QTest::newRow("200 x 1.55 = 310 exactly") << 200 << 1000 << 310;
        QTest::newRow("3 x 1.55 = 4.65") << 3 << 1000 << 4;
    }
    void cutValues()
    {
        QFETCH(int, base);
        QFETCH(int, extra);
        QFETCH(int, value);
        QCOMPARE(resolutionValue(base, extra), value);
    }

    // Every entry against the value the layout table lists for it.
    void table()
    {
        const int expected[] = {496, 264, 4,   7,   646, 379, 139, 43,  13,  62,  345, 279, 370, 31,
                                271, 345, 18,  358, 18,  358, 88,  359, 172, 359, 243, 359, 416, 38,
                                399, 77,  399, 131, 399, 186, 399, 240, 527, 96,  77,  139, 539, 77};
        const auto &t = resolutionTable();
        // A size mismatch ends the test here, before the loop could index past the expected
        // values.
        QCOMPARE(t.size(), std::size(expected));
        for (std::size_t i = 0; i < t.size(); ++i)
            QCOMPARE(t[i].value(), expected[i]);
        QCOMPARE(QString::fromLatin1(t[1].control), QStringLiteral("teamPicture"));
        QVERIFY(t[1].coordinate == ResolutionEntry::Coordinate::Y);
        // Index 26 is the entry expected to be 416.
        QCOMPARE(QString::fromLatin1(t[26].control), QStringLiteral("totalsLabel"));
        QCOMPARE(kWideTotalsPointSize, 19);
    }
};

QTEST_GUILESS_MAIN(TestResolution)
#include "tst_resolution.moc"
