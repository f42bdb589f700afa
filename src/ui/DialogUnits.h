#pragma once

#include <QFont>
#include <QRect>

namespace tvm {

// Converts dialog units of a window's font to pixels, as the Windows dialog manager does:
// one horizontal unit is a quarter of the font's average character width, one vertical
// unit an eighth of its height. Window layouts are tables in these units.
class DialogUnits
{
public:
    explicit DialogUnits(const QFont &font);

    int x(double units) const;  // horizontal units to pixels, cut toward zero
    int y(double units) const;  // vertical units to pixels
    QRect rect(double x, double y, double w, double h) const;
    double unitsX(int pixels) const;  // pixels to horizontal units
    double unitsY(int pixels) const;

private:
    double m_baseX;  // average character width in pixels
    double m_baseY;  // character height in pixels
};

}  // namespace tvm
