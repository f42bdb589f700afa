#include "DialogUnits.h"

#include <QFontMetricsF>

#include <cmath>

namespace tvm {

DialogUnits::DialogUnits(const QFont &font)
{
    const QFontMetricsF fm(font);
    // The Windows average width: the extent of the 52 letters, halved per letter pair.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    m_baseX = (fm.horizontalAdvance(letters) / 26.0 + 1.0) / 2.0;
    m_baseY = fm.height();
}

int DialogUnits::x(double units) const { return static_cast<int>(std::trunc(units * m_baseX / 4.0)); }
int DialogUnits::y(double units) const { return static_cast<int>(std::trunc(units * m_baseY / 8.0)); }

QRect DialogUnits::rect(double x0, double y0, double w, double h) const
{
    return QRect(x(x0), y(y0), x(w), y(h));
}

double DialogUnits::unitsX(int pixels) const { return pixels * 4.0 / m_baseX; }
double DialogUnits::unitsY(int pixels) const { return pixels * 8.0 / m_baseY; }

}  // namespace tvm
