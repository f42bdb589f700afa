#pragma once

#include "PlayingTime.h"

#include "teamdata/RosterRecord.h"

#include <array>
#include <cstddef>
#include <string>

namespace tvm {

// Stored Windows-1252 bytes straight to UTF-8, through a table made once from the program's
// own code page: the exports convert millions of cells and build no QString for them.
void appendUtf8(std::string &out, const char *bytes, std::size_t n);
template <std::size_t N>
void appendUtf8(std::string &out, const Text<N> &text)
{
    appendUtf8(out, text.c, trimmedLength(text.c, N));
}
std::string utf8Of(const char *bytes, std::size_t n);

// The first characters that make a spreadsheet take a cell for a formula (or, tab and CR,
// that some of them skip before looking): a CSV field beginning with one gets an apostrophe
// before it, so that the cell shows the text and runs nothing.
inline constexpr const char *kFormulaStarts = "=+-@\t\r";
bool startsFormula(char first);

// The characters that make a CSV field quoted: RFC 4180's comma, quote and line breaks, and
// the other separators a spreadsheet's import offers (semicolon, tab), so that a reader that
// splits on those as well finds no field inside a field that would begin a formula.
inline constexpr const char *kQuotedCharacters = ",\"\r\n;\t";

// One CSV field, quoted when it holds one of kQuotedCharacters (a quote doubled), with the
// apostrophe before a formula's first character.
void appendCsvField(std::string &out, const std::string &utf8);
// The same field of stored Windows-1252 bytes, written in UTF-8 straight from them: what
// appendCsvField(out, utf8Of(bytes, n)) writes, without the string in between.
void appendCsvField(std::string &out, const char *bytes, std::size_t n);
// The most bytes such a field of n stored bytes can take: each byte four of UTF-8, doubled
// inside the quotes, the quotes and the apostrophe.
constexpr std::size_t csvFieldBound(std::size_t n) { return 8 * n + 3; }
// Writes that field at out, where csvFieldBound(n) bytes are free; returns the end of it.
char *writeCsvField(char *out, const char *bytes, std::size_t n);
template <std::size_t N>
void appendCsvField(std::string &out, const Text<N> &text)
{
    appendCsvField(out, text.c, trimmedLength(text.c, N));
}

// The texts of a roster that its rows repeat, in UTF-8.
struct RosterTexts
{
    std::string roster;
    std::string opponent;
    std::string date;  // yyyy-mm-dd, empty without a date
    std::string score;
    std::string winLoss;
    std::array<std::string, kSeasonGames> gameScore;

    static RosterTexts of(const RosterRecord &record);
};

// Calls visit(game, pos, player, n) for every row of a roster's lineup table: each named cell
// of the form, game by game, row by row in the form's order (player is the cell's bytes
// without trailing blanks). A game with a score and no named cell gives one row of its own
// (pos null, n 0), so that its score is in the table; a roster with neither gives a single
// row (game 0 too), so that every roster is.
template <typename Visit>
void forEachLineupRow(const RosterRecord &record, Visit &&visit)
{
    bool anyRow = false;
    for (int game = 1; game <= kSeasonGames; ++game) {
        bool named = false;
        for (const PositionRow &pos : kPositionRows) {
            const Text<20> &cell = record.cell(pos.row, game);
            const std::size_t n = trimmedLength(cell.c, Text<20>::width);
            if (n > 0) {
                visit(game, &pos, cell.c, n);
                named = true;
            }
        }
        if (!named && !record.gameScore(game).isBlank()) {
            visit(game, nullptr, nullptr, std::size_t{0});
            named = true;
        }
        anyRow = anyRow || named;
    }
    if (!anyRow)
        visit(0, nullptr, nullptr, std::size_t{0});
}

// The header of the lineup table.
inline constexpr std::array<const char *, 10> kLineupColumns{
    "roster", "opponent", "date", "score", "win_loss", "game", "game_score", "position", "slot", "player"};

}  // namespace tvm
