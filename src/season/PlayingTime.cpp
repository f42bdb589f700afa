#include "PlayingTime.h"

#include "ScoreReading.h"

#include "teamdata/RosterRecord.h"

#include <algorithm>

namespace tvm {

namespace {

constexpr std::uint32_t rowBit(int row) { return 1u << row; }
constexpr std::uint32_t kCourtMask = ((1u << (kCourtRows + 1)) - 1) & ~1u;  // rows 1..9
constexpr std::uint32_t kBenchMask = rowBit(10) | rowBit(11) | rowBit(12);
constexpr std::uint32_t kCaptainMask = rowBit(14);

}  // namespace

const std::vector<QString> &playingTimeColumns()
{
    static const std::vector<QString> columns{
        QStringLiteral("player"),      QStringLiteral("matches"),    QStringLiteral("games"),
        QStringLiteral("bench_games"), QStringLiteral("libero"),     QStringLiteral("setter"),
        QStringLiteral("setter_b"),    QStringLiteral("outside"),    QStringLiteral("outside_b"),
        QStringLiteral("weakside"),    QStringLiteral("weakside_b"), QStringLiteral("middle"),
        QStringLiteral("middle_b"),    QStringLiteral("bench"),      QStringLiteral("captain")};
    return columns;
}

std::array<int, 14> playingTimeCounts(const PlayerTime &p)
{
    std::array<int, 14> out{};
    out[0] = p.matches;
    out[1] = p.games;
    out[2] = p.benchGames;
    for (int r = 0; r < kCourtRows; ++r)
        out[static_cast<std::size_t>(r) + 3] = p.court[static_cast<std::size_t>(r)];
    out[12] = p.bench;
    out[13] = p.captain;
    return out;
}

std::size_t PlayingTimeCounter::playerOf(const char *bytes, std::size_t n)
{
    m_key.assign(bytes, n);
    const auto [it, added] = m_index.try_emplace(m_key, m_players.size());
    if (added) {
        PlayerTime p;
        p.raw = QByteArray(bytes, static_cast<qsizetype>(n));
        p.name = codepage::decode(bytes, n);
        m_players.push_back(std::move(p));
        m_lastRoster.push_back(-1);
    }
    return it->second;
}

void PlayingTimeCounter::add(const RosterRecord &record)
{
    const int roster = m_rosters++;
    struct Seen
    {
        std::size_t player;
        std::uint32_t rows;
    };
    std::array<Seen, kPositionRows.size()> seen{};
    // Names in a game that was not played (no score, and past what the match score adds up
    // to) are a lineup planned, not time on court.
    const unsigned played = playedGames(record);
    for (int game = 1; game <= kSeasonGames; ++game) {
        if ((played & (1u << (game - 1))) == 0) {
            m_unplayed += std::any_of(
                kPositionRows.begin(), kPositionRows.end(),
                [&](const PositionRow &pos) { return !record.cell(pos.row, game).isBlank(); });
            continue;
        }
        // The players of one game with the rows that name them: at most 13, so a plain scan.
        std::size_t count = 0;
        for (const PositionRow &pos : kPositionRows) {
            const Text<20> &cell = record.cell(pos.row, game);
            const std::size_t n = trimmedLength(cell.c, Text<20>::width);
            if (n == 0)
                continue;
            const std::size_t player = playerOf(cell.c, n);
            std::size_t i = 0;
            while (i < count && seen[i].player != player)
                ++i;
            if (i == count)
                seen[count++] = Seen{player, 0};
            seen[i].rows |= rowBit(pos.row);
        }
        for (std::size_t i = 0; i < count; ++i) {
            PlayerTime &p = m_players[seen[i].player];
            const std::uint32_t rows = seen[i].rows;
            if (rows & kCourtMask) {
                ++p.games;
                for (int r = 1; r <= kCourtRows; ++r)
                    if (rows & rowBit(r))
                        ++p.court[static_cast<std::size_t>(r - 1)];
            }
            if (rows & kBenchMask) {
                ++p.bench;
                if (!(rows & kCourtMask))
                    ++p.benchGames;
            }
            if (rows & kCaptainMask)
                ++p.captain;
            int &last = m_lastRoster[seen[i].player];
            if (last != roster) {
                last = roster;
                ++p.matches;
            }
        }
    }
}

std::vector<PlayerTime> PlayingTimeCounter::result() const
{
    std::vector<PlayerTime> out = m_players;
    std::sort(out.begin(), out.end(), [](const PlayerTime &a, const PlayerTime &b) {
        if (a.games != b.games)
            return a.games > b.games;
        return compareRaw(a.raw.constData(), static_cast<std::size_t>(a.raw.size()), b.raw.constData(),
                          static_cast<std::size_t>(b.raw.size()))
               < 0;
    });
    return out;
}

}  // namespace tvm
