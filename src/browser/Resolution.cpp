/*
 * Turns design coordinates into the positions and sizes of the wide window layout. A width test
 * tells whether that layout applies, the table lists what to place, and each entry gets its result
 * from the one scaling function, so rounding is the same throughout. The code keeps no state
 * beyond the table, which stays constant once built.
 */
#include "Resolution.h"

namespace tvm {

namespace {
using C = ResolutionEntry::Coordinate;
}  // namespace

// The cast on the first factor makes the whole product 64-bit, so a large base cannot overflow int
// before the division.
int resolutionValue(int base, int extraThousandths)
{
    // Integer hundredths × thousandths keeps the decimals exact (155 × 155 × 1.1 = 264.275);
    // C++ division of these non-negative products drops the fraction.
    const long long scaled = static_cast<long long>(base) * kWideFactorHundredths * extraThousandths;
    // Dividing once, at the end, drops a fraction only once: 417 with 1000 gives 64635000 / 100000
    // = 646, and 256 with 1050 gives 41664000 / 100000 = 416.
    return static_cast<int>(scaled / (100LL * 1000LL));
}

int ResolutionEntry::value() const { return resolutionValue(base, extraThousandths); }

const std::vector<ResolutionEntry> &resolutionTable()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<ResolutionEntry> table{
        {"teamPicture", C::X, 320, 1000},
        {"teamPicture", C::Y, 155, 1100},
        {"nameTabs", C::X, 3, 1000},
        {"nameTabs", C::Y, 5, 1000},
        {"nameTabs", C::Width, 417, 1000},
        {"nameTabs", C::Height, 245, 1000},
        {"listTitle", C::X, 90, 1000},
        {"listTitle", C::Y, 28, 1000},
        {"matchListView", C::X, 9, 1000},
        {"matchListView", C::Y, 40, 1000},
        {"matchListView", C::Width, 223, 1000},
        {"matchListView", C::Height, 180, 1000},
        {"rosterPanel", C::X, 239, 1000},
        {"rosterPanel", C::Y, 20, 1000},
        {"rosterPanel", C::Width, 175, 1000},
        {"rosterPanel", C::Height, 223, 1000},
        {"listByLabel", C::X, 12, 1000},
        {"listByLabel", C::Y, 231, 1000},
        {"orderButtons", C::X, 12, 1000},
        {"orderButtons", C::Y, 231, 1000},
        {"byRosterName", C::X, 57, 1000},
        {"byRosterName", C::Y, 232, 1000},
        {"byOpponent", C::X, 111, 1000},
        {"byOpponent", C::Y, 232, 1000},
        {"byDate", C::X, 157, 1000},
        {"byDate", C::Y, 232, 1000},
        {"totalsLabel", C::X, 256, 1050},
        {"totalsLabel", C::Y, 25, 1000},
        {"newButton", C::X, 258, 1000},
        {"newButton", C::Y, 50, 1000},
        {"editButton", C::X, 258, 1000},
        {"editButton", C::Y, 85, 1000},
        {"copyButton", C::X, 258, 1000},
        {"copyButton", C::Y, 120, 1000},
        {"deleteButton", C::X, 258, 1000},
        {"deleteButton", C::Y, 155, 1000},
        {"playerListView", C::X, 340, 1000},
        {"playerListView", C::Y, 62, 1000},
        {"playerListView", C::Width, 50, 1000},
        {"playerListView", C::Height, 90, 1000},
        {"playerListTitle", C::X, 348, 1000},
        {"playerListTitle", C::Y, 50, 1000},
    };
    return table;
}

// The comparison is strict: a width of exactly 429 gives 1.0 and keeps the normal layout, while
// 430 asks for the wide one.
bool needsResolution(double windowWidthDialogUnits) { return windowWidthDialogUnits / 429.0 > 1.0; }

}  // namespace tvm
