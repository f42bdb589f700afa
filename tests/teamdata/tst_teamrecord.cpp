// The team record's byte layout, the change record, the code page, the composed keys, the
// score differential, day numbers and the player-name table.
#include "core/ErrorState.h"
#include "teamdata/DayNumber.h"
#include "teamdata/FixedText.h"
#include "teamdata/PlayerNames.h"
#include "teamdata/RosterRecord.h"
#include "teamdata/TeamFile.h"

#include <QTest>

#include <cstring>

using namespace tvm;

namespace {

// Takes the distance between two addresses, so it works for array elements and for what cell() and
// gameScore() return, where offsetof would not do. The field must be a reference into r itself;
// the address of a copy would give a meaningless number.
template <typename T>
qsizetype offsetIn(const RosterRecord &r, const T &field)
{
    return reinterpret_cast<const std::uint8_t *>(&field) - r.bytes();
}

// Copies a stretch of the raw record. Nothing checks the range, so offset and n together must stay
// within the record's 3923 bytes.
QByteArray bytesAt(const RosterRecord &r, qsizetype offset, qsizetype n)
{
    return QByteArray(reinterpret_cast<const char *>(r.bytes()) + offset, n);
}

// Fills up with blanks, as the record stores its texts; s must not be longer than width.
QByteArray padded(const QByteArray &s, qsizetype width) { return s + QByteArray(width - s.size(), ' '); }

}  // namespace

// These tests work in memory and open no team file. They pin down the bytes of the record and the
// rules for the values in it, on which the tests of the file layer build.
class TestRosterRecord final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fieldOffsets_data();
    void fieldOffsets();
    void numbersAreLittleEndianAndPacked();
    void clearBlanksTextAndZeroesNumbers();
    void changeRecordCopiesEveryByte();
    void codePageRoundTrip();
    void codePageRefuses();
    void textFields();
    void buildKeys_data();
    void buildKeys();
    void scoreDifferential_data();
    void scoreDifferential();
    void dayNumbers();
    void dateFormats_data();
    void dateFormats();
    void parseDates_data();
    void parseDates();
    void timeNumbers();
    void playerQueueOrder();
    void playerQueueObserver();
};

