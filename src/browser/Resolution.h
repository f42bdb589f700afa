#pragma once

#include <QString>

#include <vector>

namespace tvm {

// The wide layout of the main window, for a screen wider than its design. Each entry
// sets one coordinate of one control (named by its objectName, e.g. "matchListView") to
// base × 1.55 (× an extra factor for two entries), fraction dropped.
struct ResolutionEntry
{
    enum class Coordinate { X, Y, Width, Height };

    const char *control;
    Coordinate coordinate;
    int base;              // dialog units of the window definition
    int extraThousandths;  // extra factor in thousandths (1100 = × 1.1); 1000 = none

    int value() const;  // the dialog units set
};

inline constexpr int kWideFactorHundredths = 155;  // M = 1.55
inline constexpr int kWideTotalsPointSize = 19;    // the totals' font size in the wide layout

// base × 1.55 × extra / 1000, in exact decimal arithmetic, cut toward zero.
int resolutionValue(int base, int extraThousandths = 1000);
// The table, in the order the values are set.
const std::vector<ResolutionEntry> &resolutionTable();
// The calling condition: the maximised window's width in dialog units divided by 429 is
// greater than 1.
bool needsResolution(double windowWidthDialogUnits);

}  // namespace tvm
