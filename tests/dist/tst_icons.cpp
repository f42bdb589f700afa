// The desktop icons under resources/dist/icons are committed pictures of the program's own
// paint routine; this checks that each one is still what the routine paints at its size, so
// a change to the ball that is not redrawn (resources/tools/drawicons.sh) is caught.
#include "report/ProgramIcon.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cstdlib>

namespace {

QImage painted(int s)
{
    QImage img(s, s, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    tvm::paintVolleyball(p, QRectF(0, 0, s, s), s);
    p.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

// The share of pixels whose colour or coverage differs by more than `tolerance` levels in
// any channel: a rasteriser of another Qt version may move the antialiased edge a little.
double differing(const QImage &a, const QImage &b, int tolerance)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *la = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *lb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = std::max(
                {std::abs(qRed(la[x]) - qRed(lb[x])), std::abs(qGreen(la[x]) - qGreen(lb[x])),
                 std::abs(qBlue(la[x]) - qBlue(lb[x])), std::abs(qAlpha(la[x]) - qAlpha(lb[x]))});
            count += d > tolerance;
        }
    }
    return double(count) / (a.width() * a.height());
}

}  // namespace

class TestIcons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void committedIconIsThePaintedBall_data()
    {
        QTest::addColumn<int>("size");
        for (int s : {16, 32, 48, 64, 128, 256})
            QTest::addRow("%dx%d", s, s) << s;
    }
    void committedIconIsThePaintedBall()
    {
        QFETCH(int, size);
        const QString path =
            QStringLiteral(TVM_ICON_DIR "/hicolor/%1x%1/apps/example.tavimar.Tavimar.png").arg(size);
        QImage committed;
        QVERIFY2(committed.load(path), qPrintable(path));
        QCOMPARE(committed.size(), QSize(size, size));
        committed = committed.convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(differing(committed, painted(size), 24) < 0.002,
                 qPrintable(path + QStringLiteral(" is not what the paint routine draws at this size")));
    }
    // The comparison sees a change: the ball painted with the detail of another size differs.
    void anotherSizesDetailDiffers()
    {
        QImage coarse(256, 256, QImage::Format_ARGB32_Premultiplied);
        coarse.fill(Qt::transparent);
        QPainter p(&coarse);
        tvm::paintVolleyball(p, QRectF(0, 0, 256, 256), 16);
        p.end();
        QVERIFY(differing(coarse.convertToFormat(QImage::Format_ARGB32), painted(256), 24) >= 0.002);
    }
};

QTEST_MAIN(TestIcons)
#include "tst_icons.moc"
