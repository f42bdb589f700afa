#include "ReportPreviewIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tvm::ReportPreviewIcons {

namespace {

// Every picture is drawn on a 32 × 32 grid and scaled to the size asked for.
constexpr int grid = 32;

QPixmap canvas(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    return pm;
}

void drawPrinter(QPainter &p)
{
    const QColor body(96, 96, 104);
    p.setPen(QPen(Qt::black, 1.2));
    // Paper fed in at the top.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 3, 14, 11));
    // Body and output tray.
    p.setBrush(body);
    p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
    p.setBrush(QColor(200, 200, 205));
    p.drawRect(QRectF(6, 21, 20, 3));
    // Printed sheet coming out.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 22, 14, 7));
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.drawLine(QPointF(11, 25), QPointF(21, 25));
    p.drawLine(QPointF(11, 27), QPointF(19, 27));
    // Power light.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 200, 60));
    p.drawEllipse(QRectF(24, 15, 3, 3));
}

void drawMagnifier(QPainter &p, bool plus)
{
    p.setPen(QPen(QColor(70, 50, 20), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(20, 20), QPointF(29, 29));
    p.setPen(QPen(Qt::black, 2.5));
    p.setBrush(QColor(210, 235, 255));
    p.drawEllipse(QRectF(3, 3, 19, 19));
    if (plus) {
        p.setPen(QPen(Qt::black, 2.5, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(7.5, 12.5), QPointF(17.5, 12.5));
        p.drawLine(QPointF(12.5, 7.5), QPointF(12.5, 17.5));
    }
}

template <typename Draw>
QIcon iconOf(Draw draw)
{
    QIcon icon;
    for (int size : {16, 24, 32, 48}) {
        QPixmap pm = canvas(size);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / double(grid), size / double(grid));
        draw(p);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

}  // namespace

QIcon printer()
{
    return iconOf([](QPainter &p) { drawPrinter(p); });
}

QIcon crossedPrinter()
{
    return iconOf([](QPainter &p) {
        drawPrinter(p);
        p.setPen(QPen(QColor(210, 20, 20), 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(28, 28));
        p.drawLine(QPointF(28, 4), QPointF(4, 28));
    });
}

QIcon magnifier()
{
    return iconOf([](QPainter &p) { drawMagnifier(p, false); });
}

QIcon pdfDocument()
{
    return iconOf([](QPainter &p) {
        // A sheet with a folded corner, lines of text and a red band across it.
        QPainterPath sheet;
        sheet.moveTo(6, 2);
        sheet.lineTo(20, 2);
        sheet.lineTo(27, 9);
        sheet.lineTo(27, 30);
        sheet.lineTo(6, 30);
        sheet.closeSubpath();
        p.setPen(QPen(Qt::black, 1.2));
        p.setBrush(Qt::white);
        p.drawPath(sheet);
        p.setBrush(QColor(225, 225, 225));
        p.drawPolygon(QPolygonF({QPointF(20, 2), QPointF(20, 9), QPointF(27, 9)}));
        p.setPen(QPen(QColor(90, 90, 90), 1));
        for (const qreal y : {6.0, 10.0, 26.0})
            p.drawLine(QPointF(9, y), QPointF(y < 8 ? 17 : 24, y));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 30, 30));
        p.drawRect(QRectF(3, 13, 22, 10));
        p.setBrush(Qt::white);
        // "PDF" in strokes: no font at 16 pixels reads as well.
        p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        QPainterPath letters;
        letters.moveTo(6, 21);
        letters.lineTo(6, 15);
        letters.lineTo(9, 15);
        letters.lineTo(9, 18);
        letters.lineTo(6, 18);
        letters.moveTo(12, 15);
        letters.lineTo(12, 21);
        letters.lineTo(14, 21);
        letters.lineTo(16, 19);
        letters.lineTo(16, 17);
        letters.lineTo(14, 15);
        letters.closeSubpath();
        letters.moveTo(22, 15);
        letters.lineTo(19, 15);
        letters.lineTo(19, 21);
        letters.moveTo(19, 18);
        letters.lineTo(21.5, 18);
        p.drawPath(letters);
    });
}

QCursor zoomCursor()
{
    QPixmap pm = canvas(grid);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    drawMagnifier(p, true);
    p.end();
    // The hot spot is the lens's centre.
    return QCursor(pm, 12, 12);
}

}  // namespace tvm::ReportPreviewIcons
