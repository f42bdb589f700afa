#pragma once

#include <QByteArray>
#include <QString>

#include <bit>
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
bool canEncode(const QString &s);     // every character has a Windows-1252 byte
QByteArray encode(const QString &s);  // characters it cannot hold become '?'
QString decode(const char *bytes, std::size_t n);
}  // namespace codepage

// Length of a blank-padded text without its trailing blanks. Inline: the sorts call it
// for every comparison.
inline std::size_t trimmedLength(const char *bytes, std::size_t n)
{
    while (n > 0 && bytes[n - 1] == ' ')
        --n;
    return n;
}

// Character-code order of raw bytes (unsigned), the shorter first on a common prefix.
inline int compareRaw(const char *a, std::size_t na, const char *b, std::size_t nb)
{
    const std::size_t n = na < nb ? na : nb;
    if (n > 0) {
        const int c = std::memcmp(a, b, n);
        if (c != 0)
            return c;
    }
    return na < nb ? -1 : (na > nb ? 1 : 0);
}

// Blank-padded texts in character-code order, trailing blanks ignored.
inline int compareTrimmed(const char *a, std::size_t na, const char *b, std::size_t nb)
{
    return compareRaw(a, trimmedLength(a, na), b, trimmedLength(b, nb));
}

// The text without its trailing blanks; leading and inner blanks stay.
QString withoutTrailingBlanks(const QString &s);
// Equal but for trailing blanks.
bool sameText(const QString &a, const QString &b);
// Empty or nothing but blanks.
bool isBlankText(const QString &s);
// The stored bytes of s (Windows-1252) without its trailing blanks.
QByteArray trimmedRaw(const QString &s);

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

// Two blank-padded fields of one width N, in compareTrimmed's order. Comparing the padded
// bytes gives the trimmed order unless the first difference puts a pad blank against a
// control character (below blank), which only the trimmed comparison orders right; that case
// takes the slow path. Eight bytes at a time: the sorts of 100,000 entries call it.
template <std::size_t N>
int compareField(const char *a, const char *b)
{
    std::size_t i = 0;
    for (; i + 8 <= N; i += 8) {
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) {
            // Little-endian: the lowest differing byte is the first differing character;
            // elsewhere the byte loop below finds it.
            if constexpr (std::endian::native == std::endian::little)
                i += static_cast<std::size_t>(std::countr_zero(x ^ y)) / 8;
            break;
        }
    }
    for (; i < N && a[i] == b[i]; ++i) {
    }
    if (i >= N)
        return 0;
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if ((ca == ' ' && cb < ' ') || (cb == ' ' && ca < ' '))
        return compareTrimmed(a, N, b, N);
    return ca < cb ? -1 : 1;
}

// Two text fields in compareTrimmed's order, of one width or of two.
template <std::size_t N, std::size_t M>
int compareText(const Text<N> &a, const Text<M> &b)
{
    if constexpr (N == M)
        return compareField<N>(a.c, b.c);
    else
        return compareTrimmed(a.c, N, b.c, M);
}

// Whether a field holds trimmedRaw's bytes, trailing blanks ignored.
template <std::size_t N>
bool equalsTrimmed(const Text<N> &a, const QByteArray &trimmedRaw)
{
    return compareTrimmed(a.c, N, trimmedRaw.constData(), static_cast<std::size_t>(trimmedRaw.size())) == 0;
}

// The first bytes of from that fit in to, blank-padded when from is the narrower.
template <std::size_t N, std::size_t M>
void copyPrefix(Text<N> &to, const Text<M> &from)
{
    constexpr std::size_t n = N < M ? N : M;
    std::memcpy(to.c, from.c, n);
    std::memset(to.c + n, ' ', N - n);
}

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
    void setScaled(std::int64_t v);  // cut to the digits the field holds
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