// The record goes into the file byte for byte, so a field that moves or changes its width makes
// existing files unreadable. The real offsets and widths are measured here while the table is
// filled, and the expected ones are written out by hand.
void TestRosterRecord::fieldOffsets_data()
{
    QTest::addColumn<qsizetype>("offset");
    QTest::addColumn<qsizetype>("expectedOffset");
    QTest::addColumn<qsizetype>("width");
    QTest::addColumn<qsizetype>("expectedWidth");
    // Static, so that the lambda can use it without a capture. Its contents do not matter, just
    // its addresses.
    static RosterRecord r{};
    auto row = [](const char *name, const auto &field, qsizetype offset, qsizetype width) {
        QTest::newRow(name) << offsetIn(r, field) << offset << qsizetype(sizeof(field)) << width;
    };
    row("DELETED", r.deleted, 0, 1);
    row("NUMBER", r.unusedNumber, 1, 4);
    row("HOLES", r.unusedHoles, 5, 1);
    row("PARHOLES", r.unusedParHoles, 6, 2);
    row("TEES", r.winLoss, 8, 30);
    row("FEES", r.unusedFees, 38, 4);
    row("STROKES1", r.unusedStrokes1, 42, 2);
    // The cells lie row after row, nine of 20 bytes each, from offset 44. cell(row, col) is at 44
    // + 20 x (9 x (row - 1) + col - 1): cell(2, 1) at 44 + 180 = 224, and cell(10, 5) at 44 + 20 x
    // 85 = 1744.
    row("P11", r.cell(1, 1), 44, 20);
    row("P19", r.cell(1, 9), 204, 20);
    row("P21", r.cell(2, 1), 224, 20);
    row("P105", r.cell(10, 5), 1744, 20);
    row("P141", r.cell(14, 1), 44 + 20 * 117, 20);
    // The last of the 135 cells ends at 2724 + 20 = 2744, exactly where the next field begins.
    row("P159", r.cell(15, 9), 2724, 20);
    // STROKES1 stands apart at offset 42, so this array starts with number 2 and its index is the
    // number less 2: STROKES18 is element 16, at 2744 + 32 = 2776.
    row("STROKES2", r.unusedStrokes[0], 2744, 2);
    row("STROKES3", r.unusedStrokes[1], 2746, 2);
    row("STROKES18", r.unusedStrokes[16], 2776, 2);
    row("GREEN1", r.unusedGreen[0], 2778, 1);
    row("GREEN18", r.unusedGreen[17], 2795, 1);
    row("SAND1", r.unusedSand[0], 2796, 1);
    row("WATER1", r.unusedWater[0], 2814, 1);
    row("OOB18", r.unusedOutOfBounds[17], 2849, 1);
    row("PUTTS1", r.unusedPuttsPerHole[0], 2850, 2);
    row("PUTTS18", r.unusedPuttsPerHole[17], 2884, 2);
    row("DRIVE1", r.unusedDrive[0], 2886, 2);
    row("DRIVE18", r.unusedDrive[17], 2920, 2);
    row("LOST1", r.unusedLost[0], 2922, 1);
    row("FAIRWAY18", r.unusedFairway[17], 2957, 1);
    row("CUST1", r.opponent, 2958, 40);
    // The score of game n is text n + 1 of the group, at 2958 + 40 x n. Game 2 can be reached both
    // as gameScore2 and as gameScore(2), and the two rows at 3038 make sure that both mean the
    // same bytes.
    row("CUST2 = game 1", r.gameScore(1), 2998, 40);
    row("CUST3", r.gameScore2, 3038, 40);
    row("CUST3 = game 2", r.gameScore(2), 3038, 40);
    row("CUST4 = game 3", r.gameScore(3), 3078, 40);
    row("CUST5 = game 4", r.gameScore(4), 3118, 40);
    row("CUST6 = game 5", r.gameScore(5), 3158, 40);
    row("CUST7", r.unusedText7, 3198, 40);
    // Text 18 is eleven fields after text 7, at 3198 + 440 = 3638, and ends at 3678, where the
    // roster name begins.
    row("CUST18", r.unusedText18, 3638, 40);
    row("COURSE", r.rosterName, 3678, 30);
    row("DATE", r.date, 3708, 20);
    row("COURSERATING", r.unusedRating, 3728, 2);
    row("SCORE", r.matchScore, 3730, 20);
    row("PUTTS", r.unusedPutts, 3750, 1);
    row("SLOPE", r.unusedSlope, 3751, 1);
    row("HANDICAP", r.scoreDifferential, 3752, 3);
    row("MONEY", r.unusedMoney, 3755, 2);
    row("CREATEDDATE", r.createdDate, 3757, 4);
    row("CREATEDTIME", r.createdTime, 3761, 4);
    row("CHANGEDDATE", r.changedDate, 3765, 4);
    row("CHANGEDTIME", r.changedTime, 3769, 4);
    row("COURSEKEY", r.nameScoreKey, 3773, 50);
    row("SCOREKEY", r.scoreNameKey, 3823, 50);
    // The three key texts of 50 close the record: 3873 + 50 = 3923, the length the table's CHECK
    // asks for.
    row("DATEKEY", r.unusedDateKey, 3873, 50);
}

void TestRosterRecord::fieldOffsets()
{
    QFETCH(qsizetype, offset);
    QFETCH(qsizetype, expectedOffset);
    QFETCH(qsizetype, width);
    QFETCH(qsizetype, expectedWidth);
    QCOMPARE(offset, expectedOffset);
    // The width is checked as well, because a field that became shorter or longer would not change
    // its own offset, and the field after it may not be in the table.
    QCOMPARE(width, expectedWidth);
}

