#pragma once

#include <QString>

#include <cstdint>

namespace tvm::bench {

// Writes a team file of count live rosters after its header record: realistic roster
// names, opponents, dates, scores and results, and all 65 grid cells the roster form shows
// filled from a pool of about 300 player names. The same seed gives the same file.
// sameDate puts every roster on one date (a report over the whole file).
// Returns false when the file could not be written.
bool generateTeamFile(const QString &path, int count, std::uint32_t seed, bool sameDate = false);

// The number of distinct player names the generator draws from.
int playerPoolSize();

}  // namespace tvm::bench
