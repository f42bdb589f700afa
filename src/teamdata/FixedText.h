#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tvm {

// The code page of every text stored in a team file: Windows-1252. Reading never fails: the
// five bytes the code page leaves undefined (81h, 8Dh, 8Fh, 90h, 9Dh) read as the C1 control
// characters of the same value. Writing refuses those controls, like every character outside
// the code page, so 251 characters can be stored.
namespace codepage {
bool canEncode(QChar c);
bool canEncode(const QString &s);                 // every character has a Windows-1252 byte
QByteArray encode(const QString &s);              // characters it cannot hold become '?'
QString decode(const char *bytes, std::size_t n);
}  // namespace codepage

// Length of a blank-padded text without its trailing blanks.
std::size_t trimmedLength(const char *bytes, std::size_t n);

// A fixed-width, blank-padded text field of N bytes, as stored in a record.
template <std::size_t N>
struct Text
{
    char c[N];

    static constexpr std::size_t width = N;
    QString get() const { return codepage::decode(c, trimmedLength(c, N)); }
    // Stores s cut to N bytes and blank-padded. Returns false when s held a character that
    // Windows-1252 cannot store (it is stored as '?'); entries refuse such text before this.
    bool set(const QString &s)
    {
        const QByteArray b = codepage::encode(s);
        setRaw(b);
        return codepage::canEncode(s);
    }
    void setRaw(const QByteArray &b)
    {
        const std::size_t n = std::min<std::size_t>(N, static_cast<std::size_t>(b.size()));
        std::memcpy(c, b.constData(), n);
        std::memset(c + n, ' ', N - n);
    }
    QByteArray raw() const { return QByteArray(c, static_cast<qsizetype>(trimmedLength(c, N))); }
    bool isBlank() const { return trimmedLength(c, N) == 0; }
    void clear() { std::memset(c, ' ', N); }
};

// Little-endian integers of a record, alignment 1 so the record has no padding.
template <typename T>
struct LittleEndian
{
    std::uint8_t b[sizeof(T)];

    T get() const
    {
        using U = std::make_unsigned_t<T>;
        U v = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            v |= static_cast<U>(static_cast<U>(b[i]) << (8 * i));
        return static_cast<T>(v);
    }
    void set(T value)
    {
        using U = std::make_unsigned_t<T>;
        const U v = static_cast<U>(value);
        for (std::size_t i = 0; i < sizeof(T); ++i)
            b[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
};
using Short = LittleEndian<std::int16_t>;
using Long = LittleEndian<std::int32_t>;

// Packed decimal of B bytes with D decimal places: BCD digits, sign in the low nibble of
// the last byte (0xC positive, 0xD negative).
template <std::size_t B, int D>
struct Packed
{
    std::uint8_t b[B];

    static constexpr int decimals = D;
    static constexpr int digits = static_cast<int>(2 * B - 1);
    // The value times 10^D, e.g. 12.3 in a (3, 1) field is 123.
    std::int64_t scaled() const;
    void setScaled(std::int64_t v);   // cut to the digits the field holds
};

template <std::size_t B, int D>
std::int64_t Packed<B, D>::scaled() const
{
    std::int64_t v = 0;
    for (std::size_t i = 0; i < B; ++i) {
        const int hi = b[i] >> 4;
        const int lo = b[i] & 0x0F;
        v = v * 10 + hi;
        if (i + 1 < B)
            v = v * 10 + lo;
    }
    return (b[B - 1] & 0x0F) == 0x0D ? -v : v;
}

template <std::size_t B, int D>
void Packed<B, D>::setScaled(std::int64_t v)
{
    const bool negative = v < 0;
    std::uint64_t u = negative ? static_cast<std::uint64_t>(-(v + 1)) + 1 : static_cast<std::uint64_t>(v);
    std::uint8_t out[B] = {};
    out[B - 1] = negative ? 0x0D : 0x0C;
    // Digits from the right: the last byte holds one digit and the sign.
    out[B - 1] |= static_cast<std::uint8_t>((u % 10) << 4);
    u /= 10;
    for (std::size_t i = B - 1; i-- > 0;) {
        out[i] = static_cast<std::uint8_t>(u % 10);
        u /= 10;
        out[i] |= static_cast<std::uint8_t>((u % 10) << 4);
        u /= 10;
    }
    std::memcpy(b, out, B);
}

}  // namespace tvm
