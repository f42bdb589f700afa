// Draws the program's icons and pictures with QPainter and writes them into a folder.
// Not part of the product build: resources/tools/drawicons.sh compiles and runs it, then
// turns the net picture into a GIF with ImageMagick (Qt has no GIF writer). The volleyball
// is the product's own paint routine (src/report/ProgramIcon.cpp), compiled in with it; it
// is also the desktop icon, written into the hicolor theme's folders under DISTDIR/icons at
// every size a desktop asks for and once as SVG.
//
// Every icon is designed on a 32 x 32 grid and painted anew at each size, so that the small
// sizes get strokes of at least one pixel instead of a blurred downscale.

#include "report/ProgramIcon.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <QSvgGenerator>
#include <QtEndian>
#include <QtMath>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Painter = std::function<void(QPainter &, int)>;

// Pen width in grid units that is never thinner than `minPx` pixels at size s.
qreal pw(qreal units, int s, qreal minPx = 1.0)
{
    // Grid units covered by one pixel: 2 at size 16, 1 at 32, about 0.67 at 48. A pen of 1.0 units
    // is therefore widened to 2 units at size 16 to stay one pixel thick, and keeps its 1 unit
    // (1.5 pixels) at size 48.
    const qreal perPx = 32.0 / s;
    return std::max(units, minPx * perPx);
}

