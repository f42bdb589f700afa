#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tvm {

struct RosterRecord;

// The form's rows of the position grid, in screen order, with their record rows.
struct PositionRow
{
    int row;            // record row 1..12, 14
    const char *label;  // the form's label without its colon ("Captain" spelled so)
    int slot;           // 1..3 for the three Bench rows, else 1
};
inline constexpr std::array<PositionRow, 13> kPositionRows{{
    {1, "Libero", 1},
    {2, "Setter", 1},
    {3, "Setter/B", 1},
    {4, "Outside", 1},
    {5, "Outside/B", 1},
    {6, "Weakside", 1},
    {7, "Weakside/B", 1},
    {8, "Middle", 1},
    {9, "Middle/B", 1},
    {10, "Bench", 1},
    {11, "Bench", 2},
    {12, "Bench", 3},
    {14, "Captain", 1},
}};
inline constexpr int kSeasonGames = 5;  // the form's games; grid columns 6..9 are never shown
inline constexpr int kCourtRows = 9;    // rows 1..9 put a player on court

// One player's playing time over the rosters counted. Every (roster, game) pair counts once,
// over the games played (see playedGames()).
struct PlayerTime
{
    QByteArray raw;                       // the name's stored bytes, trailing blanks left out
    QString name;                         // decoded
    int matches = 0;                      // rosters naming the player in a game played
    int games = 0;                        // games naming the player in a court row (Libero … Middle/B)
    int benchGames = 0;                   // games naming the player on the bench and in no court row
    std::array<int, kCourtRows> court{};  // games per court row, one count per row
    int bench = 0;                        // games naming the player in any Bench row, once per game
    int captain = 0;                      // games naming the player in the Captain row
};

// The columns of the playing-time table, in the order of the CSV file and the spreadsheet.
const std::vector<QString> &playingTimeColumns();
// The columns the playing-time CSV and sheet add after playingTimeColumns(): the team roster's
// number and full name of the player, empty for a name the team roster does not hold.
inline constexpr std::array<const char *, 2> kPlayingTimeRosterColumns{"number", "full_name"};
// A player's counts in the order of playingTimeColumns() after the name.
std::array<int, 14> playingTimeCounts(const PlayerTime &p);

// Counts playing time roster by roster. Names are matched as the player list matches them:
// trailing blanks ignored, case kept, so "Ann" and "ann" are two players.
class PlayingTimeCounter
{
public:
    void add(const RosterRecord &record);  // one live roster; the caller chooses which
    // Most games first, then the name in character-code order (the player list's order).
    std::vector<PlayerTime> result() const;
    int rosters() const { return m_rosters; }
    // Games left out as not played although they name a player: a line-up planned, or a score
    // not typed yet.
    int unplayedGames() const { return m_unplayed; }

private:
    std::size_t playerOf(const char *bytes, std::size_t n);

    std::vector<PlayerTime> m_players;
    std::vector<int> m_lastRoster;  // per player: the roster that last counted a match
    std::unordered_map<std::string, std::size_t> m_index;
    std::string m_key;
    int m_rosters = 0;
    int m_unplayed = 0;
};

}  // namespace tvm
