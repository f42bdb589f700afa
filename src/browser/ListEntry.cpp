#include "ListEntry.h"

#include <algorithm>
#include <cstring>
#include <tuple>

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

// A bulk sort moves only the three sort fields and the entry's index, not whole entries;
// the entries are then gathered once in their new order.
struct SortItem
{
    char key[70];                 // the order's three fields, one after the other
    std::uint32_t index;
};

template <std::size_t W1, std::size_t W2, std::size_t W3>
struct SortItemLess
{
    bool operator()(const SortItem &a, const SortItem &b) const
    {
        int c = compareField<W1>(a.key, b.key);
        if (c == 0)
            c = compareField<W2>(a.key + W1, b.key + W1);
        if (c == 0)
            c = compareField<W3>(a.key + W1 + W2, b.key + W1 + W2);
        return c < 0;
    }
};

template <std::size_t W1, std::size_t W2, std::size_t W3, typename Fields>
void sortByItems(std::vector<ListEntry> &table, Fields fields)
{
    static_assert(W1 + W2 + W3 == sizeof(SortItem::key));
    std::vector<SortItem> items(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto [f1, f2, f3] = fields(table[i]);
        std::memcpy(items[i].key, f1, W1);
        std::memcpy(items[i].key + W1, f2, W2);
        std::memcpy(items[i].key + W1 + W2, f3, W3);
        items[i].index = static_cast<std::uint32_t>(i);
    }
    std::stable_sort(items.begin(), items.end(), SortItemLess<W1, W2, W3>{});   // equal keys keep their order
    // Put the entries in place along the permutation's cycles: no second table.
    std::vector<std::uint32_t> from(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        from[i] = items[i].index;
    items = {};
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

void sortEntries(std::vector<ListEntry> &table, ListOrder order)
{
    using Ptrs = std::tuple<const char *, const char *, const char *>;
    switch (order) {
    case ListOrder::Opponent:
        sortByItems<20, 30, 20>(table, [](const ListEntry &e) { return Ptrs{e.CUST1.c, e.COURSE.c, e.DATE.c}; });
        return;
    case ListOrder::Date:
        sortByItems<20, 30, 20>(table, [](const ListEntry &e) { return Ptrs{e.DATE.c, e.COURSE.c, e.CUST1.c}; });
        return;
    case ListOrder::RosterName:
        break;
    }
    sortByItems<30, 20, 20>(table, [](const ListEntry &e) { return Ptrs{e.COURSE.c, e.CUST1.c, e.DATE.c}; });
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