void TestRosterRecord::numbersAreLittleEndianAndPacked()
{
    RosterRecord r{};
    // Four different bytes, so that a wrong byte order shows. The number lies at the odd offset 1,
    // so it is stored without padding before it.
    r.unusedNumber.set(0x01020304);
    r.unusedMoney.set(-2);
    // -1 sets every bit, which shows that the field fills exactly its four bytes.
    r.createdTime.set(-1);
    r.unusedRating.setScaled(725);        // 72.5
    r.scoreDifferential.setScaled(-123);  // -12.3
    QCOMPARE(bytesAt(r, 1, 4), QByteArray("\x04\x03\x02\x01", 4));
    QCOMPARE(bytesAt(r, 3755, 2), QByteArray("\xFE\xFF", 2));
    QCOMPARE(bytesAt(r, 3761, 4), QByteArray("\xFF\xFF\xFF\xFF", 4));
    // Packed decimals hold one digit in each half byte and the sign in the last half, C for plus
    // and D for minus: 725 in two bytes is 72 5C.
    QCOMPARE(bytesAt(r, 3728, 2), QByteArray("\x72\x5C", 2));
    // Three bytes have room for five digits, so -123 becomes 00123 and a D: 00 12 3D. The length
    // is passed because the literal starts with a zero byte and would otherwise count as empty.
    QCOMPARE(bytesAt(r, 3752, 3), QByteArray("\x00\x12\x3D", 3));
    // Reading back has to extend the sign: FE FF must come out as -2 and not as 65534.
    QCOMPARE(r.unusedMoney.get(), std::int16_t(-2));
    QCOMPARE(r.scoreDifferential.scaled(), std::int64_t(-123));
    QCOMPARE(r.unusedRating.scaled(), std::int64_t(725));
}

void TestRosterRecord::clearBlanksTextAndZeroesNumbers()
{
    RosterRecord r;
    // 0x5A is neither zero nor a blank, so any byte that clear() passes over keeps a value the
    // expected image does not have.
    std::memset(&r, 0x5A, sizeof r);
    r.clear();
    // Expected image: zero everywhere, blanks over every text, packed zeros with their sign.
    QByteArray expected(3923, '\0');
    // Adjoining texts are taken as one stretch: 2700 bytes are the 135 cells of 20, 720 the
    // eighteen texts of 40, and 150 the three keys of 50.
    const std::pair<int, int> texts[] = {{8, 30},    {44, 2700}, {2958, 720}, {3678, 30},
                                         {3708, 20}, {3730, 20}, {3773, 150}};
    for (const auto &[at, n] : texts)
        expected.replace(at, n, QByteArray(n, ' '));
    // A packed zero is not all zero bytes: its last half byte holds the plus sign C. These are the
    // last bytes of the rating (3728 and 3729) and of the differential (3752 to 3754).
    expected[3729] = '\x0C';
    expected[3754] = '\x0C';
    const QByteArray actual = bytesAt(r, 0, 3923);
    // Goes byte by byte so that a failure names the offset, which can then be looked up in the
    // table of fieldOffsets_data.
    for (int i = 0; i < 3923; ++i)
        QVERIFY2(actual[i] == expected[i], qPrintable(QStringLiteral("byte %1").arg(i)));
    QCOMPARE(r.unusedRating.scaled(), 0);
    QCOMPARE(r.scoreDifferential.scaled(), 0);
    QVERIFY(r.cell(14, 1).isBlank());
}

void TestRosterRecord::changeRecordCopiesEveryByte()
{
    RosterRecord r;
    // Neighbouring bytes differ by 7, so a copy that is off by a byte or more near the left-out
    // number does not match.
    for (int i = 0; i < 3923; ++i)
        r.bytes()[i] = static_cast<std::uint8_t>(i * 7 + 3);
    ChangeRecord c;
    std::memset(&c, 0, sizeof c);
    c.copyFrom(r);
    const auto *cb = reinterpret_cast<const std::uint8_t *>(&c);
    // The change record has the deleted flag first and then goes straight on with what follows the
    // four-byte number. Its offset 1 therefore matches offset 5 of the record, and 3923 - 5 = 3918
    // bytes remain.
    QCOMPARE(cb[0], r.bytes()[0]);
    QCOMPARE(std::memcmp(cb + 1, r.bytes() + 5, 3918), 0);  // everything after unusedNumber
    QCOMPARE(c.rosterName.raw(), r.rosterName.raw());
    QCOMPARE(c.createdDate.get(), r.createdDate.get());

    RosterRecord back;
    std::memset(&back, 0, sizeof back);
    // Set before copyTo() to show that the number already in the target stays and is not zeroed.
    back.unusedNumber.set(4711);
    c.copyTo(back);
    QCOMPARE(back.unusedNumber.get(), 4711);  // unusedNumber is not in the change record
    QCOMPARE(back.deleted, r.deleted);
    QCOMPARE(std::memcmp(back.bytes() + 5, r.bytes() + 5, 3918), 0);
}

