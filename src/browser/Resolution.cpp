/*
 * Scales the main window's design coordinates up for a wide screen. The table keeps unscaled base
 * numbers, and each entry works out its enlarged number only when value() is called, through
 * resolutionValue(). needsResolution() is a separate test that neither the table nor the scaling
 * consults, so the caller has to ask it first.
 */
#include "Resolution.h"

namespace tvm {

namespace {
using C = ResolutionEntry::Coordinate;
}  // namespace

int resolutionValue(int base, int extraThousandths)
{
    // Integer hundredths × thousandths keeps the decimals exact (155 × 155 × 1.1 = 264.275);
    // C++ division of these non-negative products drops the fraction.
    const long long scaled = static_cast<long long>(base) * RESOLUTION_M_HUNDREDTHS * extraThousandths;
    // Dividing once, after both factors, matters: 256 with 1050 gives 41664000, so 416, while
    // cutting 396.8 to 396 before the extra factor would end at 415. Nothing is rounded up: 3 with
    // 1000 gives 4.65, so 4.
    return static_cast<int>(scaled / (100LL * 1000LL));
}

int ResolutionEntry::value() const { return resolutionValue(base, extraThousandths); }

const std::vector<ResolutionEntry> &resolutionTable()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<ResolutionEntry> table{
        {"GHOLE", C::X, 320, 1000},         {"GHOLE", C::Y, 155, 1100},
        {"SHEET", C::X, 3, 1000},           {"SHEET", C::Y, 5, 1000},
        {"SHEET", C::Width, 417, 1000},     {"SHEET", C::Height, 245, 1000},
        {"LISTTITLE", C::X, 90, 1000},      {"LISTTITLE", C::Y, 28, 1000},
        {"GOLFLIST", C::X, 9, 1000},        {"GOLFLIST", C::Y, 40, 1000},
        {"GOLFLIST", C::Width, 223, 1000},  {"GOLFLIST", C::Height, 180, 1000},
        {"PANEL", C::X, 239, 1000},         {"PANEL", C::Y, 20, 1000},
        {"PANEL", C::Width, 175, 1000},     {"PANEL", C::Height, 223, 1000},
        {"LISTBY", C::X, 12, 1000},         {"LISTBY", C::Y, 231, 1000},
        {"LISTBYSCORE", C::X, 12, 1000},    {"LISTBYSCORE", C::Y, 231, 1000},
        {"LBCOURSE", C::X, 57, 1000},       {"LBCOURSE", C::Y, 232, 1000},
        {"LBSCORE", C::X, 111, 1000},       {"LBSCORE", C::Y, 232, 1000},
        {"LBDATE", C::X, 157, 1000},        {"LBDATE", C::Y, 232, 1000},
        {"TOTSTATS", C::X, 256, 1050},      {"TOTSTATS", C::Y, 25, 1000},
        {"NEW", C::X, 258, 1000},           {"NEW", C::Y, 50, 1000},
        {"EDITROUND", C::X, 258, 1000},     {"EDITROUND", C::Y, 85, 1000},
        {"COPYROUND", C::X, 258, 1000},     {"COPYROUND", C::Y, 120, 1000},
        {"DELETE", C::X, 258, 1000},        {"DELETE", C::Y, 155, 1000},
        {"PLAYERLIST", C::X, 340, 1000},    {"PLAYERLIST", C::Y, 62, 1000},
        {"PLAYERLIST", C::Width, 50, 1000}, {"PLAYERLIST", C::Height, 90, 1000},
        {"ROSTERLIST", C::X, 348, 1000},    {"ROSTERLIST", C::Y, 50, 1000},
    };
    return table;
}

// Strictly wider: 429 gives false, 429.5 true.
bool needsResolution(double windowWidthDialogUnits) { return windowWidthDialogUnits / 429.0 > 1.0; }

}  // namespace tvm
