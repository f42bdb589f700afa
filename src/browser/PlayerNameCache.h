#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tvm {

struct Globals;
struct TeamRecord;

// The names a load has already put into PLAYERQUEUE, keyed by the 20 bytes of a grid field,
// so the load's merge of 65 names per roster costs a hash probe instead of a search. Only
// a fast path: a name it does not know still goes through the queue's own insert.
class PlayerNameCache
{
public:
    PlayerNameCache();

    bool contains(const char *field20) const;
    void insert(const char *field20);

private:
    struct Slot
    {
        std::uint64_t a = 0;  // the field's bytes 0-7, 8-15 and 16-19
        std::uint64_t b = 0;
        std::uint32_t c = 0;
        std::uint32_t used = 0;
    };
    std::size_t probe(std::uint64_t a, std::uint64_t b, std::uint32_t c) const;
    void insert(std::uint64_t a, std::uint64_t b, std::uint32_t c);
    void grow();

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
    int m_shift = 52;  // 64 - log2(slots)
};

// BUILDPLAYERQUEUE for a record during a load: the same names in the same order of calls,
// with names already listed answered by the cache. PLAYERQUEUE must only have grown since
// the cache was made empty together with it.
void mergePlayerNames(Globals &g, const TeamRecord &record, PlayerNameCache &seen);

}  // namespace tvm