// Paints one icon at s x s pixels. The scale maps the 32 unit grid onto the image, so paint
// functions work in grid units and use s just to choose stroke widths and the amount of detail.
QImage render(const Painter &paint, int s)
{
    QImage img(s, s, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(s / 32.0, s / 32.0);
    paint(p, s);
    p.end();
    // Painting is done on premultiplied pixels; the result goes out with straight alpha.
    return img.convertToFormat(QImage::Format_ARGB32);
}

// ---------------------------------------------------------------- volleyball

// The program's icon; the product paints the same ball on its printed pages.
void volleyball(QPainter &p, int s) { tvm::paintVolleyball(p, QRectF(0, 0, 32, 32), s); }

// ---------------------------------------------------------------- clipboard with pencil

void clipboardShape(QPainter &p, int s, QRectF board, bool withClip)
{
    p.setPen(QPen(QColor(92, 58, 24), pw(1.0, s)));
    p.setBrush(QColor(176, 122, 62));
    p.drawRoundedRect(board, 2, 2);
    const QRectF paper = board.adjusted(2.5, 4, -2.5, -2.5);
    p.setPen(QPen(QColor(120, 120, 120), pw(0.6, s, 0.7)));
    p.setBrush(Qt::white);
    p.drawRect(paper);
    p.setPen(QPen(QColor(70, 110, 190), pw(1.0, s)));
    // Fewer text lines at 16 pixels keep them apart. For the 25.5 unit board of editroster the
    // paper is 19 units high, so the step is 15 / 3 = 5 units there and 15 / 5 = 3 units at larger
    // sizes.
    const int lines = s <= 16 ? 3 : 5;
    const qreal step = (paper.height() - 4) / lines;
    for (int i = 0; i < lines; ++i) {
        const qreal y = paper.top() + 3 + i * step;
        // Lines with an odd index end 3 units earlier, which gives the ragged right edge of
        // written text.
        p.drawLine(QPointF(paper.left() + 2, y), QPointF(paper.right() - 2 - (i % 2) * 3, y));
    }
    if (withClip) {
        p.setPen(QPen(QColor(70, 70, 80), pw(0.8, s)));
        QLinearGradient g(0, board.top() - 2, 0, board.top() + 4);
        g.setColorAt(0, QColor(230, 230, 235));
        g.setColorAt(1, QColor(150, 150, 160));
        p.setBrush(g);
        // The clip is centred on the board and starts 2 units above its top edge. It ends at 3.5
        // units below that edge, just short of the paper, which starts at 4.
        const QRectF clip(board.center().x() - 5, board.top() - 2, 10, 5.5);
        p.drawRoundedRect(clip, 1.5, 1.5);
    }
}

// The clipboard goes first because the pencil has to cover it.
void editroster(QPainter &p, int s)
{
    clipboardShape(p, s, QRectF(3.5, 4.5, 20, 25.5), true);

    // pencil, lying from the lower left to the upper right over the board
    p.save();
    // From here the origin is the middle of the pencil and the x axis runs along it. The turn by
    // -45 degrees points positive x to the upper right, so the eraser end lies there and the tip
    // at x = -15 lands near (8.4, 31.6). The order matters: rotating first would also turn the
    // offset (19, 21).
    p.translate(19, 21);
    p.rotate(-45);
    const qreal w = 5.2;
    const qreal len = 20;
    const QRectF body(-len / 2, -w / 2, len, w);
    p.setPen(QPen(QColor(120, 80, 0), pw(0.8, s)));
    p.setBrush(QColor(250, 196, 40));
    p.drawRect(body);
    p.setBrush(QColor(235, 120, 140));  // eraser
    p.drawRect(QRectF(body.right() - 3.5, -w / 2, 3.5, w));
    p.setBrush(QColor(190, 190, 200));  // ferrule
    p.drawRect(QRectF(body.right() - 5.5, -w / 2, 2, w));
    QPolygonF tip;
    tip << QPointF(body.left(), -w / 2) << QPointF(body.left() - 5, 0) << QPointF(body.left(), w / 2);
    p.setBrush(QColor(240, 215, 170));
    p.drawPolygon(tip);
    QPolygonF lead;
    // The lead's back edge must lie on the sloping sides of the wooden tip. The tip narrows to
    // nothing over 5 units, so 3.3 units out the half width left is (5 - 3.3) / 5 = 0.34 of the
    // full one.
    lead << QPointF(body.left() - 3.3, -w / 2 * 0.34) << QPointF(body.left() - 5, 0)
         << QPointF(body.left() - 3.3, w / 2 * 0.34);
    p.setBrush(QColor(40, 40, 40));
    p.drawPolygon(lead);
    p.restore();
}

// ---------------------------------------------------------------- two sheets

void sheet(QPainter &p, int s, QRectF r, QColor fill)
{
    const qreal fold = 6;
    QPolygonF page;
    // The upper right corner is cut off along the fold; the small triangle painted next is the
    // flap turned down over the page.
    page << r.topLeft() << QPointF(r.right() - fold, r.top()) << QPointF(r.right(), r.top() + fold)
         << r.bottomRight() << r.bottomLeft();
    p.setPen(QPen(QColor(60, 70, 90), pw(1.0, s)));
    p.setBrush(fill);
    p.drawPolygon(page);
    QPolygonF corner;
    corner << QPointF(r.right() - fold, r.top()) << QPointF(r.right() - fold, r.top() + fold)
           << QPointF(r.right(), r.top() + fold);
    p.setBrush(QColor(200, 208, 222));
    p.drawPolygon(corner);
    p.setPen(QPen(QColor(70, 110, 190), pw(1.0, s)));
    const int lines = s <= 16 ? 2 : 4;
    const qreal top = r.top() + fold + 3;
    // The lines are spread so that the first is at top and the last 3 units above the bottom edge.
    // For the front sheet of copyroster that is 17.5 to 26.5: a step of 9 with two lines, 3 with
    // four. The lower bound of 1 avoids a division by zero for a single line.
    const qreal step = (r.bottom() - 3 - top) / std::max(1, lines - 1);
    for (int i = 0; i < lines; ++i) {
        const qreal y = top + i * step;
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3 - (i % 2) * 3, y));
    }
}

void copyroster(QPainter &p, int s)
{
    // The back sheet is painted first; the white one, shifted by 8 and 6 units, then covers its
    // lower right part.
    sheet(p, s, QRectF(3.5, 2.5, 17, 21), QColor(236, 240, 248));
    sheet(p, s, QRectF(11.5, 8.5, 17, 21), Qt::white);
}

// ---------------------------------------------------------------- red ban (delete)

// A round badge lit from the top left: light to dark, with a rim; its centre is returned.
QPointF litDisc(QPainter &p, int s, const QColor &light, const QColor &dark, const QColor &rim)
{
    const QPointF c(16, 16);
    // The highlight sits at (12, 11), up and left of the disc's centre. The far rim is about 20.9
    // units from there, beyond the gradient's radius of 17, so the lower right edge gets the plain
    // dark colour.
    QRadialGradient g(c + QPointF(-4, -5), 17);
    g.setColorAt(0, light);
    g.setColorAt(1, dark);
    p.setPen(QPen(rim, pw(1.0, s)));
    p.setBrush(g);
    p.drawEllipse(c, 14.5, 14.5);
    return c;
}

