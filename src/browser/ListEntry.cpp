#include "ListEntry.h"

#include "FieldIds.h"

#include "teamdata/RosterChecks.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tvm {

namespace {

Text<50> blankText50()
{
    Text<50> t;
    t.clear();
    return t;
}

// One insert at a time compares whole entries.
struct OrderLess
{
    ListOrder order;
    bool operator()(const ListEntry &a, const ListEntry &b) const
    {
        int c = 0;
        switch (order) {
        case ListOrder::Opponent:
            if ((c = compareText(a.opponent, b.opponent)) != 0)
                return c < 0;
            if ((c = compareText(a.rosterName, b.rosterName)) != 0)
                return c < 0;
            return compareText(a.date, b.date) < 0;
        case ListOrder::Date:
            if ((c = compareText(a.date, b.date)) != 0)
                return c < 0;
            if ((c = compareText(a.rosterName, b.rosterName)) != 0)
                return c < 0;
            return compareText(a.opponent, b.opponent) < 0;
        case ListOrder::RosterName:
            break;
        }
        if ((c = compareText(a.rosterName, b.rosterName)) != 0)
            return c < 0;
        if ((c = compareText(a.opponent, b.opponent)) != 0)
            return c < 0;
        return compareText(a.date, b.date) < 0;
    }
};

// A bulk sort first numbers each sort field's distinct values in their order (the values
// of a match list repeat a great deal: a few roster names, some opponents, a few thousand
// dates), so an entry's place is three small numbers. A radix sort over those, one stable
// pass a field, the last field first, orders the entries' indices; the entries are then
// gathered once in their new order.

// The rank of every entry's field among the field's distinct values, in compareField's
// order; returns the number of distinct values.
template <std::size_t W, typename Field>
std::size_t rankField(const std::vector<ListEntry> &table, Field field, std::vector<std::uint32_t> &ranks)
{
    FieldIds<W> ids;
    ranks.resize(table.size());
    for (std::size_t i = 0; i < table.size(); ++i)
        ranks[i] = ids.idOf(field(table[i]));
    std::vector<std::uint32_t> byValue(ids.size());
    for (std::size_t id = 0; id < byValue.size(); ++id)
        byValue[id] = static_cast<std::uint32_t>(id);
    std::sort(byValue.begin(), byValue.end(), [&ids](std::uint32_t a, std::uint32_t b) {
        return compareField<W>(ids.value(a), ids.value(b)) < 0;  // distinct values never tie
    });
    std::vector<std::uint32_t> rankOfId(byValue.size());
    for (std::size_t r = 0; r < byValue.size(); ++r)
        rankOfId[byValue[r]] = static_cast<std::uint32_t>(r);
    for (std::uint32_t &r : ranks)
        r = rankOfId[r];
    return byValue.size();
}

// One stable counting-sort pass: the indices in order, sorted by their ranks (each below count).
void passByRank(std::vector<std::uint32_t> &order, const std::vector<std::uint32_t> &ranks, std::size_t count,
                std::vector<std::uint32_t> &scratch)
{
    std::vector<std::uint32_t> next(count + 1, 0);
    for (const std::uint32_t i : order)
        ++next[ranks[i] + 1];
    for (std::size_t r = 1; r <= count; ++r)
        next[r] += next[r - 1];
    scratch.resize(order.size());
    for (const std::uint32_t i : order)
        scratch[next[ranks[i]]++] = i;
    order.swap(scratch);
}

// Puts table[from[i]] at i for every i, along the permutation's cycles: no second table.
void permute(std::vector<ListEntry> &table, std::vector<std::uint32_t> &from)
{
    constexpr std::uint32_t done = UINT32_MAX;
    for (std::size_t start = 0; start < from.size(); ++start) {
        if (from[start] == done || from[start] == start) {
            from[start] = done;
            continue;
        }
        ListEntry held = table[start];
        std::size_t at = start;
        while (from[at] != start) {
            const std::size_t next = from[at];
            // The entry after next is fetched meanwhile: the cycles jump all over the table.
            if (const std::size_t ahead = from[next]; ahead < table.size()) {
                const char *p = reinterpret_cast<const char *>(&table[ahead]);
                for (std::size_t line = 0; line < sizeof(ListEntry); line += 64)
                    __builtin_prefetch(p + line);
            }
            table[at] = table[next];
            from[at] = done;
            at = next;
        }
        table[at] = held;
        from[at] = done;
    }
}

template <std::size_t W1, std::size_t W2, std::size_t W3, typename F1, typename F2, typename F3>
void sortByRanks(std::vector<ListEntry> &table, EqualEntries ties, F1 f1, F2 f2, F3 f3)
{
    std::vector<std::uint32_t> order(table.size());
    if (ties == EqualEntries::KeepOrder) {
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<std::uint32_t>(i);
    } else {
        std::vector<std::pair<std::int64_t, std::uint32_t>> byPosition(table.size());
        for (std::size_t i = 0; i < table.size(); ++i)
            byPosition[i] = {table[i].recordPosition, static_cast<std::uint32_t>(i)};
        std::sort(byPosition.begin(), byPosition.end());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = byPosition[i].second;
    }
    std::vector<std::uint32_t> ranks;
    std::vector<std::uint32_t> scratch;
    passByRank(order, ranks, rankField<W3>(table, f3, ranks), scratch);
    passByRank(order, ranks, rankField<W2>(table, f2, ranks), scratch);
    passByRank(order, ranks, rankField<W1>(table, f1, ranks), scratch);
    ranks = {};
    scratch = {};
    permute(table, order);
}

}  // namespace

