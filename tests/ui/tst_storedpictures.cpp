// The pictures stored as pixels are the pictures Qt decodes from the resource files: every
// size of an icon, pixel for pixel, as a window or a button would draw it.
#include "ui/StoredPictures.h"

#include <QImage>
#include <QTest>

using namespace tvm;

class TestStoredPictures final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameAsDecoded_data()
    {
        QTest::addColumn<QString>("resource");
        // The stored ones; the last is not stored and comes from its file.
        for (const char *r :
             {":/images/volleyball.ico", ":/images/volleyballnet.gif", ":/images/editroster.ICO",
              ":/images/copyroster.ICO", ":/images/cancel.ICO", ":/images/ghole.ico"})
            QTest::newRow(r) << QString::fromLatin1(r);
    }

    void sameAsDecoded()
    {
        QFETCH(QString, resource);
        const QIcon decoded(resource);
        const QIcon stored = storedIcon(resource);
        QVERIFY(!decoded.availableSizes().isEmpty());
        QCOMPARE(stored.availableSizes(), decoded.availableSizes());
        // Each size as it is, and the sizes between them as the icon scales them.
        QList<QSize> sizes = decoded.availableSizes();
        sizes << QSize(20, 20) << QSize(40, 40) << QSize(64, 64);
        for (const QSize &size : sizes) {
            for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
                const QImage want = decoded.pixmap(size, mode).toImage();
                QVERIFY2(!want.isNull(), qPrintable(resource));
                QCOMPARE(stored.pixmap(size, mode).toImage(), want);
            }
        }
        const QImage picture = QPixmap(resource).toImage();
        QCOMPARE(storedPixmap(resource).toImage(), picture);
        QCOMPARE(storedPixmap(resource).toImage(), picture);  // again, from the pixmap cache
    }
};

QTEST_MAIN(TestStoredPictures)
#include "tst_storedpictures.moc"