void TestRosterRecord::codePageRoundTrip()
{
    int encodable = 0;
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const QString s = codepage::decode(&byte, 1);
        QCOMPARE(s.size(), 1);
        // The five byte values that Windows-1252 leaves undefined. Decoding accepts all 256 bytes,
        // so any stored text can be read, but these five cannot be written back from their
        // characters; that leaves 256 - 5 = 251.
        const bool undefined = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
        QCOMPARE(codepage::canEncode(s.at(0)), !undefined);
        if (undefined) {
            QCOMPARE(s.at(0).unicode(), char16_t(b));  // read as the control of that value
            continue;
        }
        ++encodable;
        QCOMPARE(codepage::encode(s), QByteArray(1, byte));
    }
    QCOMPARE(encodable, 251);
    // Spot checks against the code page table.
    QCOMPARE(codepage::decode("\x80\x8A\x9F\xE9\xA0", 5), QStringLiteral("\u20AC\u0160\u0178\u00E9\u00A0"));
    QCOMPARE(codepage::encode(QStringLiteral("\u2019\u2014\u0153")), QByteArray("\x92\x97\x9C"));
}

void TestRosterRecord::codePageRefuses()
{
    // Chosen near the edges: U+0080 looks like the byte 0x80, but that byte is the euro sign;
    // U+0100 is the first character past one byte; U+20AD comes right after the euro. The emoji
    // takes two UTF-16 units, yet counts as one character.
    const QString refused[] = {QStringLiteral("\u4E2D"), QString::fromUtf8("\xF0\x9F\x98\x80"),
                               QStringLiteral("\u0080"), QStringLiteral("\u0100"), QStringLiteral("\u20AD")};
    for (const QString &s : refused) {
        QVERIFY2(!codepage::canEncode(s), qPrintable(s));
        QCOMPARE(codepage::encode(s), QByteArray("?"));  // an emoji is one '?', not two
    }
    QVERIFY(codepage::canEncode(QStringLiteral("Jos\u00E9 \u20AC 5")));
    // A single character outside the code page is enough to refuse the whole text.
    QVERIFY(!codepage::canEncode(QStringLiteral("ok\u4E2D")));
}

void TestRosterRecord::textFields()
{
    // Only blanks at the end are dropped. Leading and inner ones belong to the text, and a field
    // of nothing but blanks has length 0.
    QCOMPARE(trimmedLength("ab  ", 4), 2u);
    QCOMPARE(trimmedLength("    ", 4), 0u);
    QCOMPARE(trimmedLength(" a b", 4), 4u);
    Text<5> t;
    QVERIFY(t.set(QStringLiteral("Jos\u00E9")));
    // The field is filled with blanks to its width and has no terminating zero, so the length has
    // to be given when reading c.
    QCOMPARE(QByteArray(t.c, 5), QByteArray("Jos\xE9 "));
    QCOMPARE(t.get(), QStringLiteral("Jos\u00E9"));
    // A text that is too long is cut and set() still returns true. The result tells about
    // characters that could not be encoded, not about length.
    QVERIFY(t.set(QStringLiteral("toolongtext")));
    QCOMPARE(QByteArray(t.c, 5), QByteArray("toolo"));
    // Even when it returns false, set() has stored the text, with "?" in place of what did not fit
    // the code page.
    QVERIFY(!t.set(QStringLiteral("a\u4E2D")));
    QCOMPARE(QByteArray(t.c, 5), QByteArray("a?   "));
}

void TestRosterRecord::buildKeys_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("score");
    QTest::addColumn<QByteArray>("nameScoreKey");
    QTest::addColumn<QByteArray>("scoreKey");
    // The longest name and score together make 30 + 3 + 20 = 53 characters, three more than a key
    // can hold. The key with the name first loses the end of the score, and the other one the end
    // of the name.
    const QByteArray name30 = "Northside Varsity Volleyball X";
    const QByteArray score20 = "25-23 21-25 25-19 15";
    QTest::newRow("cut to 50") << name30 << score20 << QByteArray(name30 + " - " + score20).left(50)
                               << QByteArray(score20 + " - " + name30).left(50);
    QTest::newRow("A and 3-1") << QByteArray("A") << QByteArray("3-1") << QByteArray("A - 3-1")
                               << QByteArray("3-1 - A");
    // The separator stays even between two blanks, so composing the keys of a blank record does
    // not give blank keys.
    QTest::newRow("both blank") << QByteArray() << QByteArray() << QByteArray(" - ") << QByteArray(" - ");
    QTest::newRow("trailing blanks go, leading stay")
        << QByteArray("Team  ") << QByteArray("  2") << QByteArray("Team -   2") << QByteArray("  2 - Team");
}