void cancelBan(QPainter &p, int s)
{
    litDisc(p, s, QColor(255, 110, 100), QColor(190, 20, 20), QColor(120, 0, 0));
    // The cross is slightly heavier at 16 pixels, where 4.2 units are 2.1 pixels.
    QPen x(Qt::white, s <= 16 ? 4.2 : 4.0);
    x.setCapStyle(Qt::RoundCap);
    p.setPen(x);
    p.drawLine(QPointF(10.5, 10.5), QPointF(21.5, 21.5));
    p.drawLine(QPointF(21.5, 10.5), QPointF(10.5, 21.5));
}

// ---------------------------------------------------------------- court from above

void court(QPainter &p, int s)
{
    // surrounding free zone
    p.setPen(QPen(QColor(20, 80, 40), pw(1.0, s)));
    p.setBrush(QColor(60, 150, 80));
    p.drawRoundedRect(QRectF(1.5, 5.5, 29, 21), 2, 2);
    // the playing area: 18 m by 9 m, here 24 x 12 units
    const QRectF area(4, 10, 24, 12);
    p.setPen(Qt::NoPen);
    // The fill comes first without a pen; the white boundary is drawn afterwards over its edge
    // with the brush switched off.
    p.setBrush(QColor(232, 140, 60));
    p.drawRect(area);
    QPen line(Qt::white, pw(1.0, s));
    p.setPen(line);
    p.setBrush(Qt::NoBrush);
    p.drawRect(area);
    // With 24 units for 18 m, 3 m are 4 units, hence x = 12 and 20 on either side of the net at
    // 16. At 16 pixels the lines would be just two pixels from the net, so they are left out.
    if (s > 16) {  // attack lines, 3 m from the net
        p.drawLine(QPointF(12, area.top()), QPointF(12, area.bottom()));
        p.drawLine(QPointF(20, area.top()), QPointF(20, area.bottom()));
    }
    // the net across the centre line, sticking out to its posts
    p.setPen(QPen(QColor(30, 30, 40), pw(1.6, s, 1.5)));
    // The net passes the side lines at y = 10 and 22 by 2.5 units at each end. Its pen is at least
    // 1.5 pixels wide, so at 16 pixels it takes 3 units and stays heavier than the court lines.
    p.drawLine(QPointF(16, 7.5), QPointF(16, 24.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 40));
    p.drawEllipse(QPointF(16, 7.5), 1.3, 1.3);
    p.drawEllipse(QPointF(16, 24.5), 1.3, 1.3);
}

// ---------------------------------------------------------------- floppy disk

void save(QPainter &p, int s)
{
    // Corners lie on half units so that at 32 pixels a one unit pen fills whole pixels: a line at
    // 3.5 covers 3 to 4. The step from (25, 3.5) to (28.5, 7) is the disk's bevelled corner.
    QPainterPath body;
    body.moveTo(3.5, 3.5);
    body.lineTo(25, 3.5);
    body.lineTo(28.5, 7);
    body.lineTo(28.5, 28.5);
    body.lineTo(3.5, 28.5);
    body.closeSubpath();
    QLinearGradient g(0, 3, 0, 29);
    g.setColorAt(0, QColor(70, 110, 200));
    g.setColorAt(1, QColor(30, 60, 140));
    p.setPen(QPen(QColor(15, 30, 80), pw(1.0, s)));
    p.setBrush(g);
    p.drawPath(body);
    // metal shutter with its slot
    p.setPen(QPen(QColor(90, 90, 100), pw(0.8, s)));
    p.setBrush(QColor(205, 208, 215));
    p.drawRect(QRectF(9, 3.5, 14, 9));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 50, 110));
    p.drawRect(QRectF(17.5, 5, 3.2, 6));
    // label
    p.setPen(QPen(QColor(120, 120, 130), pw(0.7, s, 0.7)));
    p.setBrush(QColor(250, 250, 245));
    p.drawRect(QRectF(7, 16.5, 18, 10));
    // The writing on the label is dropped at 16 pixels, where the label is just 5 pixels high.
    if (s > 16) {
        p.setPen(QPen(QColor(200, 60, 60), pw(0.9, s)));
        p.drawLine(QPointF(9, 19.5), QPointF(23, 19.5));
        p.setPen(QPen(QColor(150, 150, 160), pw(0.9, s)));
        p.drawLine(QPointF(9, 23), QPointF(21, 23));
    }
}

// ---------------------------------------------------------------- red X

