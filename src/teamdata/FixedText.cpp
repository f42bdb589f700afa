#include "FixedText.h"

#include <array>

namespace tvm {

namespace {

// Windows-1252 bytes 0x80–0x9F. The five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) read as the C1 control of the same value, so nothing in a file is lost
// when it is shown; they are never written back, because no entry accepts a C1 control.
constexpr std::array<char16_t, 32> high = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr bool undefinedByte(unsigned b)
{
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

// The byte for a character, or -1 when the code page has none.
int byteFor(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    if (u >= 0x80 && u < 0xA0)
        return -1;  // C1 controls, including the five undefined bytes
    for (unsigned i = 0; i < high.size(); ++i)
        if (high[i] == u && !undefinedByte(0x80 + i))
            return static_cast<int>(0x80 + i);
    return -1;
}

}  // namespace

namespace codepage {

bool canEncode(QChar c) { return byteFor(c.unicode()) >= 0; }

bool canEncode(const QString &s)
{
    for (const QChar c : s)
        if (byteFor(c.unicode()) < 0)
            return false;
    return true;
}

QByteArray encode(const QString &s)
{
    QByteArray out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        // A character outside the basic plane is one '?' for both its halves.
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
            ++i;
        const int b = byteFor(c.unicode());
        out.append(b < 0 ? '?' : static_cast<char>(b));
    }
    return out;
}

QString decode(const char *bytes, std::size_t n)
{
    QString out(static_cast<qsizetype>(n), Qt::Uninitialized);
    QChar *o = out.data();
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        o[i] = QChar(b >= 0x80 && b < 0xA0 ? high[b - 0x80] : static_cast<char16_t>(b));
    }
    return out;
}

}  // namespace codepage

QString withoutTrailingBlanks(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}

bool sameText(const QString &a, const QString &b)
{
    return withoutTrailingBlanks(a) == withoutTrailingBlanks(b);
}

bool isBlankText(const QString &s) { return withoutTrailingBlanks(s).isEmpty(); }

QByteArray trimmedRaw(const QString &s)
{
    QByteArray b = codepage::encode(s);
    b.truncate(static_cast<qsizetype>(trimmedLength(b.constData(), static_cast<std::size_t>(b.size()))));
    return b;
}

}  // namespace tvm
