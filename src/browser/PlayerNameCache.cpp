#include "PlayerNameCache.h"

#include "PlayerList.h"

#include "teamdata/ReportFailure.h"
#include "teamdata/RosterRecord.h"

#include "core/ErrorState.h"

namespace tvm {

namespace {

std::uint64_t load64(const char *p)
{
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::uint32_t load32(const char *p)
{
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

constexpr std::uint64_t kBlanks = 0x2020202020202020ull;

bool blank20(const char *p)
{
    return load64(p) == kBlanks && load64(p + 8) == kBlanks && load32(p + 16) == 0x20202020u;
}

// The grid: the games a roster's names are looked up in, and its later columns, where only
// blanks are expected (a name there takes the slow way).
constexpr int kGames = 5;
constexpr int kRows = 15;
constexpr int kColumns = 9;
constexpr std::size_t kField = 20;

// At most one name in four buckets; and past one in sixteen a name that cannot be placed is
// left out rather than the table doubled once more.
constexpr std::size_t kMaxFill = 4;
constexpr std::size_t kMaxSparseness = 16;

}  // namespace

// The blank field, where it is known from the start; placed first, into an empty table, so it
// always fits.
template <std::size_t N>
void NameCache<N>::placeBlank()
{
    m_count = 0;
    if (!m_blankKnown)
        return;
    char blank[N];
    std::memset(blank, ' ', sizeof blank);
    (void)place(keyOf(blank));
    m_count = 1;
}

template <std::size_t N>
bool NameCache<N>::place(const Key &k)
{
    for (Key &s : m_buckets[home(k)].slot) {
        if (s[kWords - 1] == 0) {
            s = k;
            return true;
        }
        if (s == k)
            return true;
    }
    return false;
}

template <std::size_t N>
void NameCache<N>::insert(const char *field)
{
    const Key k = keyOf(field);
    if (found(k))
        return;
    if ((m_count + 1) * kMaxFill > buckets())
        grow();
    // A name that still finds its bucket full once the table is sparse is left out.
    while (!place(k)) {
        if (buckets() >= kMaxSparseness * (m_count + 1))
            return;
        grow();
    }
    ++m_count;
}

// Twice the buckets, as often as it takes for every name to fit, until the table is sparse:
// a name that then finds its bucket full is left out, as insert() leaves out a name it cannot
// place.
template <std::size_t N>
void NameCache<N>::grow()
{
    std::vector<Bucket> old;
    old.swap(m_buckets);
    for (bool whole = false; !whole;) {
        --m_shift;
        m_buckets.assign(buckets(), Bucket{});
        placeBlank();
        whole = true;
        for (const Bucket &b : old)
            for (const Key &k : b.slot) {
                if (k[kWords - 1] == 0 || found(k))
                    continue;
                if (place(k))
                    ++m_count;
                else
                    whole = false;
            }
        whole = whole || buckets() >= kMaxSparseness * m_count;
    }
}

template <std::size_t N>
bool NameCache<N>::knowsGrid(const RosterRecord &record) const requires(N == 20)
{
    // Gathered with & rather than &&: one answer for the whole grid, and no branch to guess
    // wrong on each field.
    bool known = true;
    std::uint64_t unused = 0;  // any bit that is not a blank in the columns after the games
    for (int row = 1; row <= kRows; ++row) {
        for (int game = 1; game <= kGames; ++game)
            known &= found(keyOf(record.cell(row, game).c));
        for (int column = kGames + 1; column <= kColumns; ++column) {
            const char *p = record.cell(row, column).c;
            unused |= (load64(p) ^ kBlanks) | (load64(p + 8) ^ kBlanks) | (load32(p + 16) ^ 0x20202020u);
        }
    }
    return known & (unused == 0);
}

template class NameCache<20>;
template class NameCache<40>;
template class NameCache<30>;

void mergePlayerNames(ListNotices &notices, const ErrorState &error, PlayerNames &playerNames,
                      const RosterRecord &record, PlayerNameCache &seen)
{
    PlayerNames &q = playerNames;
    if (!seen.knowsGrid(record)) {
        for (int column = 1; column <= kColumns; ++column) {
            for (int row = 1; row <= kRows; ++row) {
                const char *cell = record.cell(row, column).c;
                if (blank20(cell) || seen.contains(cell))
                    continue;
                std::memcpy(q.buffer.c, cell, kField);
                addQueuedPlayer(notices, error, q);
                if (!error.failed())
                    seen.insert(cell);
            }
        }
    }
    q.buffer = record.cell(15, 9);
}

void mergeOpponent(ListNotices &notices, const ErrorState &error, NameTable &opponents,
                   const RosterRecord &record, OpponentCache &seen)
{
    if (seen.contains(record.opponent.c))
        return;  // blank, or listed already
    mergeOpponent(notices, error, opponents, record);
    if (!error.failed())
        seen.insert(record.opponent.c);
}

}  // namespace tvm