void TestRosterRecord::buildKeys()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, score);
    QFETCH(QByteArray, nameScoreKey);
    QFETCH(QByteArray, scoreKey);
    // Checks the table and not the code: a row expects a key of the full 50 exactly when its parts
    // and the separator come to more than that.
    QCOMPARE(name.size() + score.size() + 3 > 50, nameScoreKey.size() == 50);
    RosterRecord r{};
    r.clear();
    r.rosterName.setRaw(name);
    r.matchScore.setRaw(score);
    // composeKeys() fills the two keys made of name and score. This third key field gets a marker
    // to show that it is left alone.
    r.unusedDateKey.setRaw("untouched");
    composeKeys(r);
    // Stored blank-padded to 50.
    QCOMPARE(QByteArray(r.nameScoreKey.c, 50), padded(nameScoreKey, 50));
    QCOMPARE(QByteArray(r.scoreNameKey.c, 50), padded(scoreKey, 50));
    QCOMPARE(r.unusedDateKey.raw(), QByteArray("untouched"));
}

void TestRosterRecord::scoreDifferential_data()
{
    QTest::addColumn<QByteArray>("score");
    QTest::addColumn<int>("rating");  // tenths
    QTest::addColumn<int>("divisor");
    QTest::addColumn<qint64>("expected");  // tenths
    // In tenths the result is (10 x score - rating) x 113 / divisor, rounded to the nearest whole,
    // with halves going away from zero. Here (900 - 725) x 113 / 113 = 175, that is 17.5.
    QTest::newRow("(90 - 72.5) x 113 / 113") << QByteArray("90") << 725 << 113 << qint64(175);
    // (850 - 700) x 113 / 130 = 130.38 tenths, which rounds to 130.
    QTest::newRow("15 x 113 / 130 = 13.04") << QByteArray("85") << 700 << 130 << qint64(130);
    QTest::newRow("10.25 half up") << QByteArray("10.25") << 0 << 113 << qint64(103);
    QTest::newRow("10.24 down") << QByteArray("10.24") << 0 << 113 << qint64(102);
    // 0.15 is 1.5 tenths and rounds up to 2. As a binary double it lies slightly below 0.15 and
    // would give 1, so the digits have to be worked on as decimals.
    QTest::newRow("0.15 exact, not binary") << QByteArray("0.15") << 0 << 113 << qint64(2);
    QTest::newRow("negative half away from 0") << QByteArray("-10.25") << 0 << 113 << qint64(-103);
    QTest::newRow("below the rating") << QByteArray("70") << 725 << 113 << qint64(-25);
    // A divisor of 0 gives 0 instead of a division. The rows further down whose score is not a
    // plain decimal number, such as "3-1" or "1.2.3", give 0 as well.
    QTest::newRow("slope 0") << QByteArray("90") << 725 << 0 << qint64(0);
    QTest::newRow("set score 3-1") << QByteArray("3-1") << 0 << 113 << qint64(0);
    QTest::newRow("blank score") << QByteArray() << 0 << 113 << qint64(0);
    QTest::newRow("words") << QByteArray("won") << 0 << 113 << qint64(0);
    QTest::newRow("two points") << QByteArray("1.2.3") << 0 << 113 << qint64(0);
    // 99999 x 113 = 11299887.0: five digits of it fit the field.
    QTest::newRow("cut to the field") << QByteArray("99999") << 0 << 1 << qint64(98870);
    // The field keeps the last five digits of 112998870 tenths, which are 98870, and the sign is
    // kept with them.
    QTest::newRow("negative cut to the field") << QByteArray("-99999") << 0 << 1 << qint64(-98870);
    // 10 x 12345678901234567890 - 725 = 123456789012345678175 tenths; the score alone is
    // beyond 64 bits.
    QTest::newRow("20 digits") << QByteArray("12345678901234567890") << 725 << 113 << qint64(78175);
    // 10 x -1234567890123456789 - 725 = -12345678901234568615 tenths
    QTest::newRow("19 digits negative") << QByteArray("-1234567890123456789") << 725 << 113 << qint64(-68615);
    // At divisor 226, 0.1 is exactly half a tenth and rounds up; a score one in the 18th decimal
    // below it rounds down.
    QTest::newRow("half at the last digit") << QByteArray("0.1") << 0 << 226 << qint64(1);
    QTest::newRow("below half at the last digit")
        << QByteArray("0.099999999999999999") << 0 << 226 << qint64(0);
    // Below the rating by a fraction: 0.5 - 1 = -0.5 tenths, away from zero; a hair more or
    // less on either side of the half.
    QTest::newRow("minus half a tenth") << QByteArray("0.05") << 1 << 113 << qint64(-1);
    QTest::newRow("just beyond minus half") << QByteArray("0.049999999999999999") << 1 << 113 << qint64(-1);
    // 0.50000000000000001 - 1 is a hair less than half a tenth below zero, so it rounds to 0. The
    // test then expects the plus sign, as there is no negative zero.
    QTest::newRow("just within minus half") << QByteArray("0.050000000000000001") << 1 << 113 << qint64(0);
}

