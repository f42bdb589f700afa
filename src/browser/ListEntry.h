#pragma once

#include "teamdata/FixedText.h"
#include "teamdata/RosterRecord.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace tvm {

// The order of the match list, as the "List By:" buttons number it: by roster name, by
// opponent, by date.
enum class ListOrder : int { RosterName = 1, Opponent = 2, Date = 3 };

// One row of the list of all rosters or of the tab shown (the numbers are the fields' numbers
// in the list formats). Positions are 64-bit, as the file layer hands them out. The key texts are
// text(80) in the table but never hold more than the record's 50 characters, so they are
// kept at 50; field 7 (a sort key) is never read and field 10 (a date key) never filled, so
// neither takes room: an entry is small, which keeps sorting 100,000 of them quick.
struct ListEntry
{
    std::int64_t recordPosition = 0;      // 6 position of the roster's record
    Text<30> rosterName;                  // 1 roster name
    Text<20> matchScore;                  // 2
    Text<20> date;                        // 3 day number as digits, blank when no date
    Text<20> winLoss;                     // 4 first 20 characters of the win/loss text
    Text<20> opponent;                    // 5 first 20 characters of the opponent
    Text<50> nameScoreKey;                // 8
    Text<50> scoreNameKey;                // 9
    std::int32_t unusedMoney = 0;         // 12
    std::int32_t unusedNumber = 0;        // 14
    std::int16_t unusedPutts = 0;         // 11
    std::uint8_t keyType = 0;             // 13
    static const Text<50> unusedDateKey;  // 10, always blank

    void clear();  // texts blank, numbers zero
    void fill(const RosterRecord &r, std::int64_t position);
};

// One distinct roster name: the name of one tab.
struct RosterNameEntry
{
    Text<30> rosterName;
};

// The list format of an order, exactly as the window definition spells it.
QString listFormat(ListOrder order);

// What orders entries whose sort fields are equal: their order in the table, or their
// positions (the order a pass over the file in physical order appends them in).
enum class EqualEntries { KeepOrder, ByPosition };

// The orders' sort fields: roster name = 1, 5, 3; opponent = 5, 1, 3; date = 3, 1, 5. Texts
// compare as compareTrimmed does; equal entries keep their order, or go by position.
void sortEntries(std::vector<ListEntry> &table, ListOrder order, EqualEntries ties = EqualEntries::KeepOrder);
// Inserts e after every entry that does not sort after it.
void insertSorted(std::vector<ListEntry> &table, const ListEntry &e, ListOrder order);
// The key by which an order finds its entry again after a save (50 characters wide).
const char *refindKey(const ListEntry &e, ListOrder order);
inline constexpr std::size_t kRefindKeyWidth = 50;

}  // namespace tvm
