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
