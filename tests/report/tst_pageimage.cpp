// Page images: recorded paint calls written to a file, read back and replayed.
#include "report/PageCanvas.h"
#include "report/PageImage.h"

#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace tvm;

namespace {

const QRect letter(0, 0, 8500, 11000);
constexpr double scale = 0.08;  // 680 × 880 pixels

// A page that uses every call a canvas offers, with state kept across save and restore.
void paintSample(PageCanvas &c)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(180);
    font.setBold(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    QFont italic(QStringLiteral("Liberation Serif"));
    italic.setPixelSize(140);
    italic.setItalic(true);

    c.setPen(QPen(Qt::black, 10, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    c.setBrush(Qt::NoBrush);
    c.drawRect(QRectF(500, 500, 7500, 10000));
    c.drawProgramIcon(QRectF(700, 700, 1000, 1000), 32);
    c.save();
    c.translate(QPointF(1000, 2000));
    c.setBrush(QColor(200, 220, 255));
    c.drawRect(QRectF(0, 0, 3000, 1200));
    c.setPen(QColor(0, 128, 0));
    c.setFont(font);
    c.drawText(QPointF(100, 400), QStringLiteral("Opponent: Ålesund"));
    c.setFont(italic);
    c.drawText(QPointF(100, 800), QStringLiteral("Setter/B"));
    c.save();
    c.setClipRect(QRectF(0, 900, 1500, 300), Qt::IntersectClip);
    c.drawText(QPointF(100, 1150), QStringLiteral("A name far too long for its box"));
    c.restore();
    c.restore();
    for (int y = 4000; y < 9000; y += 300)
        c.drawLine(1000, y, 7000, y);
    c.drawText(QPointF(1000, 9500), QStringLiteral("Page    1"));  // the first font and pen again
}

QImage blank()
{
    QImage img(int(letter.width() * scale), int(letter.height() * scale), QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

QImage paintedDirectly()
{
    QImage img = blank();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    PainterCanvas canvas(p);
    paintSample(canvas);
    return img;
}

QImage replayed(const PageImage &page)
{
    QImage img = blank();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    page.replay(p);
    return img;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

}  // namespace

class TestPageImage final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Saved, loaded and replayed, a page gives the pixels the paint routine gives directly,
    // and leaves the painter as it found it.
    void roundTripReplaysLikeDirectPaint()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        PageImage recorded(letter);
        {
            PageRecorder recorder(recorded);
            paintSample(recorder);
        }
        QVERIFY(recorded.operationCount() > 20);
        const QString file = dir.filePath(QStringLiteral("page.pgi"));
        QVERIFY(recorded.save(file));

        PageImage loaded;
        QVERIFY(loaded.isNull());
        QVERIFY(loaded.load(file));
        QCOMPARE(loaded.pageRect(), letter);
        QCOMPARE(loaded.operationCount(), recorded.operationCount());

        const QImage direct = paintedDirectly();
        QCOMPARE(replayed(recorded), direct);
        QCOMPARE(replayed(loaded), direct);
        // Something was drawn at all: the frame, the text and the clipped text's cut.
        QVERIFY(direct.pixel(int(500 * scale), int(3000 * scale)) != QColor(Qt::white).rgb());

        QImage img = blank();
        QPainter p(&img);
        const QPen pen(Qt::red, 3);
        p.setPen(pen);
        const QTransform before = p.transform();
        loaded.replay(p);
        QCOMPARE(p.pen(), pen);
        QCOMPARE(p.transform(), before);
        QVERIFY(!p.hasClipping());
    }

    // The recorder keeps the transform a painter would have, for routines that ask.
    void recorderTracksTranslation()
    {
        PageImage page(letter);
        PageRecorder r(page);
        r.translate(QPointF(100, 200));
        r.save();
        r.translate(QPointF(5, 5));
        QCOMPARE(r.transform().map(QPointF(0, 0)), QPointF(105, 205));
        r.restore();
        QCOMPARE(r.transform().map(QPointF(0, 0)), QPointF(100, 200));
        r.restore();  // unbalanced: ignored, as by a painter
        QCOMPARE(r.transform().map(QPointF(0, 0)), QPointF(100, 200));
    }

    // Missing, empty, truncated at any length, of another format or version: no page.
    void badFilesDoNotLoad()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        PageImage recorded(letter);
        {
            PageRecorder recorder(recorded);
            paintSample(recorder);
        }
        const QString good = dir.filePath(QStringLiteral("good.pgi"));
        QVERIFY(recorded.save(good));
        const QByteArray bytes = readAll(good);
        QVERIFY(bytes.size() > 100);

        PageImage page;
        QVERIFY(!page.load(dir.filePath(QStringLiteral("missing.pgi"))));
        QVERIFY(page.isNull());

        const QString bad = dir.filePath(QStringLiteral("bad.pgi"));
        for (qsizetype n = 0; n < bytes.size(); ++n) {
            QVERIFY(write(bad, bytes.left(n)));
            QVERIFY(page.load(good));  // a good page first: a failed load leaves nothing
            QVERIFY2(!page.load(bad), qPrintable(QStringLiteral("cut at %1 of %2").arg(n).arg(bytes.size())));
            QVERIFY(page.isNull());
            QCOMPARE(page.operationCount(), 0);
        }

        QByteArray trailing = bytes + QByteArray("x");
        QByteArray otherVersion = bytes;
        otherVersion[5] = char(otherVersion[5] + 1);  // the version follows the 4-byte magic
        QImage png(8, 8, QImage::Format_RGB32);
        png.fill(Qt::white);
        QVERIFY(png.save(dir.filePath(QStringLiteral("foreign.png"))));
        const QByteArray foreign = readAll(dir.filePath(QStringLiteral("foreign.png")));
        QVERIFY(!foreign.isEmpty());
        // The last operation (kind, flag, 4-byte index, four doubles: 38 bytes) is a text;
        // pointing it past the text table would make replay read outside the table.
        QByteArray badIndex = bytes;
        for (qsizetype i = bytes.size() - 36; i < bytes.size() - 32; ++i)
            badIndex[i] = char(0x7f);
        QByteArray text("Page images are not text files at all, though this one pretends to be.\n");
        for (const QByteArray &content : {trailing, otherVersion, badIndex, foreign, text}) {
            QVERIFY(write(bad, content));
            QVERIFY(!page.load(bad));
            QVERIFY(page.isNull());
        }
        QVERIFY(page.load(good));
    }
};

QTEST_MAIN(TestPageImage)
#include "tst_pageimage.moc"
