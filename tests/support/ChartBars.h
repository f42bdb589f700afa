#pragma once

// The playing-time chart read back from its pixels: the bars of an image drawn by
// paintPlayingTimeChart, each as the widths of its stacks by position.

#include "printing/PlayingTimeReport.h"

#include <QColor>
#include <QImage>

#include <map>
#include <vector>

namespace tvm_test {

// The bars of a chart image: for each band of rows holding a bar, the pixel count of each
// position's colour along the bar on the band's middle row, and where the bar starts and ends.
struct Bar
{
    std::map<int, int> widths;  // position -> pixels
    std::map<int, int> starts;  // position -> its first pixel
    int left = 0;
    int right = 0;
};

inline std::vector<Bar> chartBars(const QImage &image)
{
    const auto positionAt = [&](int x, int y) {
        const QRgb rgb = image.pixel(x, y);
        for (int pos = 0; pos < tvm::kChartPositions; ++pos)
            if (tvm::playingTimeColour(pos).rgb() == rgb)
                return pos;
        return -1;
    };
    // A row belongs to a bar when a run of bar colours at least 16 pixels wide crosses it (the
    // legend's squares are smaller than that and lie above every bar).
    const auto barRow = [&](int y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            run = positionAt(x, y) >= 0 ? run + 1 : 0;
            if (run >= 16)
                return true;
        }
        return false;
    };
    std::vector<Bar> out;
    int y = 0;
    while (y < image.height()) {
        if (!barRow(y)) {
            ++y;
            continue;
        }
        const int top = y;
        while (y < image.height() && barRow(y))
            ++y;
        // The bar is the longest run of bar colours along the band's middle row; a stray
        // pixel of the name's text that happens to match a colour is not part of it.
        const int middle = (top + y) / 2;
        int runStart = 0;
        int bestStart = 0;
        int bestEnd = 0;
        for (int x = 0; x <= image.width(); ++x) {
            if (x < image.width() && positionAt(x, middle) >= 0)
                continue;
            if (x - runStart > bestEnd - bestStart) {
                bestStart = runStart;
                bestEnd = x;
            }
            runStart = x + 1;
        }
        Bar bar;
        bar.left = bestStart;
        bar.right = bestEnd;
        for (int x = bestStart; x < bestEnd; ++x) {
            const int pos = positionAt(x, middle);
            if (bar.widths[pos]++ == 0)
                bar.starts[pos] = x;
        }
        out.push_back(bar);
    }
    return out;
}

}  // namespace tvm_test
