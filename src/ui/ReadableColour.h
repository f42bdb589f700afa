#pragma once

#include <QColor>

class QTabWidget;
class QWidget;

namespace tvm {

// Relative luminance of a colour as the web's contrast rules define it: 0 for black, 1 for white.
double relativeLuminance(const QColor &colour);

// Contrast ratio of two colours by those rules, from 1 (the same) to 21 (black on white).
double contrastRatio(const QColor &a, const QColor &b);

// The least contrast at which a fixed text colour still reads on a dark background.
inline constexpr double minimumTextContrast = 4.5;

// The colour in which a text of the layouts' fixed colour `wanted` is drawn on `background`.
// On a light background that is the colour itself, whatever its contrast: the layouts chose it
// for a light window. On a dark background it is the same hue and saturation made lighter, just
// as much as it takes to reach minimumTextContrast (the colour itself when it already does).
QColor readableColour(const QColor &wanted, const QColor &background);

// What a text of a fixed colour is drawn over: the window (labels), an entry's base (line
// edits, their Text role), a push button's face as its style draws it (its ButtonText role).
enum class Ground { Window, Base, ButtonFace };

// Draws the widget's text in the fixed colour `wanted`, made readable against its ground, and
// chooses again whenever the widget's palette changes (a colour scheme switched while the
// program runs). Every other role keeps following the parent.
void setFixedTextColour(QWidget *widget, const QColor &wanted, Ground ground = Ground::Window);

// The same for a label that lies over a tab sheet's page without being inside it: what is
// drawn behind it is the page as the sheet's style fills it, not the window's colour.
void setFixedTextColourOnSheet(QWidget *widget, const QColor &wanted, const QTabWidget *sheet);

}  // namespace tvm