void redX(QPainter &p, int s)
{
    QPainterPath x;
    // This pen is not painted with; the stroker takes its width and cap from it. With 7 units and
    // round caps the cross reaches from 3.5 to 28.5.
    QPen stroke(Qt::black, 7.0);
    stroke.setCapStyle(Qt::RoundCap);
    QPainterPath lines;
    lines.moveTo(7, 7);
    lines.lineTo(25, 25);
    lines.moveTo(25, 7);
    lines.lineTo(7, 25);
    QPainterPathStroker stroker(stroke);
    // The two strokes become one closed outline. Merging them with simplified() removes the edges
    // inside the crossing, so that the rim runs around the whole cross and one gradient fills it.
    x = stroker.createStroke(lines).simplified();
    QLinearGradient g(0, 4, 0, 28);
    g.setColorAt(0, QColor(250, 80, 70));
    g.setColorAt(1, QColor(170, 10, 10));
    p.setPen(QPen(QColor(110, 0, 0), pw(1.0, s)));
    p.setBrush(g);
    p.drawPath(x);
}

// ---------------------------------------------------------------- question mark

void help(QPainter &p, int s)
{
    const QPointF c = litDisc(p, s, QColor(110, 160, 240), QColor(20, 60, 160), QColor(10, 30, 90));
    QPen q(Qt::white, s <= 16 ? 3.6 : 3.4);
    q.setCapStyle(Qt::RoundCap);
    q.setJoinStyle(Qt::RoundJoin);
    p.setPen(q);
    // litDisc leaves its gradient as the brush, and drawPath would fill the open hook with it.
    p.setBrush(Qt::NoBrush);
    QPainterPath hook;
    // The hook runs from the left over the top to (21, 12), then back to the middle and down to y
    // = 19.5. Its round cap ends near 21.2, which leaves about one unit before the dot starts at
    // 22.3.
    hook.moveTo(11, 12.5);
    hook.cubicTo(11, 6.5, 21, 6.5, 21, 12);
    hook.cubicTo(21, 15.5, 16, 16, 16, 19.5);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 24.5), 2.2, 2.2);
}

// ---------------------------------------------------------------- printer

void printerBody(QPainter &p, int s)
{
    // paper coming out at the top
    p.setPen(QPen(QColor(90, 90, 90), pw(0.8, s)));
    p.setBrush(Qt::white);
    // The sheet reaches down to 13.5 and the body, painted later, starts at 12.5, so the paper
    // seems to come out of it.
    p.drawRect(QRectF(9, 3.5, 14, 10));
    p.setPen(QPen(QColor(70, 110, 190), pw(0.9, s)));
    p.drawLine(QPointF(11, 7), QPointF(21, 7));
    p.drawLine(QPointF(11, 10), QPointF(19, 10));
    // body
    QLinearGradient g(0, 12, 0, 25);
    g.setColorAt(0, QColor(200, 204, 212));
    g.setColorAt(1, QColor(120, 126, 138));
    p.setPen(QPen(QColor(50, 54, 64), pw(1.0, s)));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(3.5, 12.5, 25, 12), 2, 2);
    // output slot and tray
    p.setBrush(QColor(60, 64, 72));
    p.drawRect(QRectF(8, 20.5, 16, 2));
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(90, 90, 90), pw(0.8, s)));
    QPolygonF tray;
    // The tray widens from 15 units at the slot to 18 at the bottom, which makes the paper appear
    // to come forward.
    tray << QPointF(8.5, 22.5) << QPointF(23.5, 22.5) << QPointF(25, 28.5) << QPointF(7, 28.5);
    p.drawPolygon(tray);
    // power light
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 200, 60));
    p.drawEllipse(QPointF(24.5, 16), 1.3, 1.3);
}

void printer(QPainter &p, int s) { printerBody(p, s); }

// ---------------------------------------------------------------- the maker's logo (64 x 64)

