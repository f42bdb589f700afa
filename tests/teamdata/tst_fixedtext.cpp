// The text comparisons the list sorts with: the fast fixed-width kernel must order every pair
// as the trimmed byte comparison does, and the trailing-blank helpers trim only the end.
#include "teamdata/FixedText.h"

#include <QTest>

using namespace tvm;

namespace {

int sign(int v) { return (v > 0) - (v < 0); }

// A 20-byte field holding text, blank-padded.
QByteArray field20(const QByteArray &text) { return text.leftJustified(20, ' ', true); }

}  // namespace

class TestFixedText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fieldOrderEqualsTrimmedOrder_data()
    {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<int>("expected");  // sign of a against b
        QTest::newRow("equal") << QByteArray("Varsity") << QByteArray("Varsity") << 0;
        QTest::newRow("first byte") << QByteArray("Bears") << QByteArray("Eagles") << -1;
        QTest::newRow("prefix sorts first") << QByteArray("JV") << QByteArray("JV A") << -1;
        QTest::newRow("past the first eight bytes")
            << QByteArray("abcdefghiZ") << QByteArray("abcdefghiA") << 1;
        QTest::newRow("high bytes are unsigned") << QByteArray("\xE9") << QByteArray("z") << 1;
        // A control character sorts after the end of a text, though it is below the pad blank.
        QTest::newRow("control against pad") << QByteArray("ab\x01") << QByteArray("ab") << 1;
        QTest::newRow("pad against control") << QByteArray("ab")
                                             << QByteArray("ab\x1F"
                                                           "c")
                                             << -1;
        QTest::newRow("control in the second word")
            << QByteArray("abcdefgh\x02") << QByteArray("abcdefgh") << 1;
        QTest::newRow("blank then text") << QByteArray("a b") << QByteArray("a") << 1;
        QTest::newRow("empty") << QByteArray() << QByteArray("a") << -1;
    }
    void fieldOrderEqualsTrimmedOrder()
    {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(int, expected);
        const QByteArray fa = field20(a);
        const QByteArray fb = field20(b);
        QCOMPARE(sign(compareTrimmed(fa.constData(), 20, fb.constData(), 20)), expected);
        QCOMPARE(sign(compareField<20>(fa.constData(), fb.constData())), expected);
        QCOMPARE(sign(compareField<20>(fb.constData(), fa.constData())), -expected);
        QCOMPARE(sign(compareRaw(a.constData(), std::size_t(a.size()), b.constData(), std::size_t(b.size()))),
                 expected);
        // Fields of two widths compare by their trimmed texts too.
        Text<20> t20;
        Text<30> t30;
        t20.setRaw(a);
        t30.setRaw(b);
        QCOMPARE(sign(compareText(t20, t30)), expected);
        QCOMPARE(equalsTrimmed(t20, b), expected == 0);
    }

    void trailingBlanksOnly()
    {
        QCOMPARE(withoutTrailingBlanks(QStringLiteral("  JV  ")), QStringLiteral("  JV"));
        QCOMPARE(withoutTrailingBlanks(QStringLiteral("a\t ")), QStringLiteral("a\t"));
        QVERIFY(sameText(QStringLiteral("ALL   "), QStringLiteral("ALL")));
        QVERIFY(!sameText(QStringLiteral(" ALL"), QStringLiteral("ALL")));
        QVERIFY(isBlankText(QStringLiteral("   ")));
        QVERIFY(isBlankText(QString()));
        QVERIFY(!isBlankText(QStringLiteral(" x")));
        QCOMPARE(trimmedRaw(QStringLiteral("Jos\u00E9  ")), QByteArray("Jos\xE9"));

        Text<5> wide;
        Text<3> narrow;
        wide.setRaw("abcde");
        copyPrefix(narrow, wide);
        QCOMPARE(QByteArray(narrow.c, 3), QByteArray("abc"));
        narrow.setRaw("xy");
        copyPrefix(wide, narrow);
        QCOMPARE(QByteArray(wide.c, 5), QByteArray("xy   "));
    }
};

QTEST_GUILESS_MAIN(TestFixedText)
#include "tst_fixedtext.moc"