void TestRosterRecord::scoreDifferential()
{
    QFETCH(QByteArray, score);
    QFETCH(int, rating);
    QFETCH(int, divisor);
    QFETCH(qint64, expected);
    RosterRecord r{};
    r.clear();
    r.scoreDifferential.setScaled(999);  // stale value to be replaced
    r.matchScore.setRaw(score);
    r.unusedRating.setScaled(rating);
    // The slope is a single byte, so the divisors in the table have to stay at or below 255.
    r.unusedSlope = static_cast<std::uint8_t>(divisor);
    computeScoreDifferential(r);
    QCOMPARE(qint64(r.scoreDifferential.scaled()), expected);
    // Checks the sign half byte itself, since scaled() would give 0 for a zero with either sign.
    QCOMPARE(r.scoreDifferential.b[2] & 0x0F, expected < 0 ? 0x0D : 0x0C);
}

void TestRosterRecord::dayNumbers()
{
    QCOMPARE(dayNumber(QDate(1800, 12, 28)), 0);
    QCOMPARE(dayNumber(QDate(1800, 12, 29)), 1);
    QCOMPARE(dayNumber(QDate(1801, 1, 1)), 4);
    // 199 years of 365 days and 48 leap days after day 4.
    QCOMPARE(dayNumber(QDate(2000, 1, 1)), 72687);
    // The dates lie around the places where leap years go wrong: 1900 has no 29 February, 2000 has
    // one.
    for (const QDate &d : {QDate(1801, 1, 1), QDate(1900, 2, 28), QDate(1900, 3, 1), QDate(2000, 2, 29),
                           QDate(2026, 7, 15), QDate(2099, 12, 31)})
        QCOMPARE(dateFromDayNumber(dayNumber(d)), d);
    QCOMPARE(dayNumber(QDate(2000, 3, 1)) - dayNumber(QDate(2000, 2, 28)), 2);
    QCOMPARE(today(), dayNumber(QDate::currentDate()));
}

void TestRosterRecord::dateFormats_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("d1");
    QTest::addColumn<QString>("d01");
    QTest::newRow("2000-01-01") << QDate(2000, 1, 1) << QStringLiteral("1/1/00")
                                << QStringLiteral("01/01/00");
    QTest::newRow("2026-12-05") << QDate(2026, 12, 5) << QStringLiteral("12/5/26")
                                << QStringLiteral("12/05/26");
    QTest::newRow("1999-10-31") << QDate(1999, 10, 31) << QStringLiteral("10/31/99")
                                << QStringLiteral("10/31/99");
    // Both forms show two digits of the year, so 1801 looks just like 2001. The formatted text
    // cannot be turned back into the day without a rule for the century.
    QTest::newRow("1801-01-01") << QDate(1801, 1, 1) << QStringLiteral("1/1/01")
                                << QStringLiteral("01/01/01");
}