const Text<50> ListEntry::unusedDateKey = blankText50();

void ListEntry::clear()
{
    rosterName.clear();
    matchScore.clear();
    date.clear();
    winLoss.clear();
    opponent.clear();
    marks = 0;
    recordPosition = 0;
}

void ListEntry::fill(const RosterRecord &r, std::int64_t position, const ScoringRules &rules)
{
    fillUnmarked(r, position);
    marks = rosterMarkKinds(r, rules);
}

void ListEntry::fillUnmarked(const RosterRecord &r, std::int64_t position)
{
    marks = marksUnknown;
    rosterName = r.rosterName;
    matchScore = r.matchScore;
    date = r.date;
    copyPrefix(winLoss, r.winLoss);
    copyPrefix(opponent, r.opponent);
    recordPosition = position;
}

QString listFormat(ListOrder order)
{
    switch (order) {
    case ListOrder::Opponent:
        return QStringLiteral("90L(1)~Opponent~@s20@#5#45L~Win/Loss~@s20@#4#50L(1)~Score~@s20@#2#"
                              "85L~Roster~@s35@#1#50L~Date~@d01@#3#");
    case ListOrder::Date:
        return QStringLiteral("50L(1)~Date~@d01@#3#50L~Score~@s20@#2#85L~Roster~@s35@#1#"
                              "90L~Opponent~@s20@#5#45L~Win/Loss~@s20@#4#");
    case ListOrder::RosterName:
        break;
    }
    return QStringLiteral("85L(1)~Roster~@s35@#1#50L~Score~@s20@#2#50L~Date~@d01@#3#"
                          "90L~Opponent~@s20@#5#45L~Win/Loss~@s20@#4#");
}

void sortEntries(std::vector<ListEntry> &table, ListOrder order, EqualEntries ties)
{
    const auto rosterName = [](const ListEntry &e) { return e.rosterName.c; };
    const auto opponent = [](const ListEntry &e) { return e.opponent.c; };
    const auto date = [](const ListEntry &e) { return e.date.c; };
    switch (order) {
    case ListOrder::Opponent:
        sortByRanks<20, 30, 20>(table, ties, opponent, rosterName, date);
        return;
    case ListOrder::Date:
        sortByRanks<20, 30, 20>(table, ties, date, rosterName, opponent);
        return;
    case ListOrder::RosterName:
        break;
    }
    sortByRanks<30, 20, 20>(table, ties, rosterName, opponent, date);
}

void insertSorted(std::vector<ListEntry> &table, const ListEntry &e, ListOrder order)
{
    const OrderLess less{order};
    table.insert(std::upper_bound(table.begin(), table.end(), e, less), e);
}

Text<50> refindKey(const ListEntry &e, ListOrder order)
{
    switch (order) {
    case ListOrder::Opponent:
        return e.scoreNameKey();
    case ListOrder::Date:
        return ListEntry::unusedDateKey;
    case ListOrder::RosterName:
        break;
    }
    return e.nameScoreKey();
}

}  // namespace tvm