void logo(QPainter &p, int)
{
    // navy badge with a gold rim, a white net line and a gold ball over it
    QLinearGradient bg(0, 1, 0, 31);
    bg.setColorAt(0, QColor(30, 50, 120));
    bg.setColorAt(1, QColor(10, 20, 70));
    // Pen widths here are plain grid units without pw(), because the logo is rendered at 64
    // pixels: a unit is two pixels, so even the 0.6 unit cords are 1.2 pixels wide. Rendering it
    // much smaller would make them fade.
    p.setPen(QPen(QColor(214, 170, 40), 1.4));
    p.setBrush(bg);
    p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 6, 6);
    // the net
    p.setPen(QPen(Qt::white, 1.3));
    p.drawLine(QPointF(6, 20), QPointF(26, 20));
    p.setPen(QPen(QColor(255, 255, 255, 150), 0.6));
    for (qreal x = 7; x < 26; x += 2.5)
        p.drawLine(QPointF(x, 20.6), QPointF(x, 25));
    p.drawLine(QPointF(6, 22.8), QPointF(26, 22.8));
    p.drawLine(QPointF(6, 25), QPointF(26, 25));
    // the ball's arc of flight and the ball
    QPen arc(QColor(214, 170, 40), 1.2);
    arc.setStyle(Qt::DotLine);
    p.setPen(arc);
    p.setBrush(Qt::NoBrush);
    QPainterPath flight;
    flight.moveTo(6, 16);
    // The flight ends inside the ball's circle, so the ball painted afterwards hides the end of
    // the dotted line.
    flight.quadTo(12, 4, 19, 8.5);
    p.drawPath(flight);
    p.setPen(QPen(QColor(120, 90, 10), 0.7));
    QRadialGradient gold(QPointF(21, 8), 5);
    gold.setColorAt(0, QColor(255, 236, 140));
    gold.setColorAt(1, QColor(214, 160, 30));
    p.setBrush(gold);
    p.drawEllipse(QPointF(22, 10), 4.2, 4.2);
    p.setPen(QPen(QColor(120, 90, 10), 0.6));
    // QPainter takes arc angles in sixteenths of a degree, counterclockwise from three o'clock:
    // this seam starts at 100 degrees and spans 110.
    p.drawArc(QRectF(19.5, 6.5, 8, 8), 100 * 16, 110 * 16);
    p.drawArc(QRectF(16.5, 8.5, 8, 8), 10 * 16, 90 * 16);
}

// ---------------------------------------------------------------- ball over the net, 90 x 70

QImage netPicture()
{
    const int w = 90, h = 70;
    // This picture is laid out directly in pixels, not on the 32 unit grid. The image starts with
    // undefined content, which is fine here because the opaque sky is painted over its whole area
    // first.
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(120, 180, 240));
    sky.setColorAt(0.75, QColor(210, 232, 250));
    p.fillRect(0, 0, w, h, sky);
    // floor
    p.fillRect(QRectF(0, 58, w, 12), QColor(222, 150, 80));
    p.setPen(QPen(Qt::white, 1.0));
    p.drawLine(QPointF(0, 61.5), QPointF(w, 61.5));
    // posts
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 70));
    p.drawRect(QRectF(6, 26, 2.5, 34));
    p.drawRect(QRectF(81.5, 26, 2.5, 34));
    // net mesh
    const QRectF net(8.5, 29, 73, 17);
    // The net spans x = 8.5 to 81.5, exactly between the inner edges of the posts. A faint white
    // fill lets the sky show through the mesh.
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawRect(net);
    p.setPen(QPen(QColor(40, 40, 50, 200), 0.8));
    for (qreal x = net.left() + 3; x < net.right(); x += 3.5)
        p.drawLine(QPointF(x, net.top()), QPointF(x, net.bottom()));
    for (qreal y = net.top() + 3.5; y < net.bottom(); y += 3.5)
        p.drawLine(QPointF(net.left(), y), QPointF(net.right(), y));
    // white top band and the bottom cord
    p.setPen(QPen(QColor(120, 120, 130), 0.6));
    p.setBrush(Qt::white);
    // Painted after the mesh, from 26.5 to 29.5, so that it covers the upper ends of the cords,
    // which start at 29.
    p.drawRect(QRectF(net.left(), net.top() - 2.5, net.width(), 3));
    p.setPen(QPen(QColor(40, 40, 50), 1.0));
    p.drawLine(QPointF(net.left(), net.bottom()), QPointF(net.right(), net.bottom()));
    // antennas
    QPen ant(QColor(220, 40, 40), 1.4);
    // Dash lengths count in pen widths, so each dash and each gap is 2 x 1.4 = 2.8 pixels.
    ant.setDashPattern({2, 2});
    p.setPen(ant);
    p.drawLine(QPointF(10, 10), QPointF(10, 29));
    p.drawLine(QPointF(80, 10), QPointF(80, 29));
    // flight arc behind the ball
    QPen arc(QColor(255, 255, 255, 200), 1.2);
    arc.setStyle(Qt::DashLine);
    p.setPen(arc);
    p.setBrush(Qt::NoBrush);
    QPainterPath flight;
    flight.moveTo(14, 34);
    flight.quadTo(30, 2, 46, 12);
    p.drawPath(flight);
    // the ball
    p.save();
    // Maps the ball's 32 unit grid onto a 20 pixel square at (44, 4). The size handed on is 20,
    // the real pixel size, so that strokes and detail suit it.
    p.translate(44, 4);
    p.scale(20.0 / 32.0, 20.0 / 32.0);
    volleyball(p, 20);
    p.restore();
    p.end();
    // The picture is opaque, so the alpha channel is dropped.
    return img.convertToFormat(QImage::Format_RGB32);
}

