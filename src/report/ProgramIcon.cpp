#include "ProgramIcon.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>
#include <QRectF>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace tvm {

namespace {

constexpr qreal grid = 32.0;

// Pen width in grid units that is never thinner than minPx pixels on an icon of s pixels.
qreal penWidth(qreal units, int s, qreal minPx = 1.0) { return std::max(units, minPx * grid / s); }

// ---------------------------------------------------------------- regions bounded by circles

// One side of a circle: the disc (inside) or everything outside it.
struct Side
{
    QPointF c;
    qreal r;
    bool inside;

    bool holds(const QPointF &p) const
    {
        const QPointF d = p - c;
        const qreal dd = d.x() * d.x() + d.y() * d.y();
        return inside ? dd < r * r : dd > r * r;
    }
};

QPointF pointAt(const QPointF &c, qreal r, qreal t) { return c + QPointF(r * std::cos(t), r * std::sin(t)); }

// Appends the arc of the circle (c, r) from angle t0 to t1 (radians, either direction) as
// cubic Bezier curves of at most a quarter turn each; the path stands at the arc's start.
// An arc that bulges less than a fiftieth of a grid unit (a sixth of a pixel on a 256-pixel
// icon) from its chord goes in as the chord: the ends of the thin seam rings are such arcs.
void appendArc(QPainterPath &path, const QPointF &c, qreal r, qreal t0, qreal t1, const QPointF &end)
{
    if (r * (1 - std::cos((t1 - t0) / 2)) < 0.02) {
        path.lineTo(end);
        return;
    }
    const int pieces = std::max(1, int(std::ceil(std::abs(t1 - t0) / (M_PI / 2) - 1e-9)));
    const qreal step = (t1 - t0) / pieces;
    const qreal k = 4.0 / 3.0 * std::tan(step / 4) * r;
    for (int i = 0; i < pieces; ++i) {
        const qreal a = t0 + i * step, b = a + step;
        const QPointF p0 = path.currentPosition();
        const QPointF p3 = i + 1 == pieces ? end : pointAt(c, r, b);
        path.cubicTo(p0 + QPointF(-std::sin(a), std::cos(a)) * k, p3 - QPointF(-std::sin(b), std::cos(b)) * k,
                     p3);
    }
}

// The region where every side holds, as closed curves of circular arcs, oriented so that
// the region lies on the same hand of each; the path fills with the winding rule, so that
// regions added to one path make their union.
void addRegion(QPainterPath &path, const std::vector<Side> &sides)
{
    struct Arc
    {
        int circle;
        qreal t0, t1;
        QPointF p0, p1;
        bool used = false;
    };
    std::vector<Arc> arcs;
    for (int i = 0; i < int(sides.size()); ++i) {
        const Side &a = sides[i];
        std::vector<qreal> cuts;
        for (int j = 0; j < int(sides.size()); ++j) {
            const Side &b = sides[j];
            const QPointF v = b.c - a.c;
            const qreal d = std::hypot(v.x(), v.y());
            if (i == j || d <= 0 || d >= a.r + b.r || d <= std::abs(a.r - b.r))
                continue;
            const qreal along = (a.r * a.r - b.r * b.r + d * d) / (2 * d);
            const qreal half = std::acos(std::clamp(along / a.r, -1.0, 1.0));
            const qreal towards = std::atan2(v.y(), v.x());
            cuts.push_back(towards - half);
            cuts.push_back(towards + half);
        }
        for (qreal &t : cuts)
            t = std::remainder(t, 2 * M_PI);
        std::sort(cuts.begin(), cuts.end());
        if (cuts.empty())
            cuts.push_back(0);
        for (std::size_t m = 0; m < cuts.size(); ++m) {
            const qreal from = cuts[m];
            const qreal to = m + 1 < cuts.size() ? cuts[m + 1] : cuts[0] + 2 * M_PI;
            const QPointF mid = pointAt(a.c, a.r, (from + to) / 2);
            bool onBorder = true;
            for (int j = 0; j < int(sides.size()) && onBorder; ++j)
                onBorder = j == i || sides[j].holds(mid);
            if (!onBorder)
                continue;
            // Inside a circle the region is kept on the left going one way round, outside
            // it going the other way.
            Arc arc{i, from, to, pointAt(a.c, a.r, from), pointAt(a.c, a.r, to)};
            if (!a.inside) {
                std::swap(arc.t0, arc.t1);
                std::swap(arc.p0, arc.p1);
            }
            arcs.push_back(arc);
        }
    }
    // Chain the arcs into closed curves, each starting where the one before ends.
    for (Arc &first : arcs) {
        if (first.used)
            continue;
        path.moveTo(first.p0);
        for (Arc *arc = &first; arc && !arc->used;) {
            arc->used = true;
            Arc *next = nullptr;
            qreal best = 1e-6;
            for (Arc &cand : arcs) {
                const QPointF gap = cand.p0 - arc->p1;
                const qreal dist = std::abs(gap.x()) + std::abs(gap.y());
                if (!cand.used && dist < best) {
                    best = dist;
                    next = &cand;
                }
            }
            if (!next && QPointF(first.p0 - arc->p1).manhattanLength() < 1e-6) {
                appendArc(path, sides[arc->circle].c, sides[arc->circle].r, arc->t0, arc->t1, first.p0);
                break;
            }
            appendArc(path, sides[arc->circle].c, sides[arc->circle].r, arc->t0, arc->t1,
                      next ? next->p0 : arc->p1);
            arc = next;
        }
        path.closeSubpath();
    }
}

// ---------------------------------------------------------------- the ball

// The ball on the design grid. Three panel groups turned by 120 degrees: group k is the
// part of the ball inside the circle C(k) and outside C(k+1); each circle passes just
// beyond the centre, so the borders between the groups swirl out from the middle like the
// seams of a real ball. Inside a group the strips run along its outer border, as arcs about
// the same centre; the seams are the borders between the groups and between the strips.
//
// Every shape is worked out once as a region bounded by circular arcs, a few Bezier curves
// each, and the shapes of one colour are filled as one path: a printed page carries the
// ball as vector paint, and with no clipping, no path arithmetic (which flattens curves
// into hundreds of short lines) and no translucent strokes (which a PDF printer turns into
// outlines), it costs a page little to record, replay and print.
struct BallShapes
{
    static constexpr qreal radius = 14.8;
    static constexpr qreal dist = 30.0;  // from the ball's centre to a circle's centre
    static constexpr qreal rho = 30.05;  // the circles' radius
    static constexpr qreal strip = 5.2;  // width of one strip
    static constexpr QPointF centre{16, 16};