void TestRosterRecord::dateFormats()
{
    QFETCH(QDate, date);
    QFETCH(QString, d1);
    QFETCH(QString, d01);
    const std::int32_t day = dayNumber(date);
    QCOMPARE(formatDateD1(day), d1);
    QCOMPARE(formatDateD01(day), d01);
    // Stored as left-aligned, blank-padded digits.
    const QString stored = QString::number(day) + QStringLiteral("     ");
    QCOMPARE(formatStoredDateD1(stored), d1);
    QCOMPARE(formatStoredDateD01(stored), d01);
    // A blank stored date means no date and gives an empty text, not the date of day 0.
    QCOMPARE(formatStoredDateD01(QStringLiteral("      ")), QString());
    QCOMPARE(formatStoredDateD1(QString()), QString());
}

void TestRosterRecord::parseDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("expected");  // null: refused
    const QDate t(2026, 3, 1);
    QTest::newRow("m/d/yy") << QStringLiteral("1/1/00") << t << QDate(2000, 1, 1);
    QTest::newRow("mm/dd/yy") << QStringLiteral("07/04/26") << t << QDate(2026, 7, 4);
    // Two-digit years are placed in the hundred years that end 20 years after today's: from 2026
    // that is 1947 to 2046, so 46 is still ahead and 47 lies in the past.
    QTest::newRow("window top 46") << QStringLiteral("12/31/46") << t << QDate(2046, 12, 31);
    QTest::newRow("window bottom 47") << QStringLiteral("1/1/47") << t << QDate(1947, 1, 1);
    QTest::newRow("99") << QStringLiteral("10/31/99") << t << QDate(1999, 10, 31);
    // Seen from 1990 the year 2015 is more than 20 years ahead, so 15 means 1915.
    QTest::newRow("window moves with today")
        << QStringLiteral("1/1/15") << QDate(1990, 6, 1) << QDate(1915, 1, 1);
    QTest::newRow("four-digit year") << QStringLiteral("2/29/2024") << t << QDate(2024, 2, 29);
    QTest::newRow("blanks around") << QStringLiteral(" 3/4/05 ") << t << QDate(2005, 3, 4);
    QTest::newRow("no 29 Feb") << QStringLiteral("2/29/2023") << t << QDate();
    QTest::newRow("month 13") << QStringLiteral("13/1/20") << t << QDate();
    QTest::newRow("day 32") << QStringLiteral("1/32/20") << t << QDate();
    QTest::newRow("day 0") << QStringLiteral("1/0/20") << t << QDate();
    // A real date, but it lies before the day from which the numbers count, so no valid day number
    // exists for it.
    QTest::newRow("before day 1") << QStringLiteral("7/4/1776") << t << QDate();
    // A year has two or four digits; three are refused rather than guessed at.
    QTest::newRow("three-digit year") << QStringLiteral("1/1/123") << t << QDate();
    QTest::newRow("dashes") << QStringLiteral("1-1-20") << t << QDate();
    QTest::newRow("empty") << QString() << t << QDate();
    QTest::newRow("words") << QStringLiteral("today") << t << QDate();
    QTest::newRow("trailing junk") << QStringLiteral("1/1/20x") << t << QDate();
}

void TestRosterRecord::parseDates()
{
    QFETCH(QString, text);
    QFETCH(QDate, today);
    QFETCH(QDate, expected);
    // The day to judge from is passed in, not taken from the clock, so the rows with two-digit
    // years do not go out of date.
    const auto day = parseDateD1(text, today);
    QCOMPARE(day.has_value(), expected.isValid());
    if (day)
        QCOMPARE(dateFromDayNumber(*day), expected);
}

void TestRosterRecord::timeNumbers()
{
    // Hundredths of a second since midnight, plus one, so midnight is 1 and a time of 0 does not
    // occur. One second later is 100 + 1 = 101.
    QCOMPARE(timeNumber(QTime(0, 0)), 1);
    QCOMPARE(timeNumber(QTime(0, 0, 1)), 101);
    QCOMPARE(timeNumber(QTime(12, 0)), 4320001);
    // Milliseconds are cut to hundredths: 8639999 of them plus one make 8640000, the highest
    // number of a day.
    QCOMPARE(timeNumber(QTime(23, 59, 59, 999)), 8640000);
    const std::int32_t now = clockTime();
    QVERIFY(now >= 1 && now <= 8640000);
}