// ---------------------------------------------------------------- ICO writer

QByteArray dibEntry(const QImage &src)
{
    // Encodes one image as an ICO entry: a 40 byte header, the colour rows, then a one bit mask,
    // with no bitmap file header. The conversion guarantees pixels laid out as QRgb, which the
    // scan line casts below rely on.
    const QImage img = src.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width(), h = img.height();
    QByteArray out;
    auto put32 = [&out](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    auto put16 = [&out](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    // Mask rows hold one bit per pixel and are padded to a multiple of four bytes: 4 bytes for
    // widths 16 and 32, 8 bytes for 48.
    const int maskRow = ((w + 31) / 32) * 4;
    put32(40);
    put32(quint32(w));
    put32(quint32(h * 2));  // colour rows plus mask rows
    put16(1);
    put16(32);
    put32(0);
    // Size of the colour rows plus the mask, without the header: at 32 x 32 that is 4096 + 128 =
    // 4224 bytes.
    put32(quint32(w * h * 4 + maskRow * h));
    put32(0);
    put32(0);
    put32(0);
    put32(0);
    // Rows are stored from the bottom up, the mask rows below as well. The bytes go out one by one
    // as blue, green, red, alpha, so the result does not depend on the byte order of the machine.
    for (int y = h - 1; y >= 0; --y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb c = line[x];
            out.append(char(qBlue(c)));
            out.append(char(qGreen(c)));
            out.append(char(qRed(c)));
            out.append(char(qAlpha(c)));
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(maskRow, '\0');
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        // A set bit marks a fully transparent pixel, with the leftmost pixel in the highest bit: x
        // = 10 sets 0x20 in byte 1. Partly transparent pixels stay 0 and rely on their alpha
        // value.
        for (int x = 0; x < w; ++x)
            if (qAlpha(line[x]) == 0)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        out.append(row);
    }
    return out;
}

// Encodes each image before writing anything, because the directory at the front of the file needs
// the length and position of the data. Images must not exceed 256 pixels a side, the largest size
// a directory entry can express. Returns false if the file cannot be opened or the write comes up
// short.
bool writeIco(const QString &path, const std::vector<QImage> &images)
{
    std::vector<QByteArray> data;
    for (const QImage &img : images) {
        if (img.width() >= 256) {  // large sizes are stored as PNG, as usual for icons
            QByteArray png;
            QBuffer buf(&png);
            buf.open(QIODevice::WriteOnly);
            img.save(&buf, "PNG");
            data.push_back(png);
        } else {
            data.push_back(dibEntry(img));
        }
    }
    QByteArray out;
    auto put16 = [&out](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    auto put32 = [&out](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    put16(0);
    put16(1);
    put16(quint16(images.size()));
    // The data starts after the 6 byte header and 16 bytes per entry: at 54 for three images, at
    // 70 for four.
    quint32 offset = 6 + 16 * quint32(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        const int w = images[i].width(), h = images[i].height();
        // The sides are single bytes in which 0 stands for 256.
        out.append(char(w >= 256 ? 0 : w));
        out.append(char(h >= 256 ? 0 : h));
        out.append(char(0));
        out.append(char(0));
        put16(1);
        put16(32);
        put32(quint32(data[i].size()));
        put32(offset);
        // Moves on to the next image's data. A 16 x 16 entry takes 40 + 1024 + 64 = 1128 bytes, so
        // in a file of three images the second starts at 54 + 1128 = 1182.
        offset += quint32(data[i].size());
    }
    // The data must follow in the order of the directory, since the offsets were added up that
    // way.
    for (const QByteArray &d : data)
        out.append(d);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(out) == out.size();
}

// Renders the picture anew for each size instead of scaling one image, then packs the results into
// one file in the order given. The outcome is printed and returned, so main can carry on and still
// report a failure.
bool icon(const QDir &dir, const QString &name, const Painter &paint, std::vector<int> sizes)
{
    std::vector<QImage> images;
    for (int s : sizes)
        images.push_back(render(paint, s));
    const bool ok = writeIco(dir.filePath(name), images);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(dir.filePath(name)));
    return ok;
}

bool png(const QDir &dir, const QString &name, const QImage &img)
{
    const bool ok = img.save(dir.filePath(name), "PNG");
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(dir.filePath(name)));
    return ok;
}

// The desktop icon as vector paint: the ball drawn with the detail of its largest picture.
bool svg(const QDir &dir, const QString &name, const Painter &paint)
{
    QSvgGenerator gen;
    gen.setFileName(dir.filePath(name));
    gen.setSize(QSize(32, 32));
    // With a view box of 32 x 32 the paint function's grid units are the drawing's own units, so
    // the scaling done in render() is not needed.
    gen.setViewBox(QRectF(0, 0, 32, 32));
    gen.setTitle(QStringLiteral("Tavimar"));
    QPainter p;
    bool ok = p.begin(&gen);
    if (ok) {
        paint(p, 256);
        // The painter is ended by hand so that a failure to finish counts in the result, and
        // before gen goes out of scope.
        ok = p.end();
    }
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(dir.filePath(name)));
    return ok;
}

// The hicolor theme's folder for one size ("48x48/apps"), made where it is missing.
QDir themeFolder(const QDir &icons, const QString &size)
{
    const QString path = icons.filePath(QStringLiteral("hicolor/") + size + QStringLiteral("/apps"));
    // mkpath also succeeds when the folder is already there. A failure is just printed here;
    // saving into the missing folder then fails as well, and that is what makes the run fail.
    if (!QDir().mkpath(path))
        std::fprintf(stderr, "cannot make %s\n", qPrintable(path));
    return QDir(path);
}

}  // namespace

