#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tvm {

// Dense numbers for the distinct values of one fixed-width field: the first value met is 0,
// the next new one 1, and so on. Values are the field's N raw bytes; blank-padded fields of
// one width are equal exactly when their trimmed texts are. The table is small (four bytes a
// slot, the values kept once each), so the sorts' look-ups stay in the cache.
template <std::size_t N>
class FieldIds
{
public:
    static constexpr std::uint32_t absent = UINT32_MAX;

    FieldIds() : m_slots(1024, 0) {}

    std::size_t size() const { return m_count; }
    const char *value(std::uint32_t id) const { return m_values.data() + std::size_t{id} * N; }

    // The number of value, absent when it has none yet.
    std::uint32_t find(const char *value) const { return m_slots[probe(value)] - 1; }

    // The number of value, given it when it is new.
    std::uint32_t idOf(const char *value)
    {
        std::size_t slot = probe(value);
        if (m_slots[slot] != 0)
            return m_slots[slot] - 1;
        if ((m_count + 1) * 2 > m_slots.size()) {
            grow();
            slot = probe(value);
        }
        m_values.insert(m_values.end(), value, value + N);
        m_slots[slot] = static_cast<std::uint32_t>(++m_count);
        return static_cast<std::uint32_t>(m_count - 1);
    }

private:
    static_assert(N >= 8);

    static std::uint64_t word(const char *p)
    {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        return w;
    }

    // Eight bytes at a time, the last eight overlapping the word before when N is no multiple
    // of eight; the words are mixed side by side, then once more for the top bits.
    static std::uint64_t hash(const char *p)
    {
        std::uint64_t h = word(p + N - 8) * 0xC2B2AE3D27D4EB4Full;
        for (std::size_t i = 0; i + 8 < N; i += 8)
            h ^= word(p + i) * (0x9E3779B97F4A7C15ull + 2 * i);
        return (h ^ (h >> 31)) * 0x9E3779B97F4A7C15ull;
    }

    // The slot of value, or the empty slot where it would go.
    std::size_t probe(const char *value) const
    {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t i = static_cast<std::size_t>(hash(value) >> m_shift);
        for (;;) {
            const std::uint32_t s = m_slots[i];
            if (s == 0 || std::memcmp(m_values.data() + std::size_t{s - 1} * N, value, N) == 0)
                return i;
            i = (i + 1) & mask;
        }
    }

    void grow()
    {
        m_slots.assign(m_slots.size() * 2, 0);
        --m_shift;
        for (std::size_t id = 0; id < m_count; ++id) {
            std::size_t i = static_cast<std::size_t>(hash(value(static_cast<std::uint32_t>(id))) >> m_shift);
            while (m_slots[i] != 0)
                i = (i + 1) & (m_slots.size() - 1);
            m_slots[i] = static_cast<std::uint32_t>(id + 1);
        }
    }

    std::vector<std::uint32_t> m_slots;  // a value's number + 1; 0 for an empty slot
    std::vector<char> m_values;          // N bytes a value, by number
    std::size_t m_count = 0;
    int m_shift = 54;  // 64 - log2(slots)
};

}  // namespace tvm