void TestRosterRecord::playerQueueOrder()
{
    ErrorState error;
    PlayerNames q(error);
    // Trailing blanks are dropped before comparing and case counts: "Bob   " is new beside "bob",
    // while "bob  " is a duplicate. Blank names are turned away.
    const struct
    {
        const char *raw;
        bool added;
    } offers[] = {
        {"bob", true}, {"Alice", true},     {"alice", true}, {"Bob   ", true},  {"bob  ", false},
        {"", false},   {"        ", false}, {"Josz", true},  {"Jos\xE9", true}, {"Alice", false},
    };
    for (const auto &o : offers) {
        error.set(Error::NoRecord);  // a stale error that each insert clears
        // Names go in through the buffer: it is filled first, and insertBuffer() takes the name
        // from there.
        q.buffer.setRaw(QByteArray(o.raw));
        QCOMPARE(q.insertBuffer(), o.added);
        // A name turned away as blank or duplicate is no error, so the code has to be 0 for the
        // refused offers too.
        QCOMPARE(error.code, 0);
    }
    // Character-code order: capitals first, bytes above 0x7F after the letters.
    QStringList names;
    for (qsizetype i = 0; i < q.size(); ++i)
        names << q.name(i);
    // The order is by byte value and not alphabetical: "Josz" comes before "José" because z is
    // 0x7A and é is 0xE9, and all names with a capital come before "alice".
    QCOMPARE(names,
             QStringList({QStringLiteral("Alice"), QStringLiteral("Bob"), QStringLiteral("Josz"),
                          QStringLiteral("Jos\u00E9"), QStringLiteral("alice"), QStringLiteral("bob")}));
    QCOMPARE(q.at(1), QByteArray("Bob"));  // stored without the trailing blanks
    // find() wants the whole name in the same case. It tells "bob" at 5 from "Bob" at 1, and the
    // mere beginning "bo" gives -1.
    QCOMPARE(q.find("bob"), 5);
    QCOMPARE(q.find("Jos\xE9"), 3);
    QCOMPARE(q.find("carl"), -1);
    QCOMPARE(q.find("bo"), -1);
    q.clear();
    QCOMPARE(q.size(), 0);
}

void TestRosterRecord::playerQueueObserver()
{
    // Writes down the calls in order. Each change is announced before it happens and confirmed
    // after, which lets a view keep its rows in step with the list. It is declared before the
    // list, so it outlives the list that points to it.
    struct Log final : PlayerNames::Observer
    {
        QStringList events;
        void aboutToInsert(qsizetype i) override { events << QStringLiteral("insert %1").arg(i); }
        void inserted() override { events << QStringLiteral("inserted"); }
        void aboutToRemove(qsizetype i) override { events << QStringLiteral("remove %1").arg(i); }
        void removed() override { events << QStringLiteral("removed"); }
        void aboutToReset() override { events << QStringLiteral("reset?"); }
        void reset() override { events << QStringLiteral("reset"); }
    } log;
    ErrorState error;
    PlayerNames q(error);
    q.setObserver(&log);
    // "m" goes to 0, "a" before it to 0 as well, and "z" after both to 2. The second "m" and the
    // blank name are turned away and must not cause any call, not even the announcement.
    for (const char *n : {"m", "a", "z", "m", ""}) {
        q.buffer.setRaw(QByteArray(n));
        q.insertBuffer();
    }
    // One name out is one row out; a name not listed tells nothing.
    QVERIFY(q.remove("m"));
    QVERIFY(!q.remove("m"));
    // Two names are still in the list, yet clearing it is reported as one reset and not as two
    // removals.
    q.clear();
    QCOMPARE(log.events,
             QStringList({QStringLiteral("insert 0"), QStringLiteral("inserted"), QStringLiteral("insert 0"),
                          QStringLiteral("inserted"), QStringLiteral("insert 2"), QStringLiteral("inserted"),
                          QStringLiteral("remove 1"), QStringLiteral("removed"), QStringLiteral("reset?"),
                          QStringLiteral("reset")}));
}

// A test program of its own with its own main(), without a GUI. The .moc file has to be included
// after the class because that is defined here and not in a header.
QTEST_GUILESS_MAIN(TestRosterRecord)
#include "tst_teamrecord.moc"