// Writes the pictures into IMAGEDIR, which must exist, and the desktop icon below DISTDIR, whose
// folders are created as needed. Returns 0 when everything was written, 1 after a failed file and
// 2 on wrong usage.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: drawicons IMAGEDIR DISTDIR\n");
        return 2;
    }
    const QDir images(QString::fromLocal8Bit(argv[1]));
    const QDir dist(QString::fromLocal8Bit(argv[2]));
    const std::vector<int> small{16, 32, 48};
    bool ok = true;
    // The &= operator does not short-circuit, so a failed file does not keep the later ones from
    // being written. File names do not follow the paint functions: ghole.ico gets the court and
    // cancel4.ICO the red cross.
    ok &= icon(images, QStringLiteral("volleyball.ico"), volleyball, {16, 32, 48, 256});
    ok &= icon(images, QStringLiteral("editroster.ICO"), editroster, small);
    ok &= icon(images, QStringLiteral("copyroster.ICO"), copyroster, small);
    ok &= icon(images, QStringLiteral("cancel.ICO"), cancelBan, small);
    ok &= icon(images, QStringLiteral("ghole.ico"), court, small);
    ok &= icon(images, QStringLiteral("save.ICO"), save, small);
    ok &= icon(images, QStringLiteral("cancel4.ICO"), redX, small);
    ok &= icon(images, QStringLiteral("Help4.ICO"), help, small);
    ok &= png(images, QStringLiteral("logo.png"), render(logo, 64));
    ok &= png(images, QStringLiteral("printer.png"), render(printer, 32));
    // the net picture goes out as PNG; drawicons.sh converts it to GIF
    ok &= png(images, QStringLiteral("volleyballnet.png"), netPicture());
    const QString appIcon = QStringLiteral("example.tavimar.Tavimar");
    const QDir icons(dist.filePath(QStringLiteral("icons")));
    for (int s : {16, 32, 48, 64, 128, 256}) {
        const QString size = QString::number(s) + QLatin1Char('x') + QString::number(s);
        ok &= png(themeFolder(icons, size), appIcon + QStringLiteral(".png"), render(volleyball, s));
    }
    ok &= svg(themeFolder(icons, QStringLiteral("scalable")), appIcon + QStringLiteral(".svg"), volleyball);
    return ok ? 0 : 1;
}
