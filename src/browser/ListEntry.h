#pragma once

#include "teamdata/FixedText.h"
#include "teamdata/RosterRecord.h"
#include "teamdata/ScoringRules.h"
#include "teamdata/TeamFile.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace tvm {

// The order of the match list, as the "List By:" buttons number it: by roster name, by
// opponent, by date.
enum class ListOrder : int { RosterName = 1, Opponent = 2, Date = 3 };

// One row of the list of all rosters or of the tab shown (the numbers are the fields' numbers
// in the list formats). Positions are 64-bit, as the file layer hands them out. Only what the
// list formats show and the sorts read is kept: the key texts (fields 8 and 9) are composed
// from the roster name and score when asked for, field 7 (a sort key) is never read, field 10
// (a date key) never filled, and the record's money, number, putts and key type are shown
// nowhere. An entry is small, which keeps loading and sorting 100,000 of them quick.
struct ListEntry
{
    std::int64_t recordPosition = 0;  // 6 position of the roster's record
    Text<30> rosterName;              // 1 roster name
    Text<20> matchScore;              // 2
    Text<20> date;                    // 3 day number as digits, blank when no date
    Text<20> winLoss;                 // 4 first 20 characters of the win/loss text
    Text<20> opponent;                // 5 first 20 characters of the opponent
    // The RosterMarkKind bits of the roster's checks, or marksUnknown until they are first
    // asked for (MatchList::marksOf). They cost no room: the entry's padding holds them.
    mutable std::uint8_t marks = 0;
    static constexpr std::uint8_t marksUnknown = 0x80;
    static const Text<50> unusedDateKey;  // 10, always blank

    void clear();  // texts blank, position zero
    // The marks go by rules.
    void fill(const RosterRecord &r, std::int64_t position, const ScoringRules &rules = ScoringRules{});
    // The same with the marks unknown: a load leaves the checks to the rows the list shows.
    void fillUnmarked(const RosterRecord &r, std::int64_t position);
    // Fields 8 and 9, "name - score" and "score - name", as a save composes them into the
    // record. A team file written elsewhere may store other key texts; the list goes by
    // what the entry shows and never reads the stored ones.
    Text<50> nameScoreKey() const { return nameScoreKeyOf(rosterName, matchScore); }
    Text<50> scoreNameKey() const { return scoreNameKeyOf(rosterName, matchScore); }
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
// The key by which an order finds its entry again after a save: the composed key texts, so
// the saved roster, whose record holds the keys the save composed, is found by the same text.
Text<50> refindKey(const ListEntry &e, ListOrder order);

}  // namespace tvm
