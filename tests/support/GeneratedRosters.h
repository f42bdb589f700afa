#pragma once

#include "TeamFileBuilder.h"

#include <cstdint>
#include <vector>

namespace tvm_test {

// count rosters as a coach's seasons would leave them: realistic roster names, opponents,
// dates, scores, results and game scores, all 65 grid cells the roster form shows filled from
// a pool of about 300 player names, and creation stamps near each date. The same seed gives
// the same rosters. sameDate puts every roster on one date (a report over the whole file).
std::vector<RosterContents> generatedRosters(int count, std::uint32_t seed, bool sameDate = false);

// A team file of the header and count generated rosters, each stored as a save leaves it
// (handicap computed). False when the file could not be written.
[[nodiscard]] bool writeGeneratedTeamFile(const QString &path, int count, std::uint32_t seed,
                                          bool sameDate = false);

// The number of distinct player names the generator draws from.
int generatedPlayerPoolSize();

}  // namespace tvm_test
