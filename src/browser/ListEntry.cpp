#include "ListEntry.h"

#include "FieldIds.h"

#include <algorithm>
#include <cstring>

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
            if ((c = compareText(a.CUST1, b.CUST1)) != 0) return c < 0;
            if ((c = compareText(a.COURSE, b.COURSE)) != 0) return c < 0;
            return compareText(a.DATE, b.DATE) < 0;
        case ListOrder::Date:
            if ((c = compareText(a.DATE, b.DATE)) != 0) return c < 0;
            if ((c = compareText(a.COURSE, b.COURSE)) != 0) return c < 0;
            return compareText(a.CUST1, b.CUST1) < 0;
        case ListOrder::RosterName:
            break;
        }
        if ((c = compareText(a.COURSE, b.COURSE)) != 0) return c < 0;
        if ((c = compareText(a.CUST1, b.CUST1)) != 0) return c < 0;
        return compareText(a.DATE, b.DATE) < 0;
    }
};

// A bulk sort first numbers each sort field's distinct values in their order (the values
// of a match list repeat a great deal: a few roster names, some opponents, a few thousand
// dates), so an entry's place is three small numbers and a tie-break. It then sorts those
// and gathers the entries once in their new order.
struct SortItem
{
    std::uint64_t first;          // ranks of the first and second field
    std::uint32_t third;          // rank of the third field
    std::uint32_t index;          // the entry's index in the table
    std::int64_t tie;             // what orders entries of equal fields
};

// The rank of every entry's field among the field's distinct values, in compareField's order.
template <std::size_t W, typename Field>
void rankField(const std::vector<ListEntry> &table, Field field, std::vector<std::uint32_t> &ranks)
{
    FieldIds<W> ids;
    ranks.resize(table.size());
    for (std::size_t i = 0; i < table.size(); ++i)
        ranks[i] = ids.idOf(field(table[i]));
    std::vector<std::uint32_t> byValue(ids.size());
    for (std::size_t id = 0; id < byValue.size(); ++id)
        byValue[id] = static_cast<std::uint32_t>(id);
    std::sort(byValue.begin(), byValue.end(), [&ids](std::uint32_t a, std::uint32_t b) {
        return compareField<W>(ids.value(a), ids.value(b)) < 0;   // distinct values never tie
    });
    std::vector<std::uint32_t> rankOfId(byValue.size());
    for (std::size_t r = 0; r < byValue.size(); ++r)
        rankOfId[byValue[r]] = static_cast<std::uint32_t>(r);
    for (std::uint32_t &r : ranks)
        r = rankOfId[r];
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
    std::vector<SortItem> items(table.size());
    std::vector<std::uint32_t> ranks;
    rankField<W1>(table, f1, ranks);
    for (std::size_t i = 0; i < table.size(); ++i)
        items[i].first = std::uint64_t{ranks[i]} << 32;
    rankField<W2>(table, f2, ranks);
    for (std::size_t i = 0; i < table.size(); ++i)
        items[i].first |= ranks[i];
    rankField<W3>(table, f3, ranks);
    for (std::size_t i = 0; i < table.size(); ++i) {
        items[i].third = ranks[i];
        items[i].index = static_cast<std::uint32_t>(i);
        items[i].tie = ties == EqualEntries::KeepOrder ? static_cast<std::int64_t>(i) : table[i].POINTER;
    }
    ranks = {};
    // Every item differs in its tie-break, so the plain sort gives the one order there is.
    std::sort(items.begin(), items.end(), [](const SortItem &a, const SortItem &b) {
        if (a.first != b.first)
            return a.first < b.first;
        if (a.third != b.third)
            return a.third < b.third;
        return a.tie < b.tie;
    });
    std::vector<std::uint32_t> from(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        from[i] = items[i].index;
    items = {};
    permute(table, from);
}

}  // namespace

const Text<50> ListEntry::DATEKEY = blankText50();

void ListEntry::clear()
{
    COURSE.clear();
    SCORE.clear();
    DATE.clear();
    TEES.clear();
    CUST1.clear();
    POINTER = 0;
    COURSEKEY.clear();
    SCOREKEY.clear();
    PUTTS = 0;
    MONEY = 0;
    KEYTYPE = 0;
    NUMBER = 0;
}

void ListEntry::fill(const TeamRecord &r, std::int64_t position)
{
    COURSE = r.COURSE;
    SCORE = r.SCORE;
    DATE = r.DATE;
    copyPrefix(TEES, r.TEES);
    copyPrefix(CUST1, r.CUST1);
    POINTER = position;
    COURSEKEY = r.COURSEKEY;
    SCOREKEY = r.SCOREKEY;
    PUTTS = r.PUTTS;
    MONEY = r.MONEY.get();
    KEYTYPE = 0;
    NUMBER = r.NUMBER.get();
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
    const auto course = [](const ListEntry &e) { return e.COURSE.c; };
    const auto opponent = [](const ListEntry &e) { return e.CUST1.c; };
    const auto date = [](const ListEntry &e) { return e.DATE.c; };
    switch (order) {
    case ListOrder::Opponent:
        sortByRanks<20, 30, 20>(table, ties, opponent, course, date);
        return;
    case ListOrder::Date:
        sortByRanks<20, 30, 20>(table, ties, date, course, opponent);
        return;
    case ListOrder::RosterName:
        break;
    }
    sortByRanks<30, 20, 20>(table, ties, course, opponent, date);
}

void insertSorted(std::vector<ListEntry> &table, const ListEntry &e, ListOrder order)
{
    const OrderLess less{order};
    table.insert(std::upper_bound(table.begin(), table.end(), e, less), e);
}

const char *refindKey(const ListEntry &e, ListOrder order)
{
    switch (order) {
    case ListOrder::Opponent:
        return e.SCOREKEY.c;
    case ListOrder::Date:
        return e.DATEKEY.c;
    case ListOrder::RosterName:
        break;
    }
    return e.COURSEKEY.c;
}

}  // namespace tvm