    QPainterPath first;   // the outer strips
    QPainterPath second;  // the strips inside them
    QPainterPath seams;   // the borders between the groups
    // The strip borders, each split along its middle into the half over the strip outside
    // it and the half over the one inside, so that each half is painted in its own opaque
    // shade; all empty on small icons.
    QPainterPath linesOnFirst;
    QPainterPath linesOnSecond;
    QPainterPath linesOnBall;

    static QPointF centreOf(int k)
    {
        const qreal a = qDegreesToRadians(-90.0 + 120.0 * k);
        return centre + QPointF(std::cos(a), std::sin(a)) * dist;
    }

    explicit BallShapes(int s)
    {
        for (QPainterPath *p : {&first, &second, &seams, &linesOnFirst, &linesOnSecond, &linesOnBall})
            p->setFillRule(Qt::WindingFill);
        const Side inBall{centre, radius, true};
        const qreal seam = penWidth(0.8, s, 0.9) / 2;
        const qreal line = penWidth(0.6, s, 0.8) / 2;
        for (int k = 0; k < 3; ++k) {
            const QPointF ck = centreOf(k);
            const Side outNext{centreOf((k + 1) % 3), rho, false};
            // The ring from r1 to r2 about C(k)'s centre, inside the ball and outside C(k+1).
            auto ring = [&](QPainterPath &path, qreal r1, qreal r2) {
                addRegion(path, {Side{ck, r2, true}, Side{ck, r1, false}, outNext, inBall});
            };
            ring(first, rho - strip, rho);
            ring(second, rho - 2 * strip, rho - strip);
            // A stroke along an arc covers the ring of the pen's width around it.
            ring(seams, rho - seam, rho + seam);
            if (s > 16) {
                ring(linesOnFirst, rho - strip, rho - strip + line);
                ring(linesOnSecond, rho - strip - line, rho - strip);
                ring(linesOnSecond, rho - 2 * strip, rho - 2 * strip + line);
                ring(linesOnBall, rho - 2 * strip - line, rho - 2 * strip);
            }
        }
    }
};

// The shapes for an icon of s pixels; made once for each size asked for.
const BallShapes &ballShapes(int s)
{
    static std::mutex lock;
    static std::map<int, std::unique_ptr<const BallShapes>> made;
    const std::lock_guard<std::mutex> guard(lock);
    auto &shapes = made[s];
    if (!shapes)
        shapes = std::make_unique<const BallShapes>(s);
    return *shapes;
}

// A colour of the ball under a soft light from the upper left: white at a third of full
// strength at the light's centre, fading out at 0.45 of its radius, and a navy shade of the
// same strength growing towards the far edge. Laid over the colour beforehand, so the
// gradient is opaque: an opaque gradient is what a PDF file shows faithfully, and cheaply.
QRadialGradient shined(const QColor &c)
{
    constexpr qreal light = 80 / 255.0;
    auto over = [&](const QColor &top) {
        return QColor::fromRgbF(float(top.redF() * light + c.redF() * (1 - light)),
                                float(top.greenF() * light + c.greenF() * (1 - light)),
                                float(top.blueF() * light + c.blueF() * (1 - light)));
    };
    QRadialGradient gradient(BallShapes::centre + QPointF(-5, -6), BallShapes::radius * 1.6);
    gradient.setColorAt(0.0, over(Qt::white));
    gradient.setColorAt(0.45, c);
    gradient.setColorAt(1.0, over(QColor(0, 0, 40)));
    return gradient;
}

// The strip borders' navy at two thirds of full strength over c, worked out beforehand: a
// page with translucent paint in it is one a print server may turn into a picture.
QColor lineOver(const QColor &c)
{
    constexpr qreal strength = 170 / 255.0;
    const QColor navy(30, 34, 56);
    auto mix = [&](qreal top, qreal under) { return float(top * strength + under * (1 - strength)); };
    return QColor::fromRgbF(mix(navy.redF(), c.redF()), mix(navy.greenF(), c.greenF()),
                            mix(navy.blueF(), c.blueF()));
}

}  // namespace

