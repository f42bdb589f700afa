#include "PlayerNameCache.h"

#include "PlayerList.h"

#include "teamdata/CheckError.h"
#include "teamdata/Globals.h"

#include <cstring>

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

}  // namespace

PlayerNameCache::PlayerNameCache() : m_slots(4096) {}

std::size_t PlayerNameCache::probe(std::uint64_t a, std::uint64_t b, std::uint32_t c) const
{
    const std::size_t mask = m_slots.size() - 1;
    const std::uint64_t h = (a ^ (b * 0xC2B2AE3D27D4EB4Full) ^ c) * 0x9E3779B97F4A7C15ull;
    std::size_t i = static_cast<std::size_t>(h >> m_shift);
    for (;;) {
        const Slot &s = m_slots[i];
        if (!s.used || (s.a == a && s.b == b && s.c == c))
            return i;
        i = (i + 1) & mask;
    }
}

bool PlayerNameCache::contains(const char *field20) const
{
    return m_slots[probe(load64(field20), load64(field20 + 8), load32(field20 + 16))].used != 0;
}

void PlayerNameCache::insert(const char *field20)
{
    insert(load64(field20), load64(field20 + 8), load32(field20 + 16));
}

void PlayerNameCache::insert(std::uint64_t a, std::uint64_t b, std::uint32_t c)
{
    if ((m_count + 1) * 2 > m_slots.size())
        grow();
    Slot &s = m_slots[probe(a, b, c)];
    if (s.used)
        return;
    s = Slot{a, b, c, 1};
    ++m_count;
}

void PlayerNameCache::grow()
{
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    --m_shift;
    m_count = 0;
    for (const Slot &s : old)
        if (s.used)
            insert(s.a, s.b, s.c);
}

void mergePlayerNames(Globals &g, const TeamRecord &record, PlayerNameCache &seen)
{
    PlayerQueue &q = g.PLAYERQUEUE;
    for (int column = 1; column <= 9; ++column) {
        for (int row = 1; row <= 15; ++row) {
            const char *cell = record.cell(row, column).c;
            if (blank20(cell) || seen.contains(cell))
                continue;
            std::memcpy(q.PLAYER.c, cell, 20);
            INSERTPLAYERQUEUEPROC(g);
            if (!g.error.failed())
                seen.insert(cell);
        }
    }
    q.PLAYER = record.cell(15, 9);
}

}  // namespace tvm
