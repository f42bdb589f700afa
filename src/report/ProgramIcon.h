#pragma once

class QPainter;
class QRectF;

namespace tvm {

// The program's volleyball as vector paint, so that it stays sharp at any scale and a page
// image or a PDF file holds a few paths instead of a picture. The ball is designed on a
// 32 × 32 grid that is mapped onto target; pixelSize is the size in pixels of the icon the
// drawing stands for: it keeps strokes at least a pixel wide on small icons and leaves out
// the strip seams at 16 pixels and below. The painter's state is left as it was.
//
// Shined: lit by a soft light, through gradients, for icons on screen. Flat: every shape in
// one opaque colour, for paper: a print server that turns a document into PostScript of
// level 2 (no smooth shading) makes a page with a gradient on it into one big picture.
enum class IconFinish { Shined, Flat };
void paintVolleyball(QPainter &painter, const QRectF &target, int pixelSize = 32,
                     IconFinish finish = IconFinish::Shined);

}  // namespace tvm