void paintVolleyball(QPainter &p, const QRectF &target, int s, IconFinish finish)
{
    if (target.isEmpty() || s <= 0)
        return;
    const BallShapes &b = ballShapes(s);

    p.save();
    p.translate(target.topLeft());
    p.scale(target.width() / grid, target.height() / grid);
    p.setRenderHint(QPainter::Antialiasing);

    // One brush after the other with no pen, so that a page image records each shape with
    // little more than its outline.
    p.setPen(Qt::NoPen);
    const QColor ball(250, 250, 246), blue(28, 84, 178), yellow(250, 198, 28);
    const auto lit = [finish](const QColor &c) {
        return finish == IconFinish::Flat ? QBrush(c) : QBrush(shined(c));
    };
    p.setBrush(lit(ball));
    p.drawEllipse(BallShapes::centre, BallShapes::radius, BallShapes::radius);
    p.setBrush(lit(blue));
    p.drawPath(b.first);
    p.setBrush(lit(yellow));
    p.drawPath(b.second);
    p.setBrush(QColor(30, 34, 56));
    p.drawPath(b.seams);
    if (!b.linesOnFirst.isEmpty()) {
        p.setBrush(lit(lineOver(blue)));
        p.drawPath(b.linesOnFirst);
        p.setBrush(lit(lineOver(yellow)));
        p.drawPath(b.linesOnSecond);
        p.setBrush(lit(lineOver(ball)));
        p.drawPath(b.linesOnBall);
    }

    p.setPen(QPen(QColor(20, 28, 56), penWidth(1.0, s)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(BallShapes::centre, BallShapes::radius, BallShapes::radius);
    p.restore();
}

}  // namespace tvm
