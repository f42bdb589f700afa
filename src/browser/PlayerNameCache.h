#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tvm {

struct ErrorState;
class NameTable;
class PlayerNames;
struct RosterRecord;
class ListNotices;

// The names a load has already put into a name table, keyed by the N bytes of a record's
// field, so the load's merge of a roster's 65 player names, its opponent and its roster name
// costs a hash look-up each instead of a search. Only a fast path: a name it does not know
// still goes through the table's own insert, and a name it leaves out only costs its rosters
// that slower way.
//
// A name's hash picks one bucket of two slots (one cache line for fields of up to 32 bytes),
// and the name sits in one of them: the table doubles rather than let a name go elsewhere. So
// a look-up reads one bucket and never loops, and a whole roster's grid is checked without a
// branch per field. Where blank
// fields are never listed, the blank field is known from the start, so a blank field needs no
// test of its own.
template <std::size_t N>
class NameCache
{
public:
    enum class Blank { Known, Listed };  // left out of the table, or listed as any name

    explicit NameCache(Blank blank = Blank::Known) : m_blankKnown(blank == Blank::Known)
    {
        m_buckets.resize(buckets());
        placeBlank();
    }

    bool contains(const char *field) const { return found(keyOf(field)); }
    void insert(const char *field);
    // Whether every field of the roster's grid is blank or known: then the merge of its
    // player names has nothing to add.
    bool knowsGrid(const RosterRecord &record) const requires(N == 20);

private:
    // The field's whole 8-byte words, then its last bytes with the top bit set, which tells a
    // used slot from an empty one (all zeros) whatever the field holds.
    static constexpr std::size_t kWords = N / 8 + 1;
    static constexpr std::uint64_t kUsed = 1ull << 63;
    using Key = std::array<std::uint64_t, kWords>;
    struct alignas(64) Bucket
    {
        Key slot[2];
    };

    // Word by word, each straight from the field into a register.
    static Key keyOf(const char *field)
    {
        Key k;
        for (std::size_t i = 0; i + 1 < kWords; ++i)
            std::memcpy(&k[i], field + 8 * i, 8);
        std::uint64_t tail = 0;
        std::memcpy(&tail, field + 8 * (kWords - 1), N % 8);
        k[kWords - 1] = tail | kUsed;
        return k;
    }
    // The words added, each turned by its own amount, then one multiplication spreads them
    // into the top bits.
    std::size_t home(const Key &k) const
    {
        std::uint64_t h = k[0];
        for (std::size_t i = 1; i < kWords; ++i)
            h += (k[i] << (7 * i)) | (k[i] >> (64 - 7 * i));
        return static_cast<std::size_t>((h * 0x9E3779B97F4A7C15ull) >> m_shift);
    }
    // Both slots compared whole, without a branch between them.
    bool found(const Key &k) const
    {
        const Bucket &b = m_buckets[home(k)];
        std::uint64_t first = 0;
        std::uint64_t second = 0;
        for (std::size_t i = 0; i < kWords; ++i) {
            first |= b.slot[0][i] ^ k[i];
            second |= b.slot[1][i] ^ k[i];
        }
        return (first == 0) | (second == 0);
    }
    bool place(const Key &k);  // false when both slots of its bucket are taken by others
    void placeBlank();
    void grow();
    std::size_t buckets() const { return std::size_t{1} << (64 - m_shift); }

    std::vector<Bucket> m_buckets;
    std::size_t m_count = 0;  // names placed, the blank field's too
    int m_shift = 53;
    bool m_blankKnown;
};

using PlayerNameCache = NameCache<20>;
using OpponentCache = NameCache<40>;
using RosterNameCache = NameCache<30>;

// addRecordPlayers for a record during a load: the same names in the same order of calls,
// with names already listed answered by the cache. playerNames must only have grown since
// the cache was made empty together with it.
void mergePlayerNames(ListNotices &notices, const ErrorState &error, PlayerNames &playerNames,
                      const RosterRecord &record, PlayerNameCache &seen);
// mergeOpponent() for a record during a load, an opponent already listed answered by the
// cache; opponents must only have grown since the cache was made empty together with it.
void mergeOpponent(ListNotices &notices, const ErrorState &error, NameTable &opponents,
                   const RosterRecord &record, OpponentCache &seen);

}  // namespace tvm
