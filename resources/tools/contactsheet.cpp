// Renders every picture under a folder, read back through Qt's image plugins, into one PNG:
// each icon at 16, 32 and 48 pixels on a light and a dark ground, and the 16 and 32 pixel
// versions magnified four times, to judge them at the sizes the program shows them.

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // QApplication has already removed the options it knows from argv, so this counts the tool's
    // own arguments.
    if (argc < 3) {
        std::fprintf(stderr, "usage: contactsheet IMAGEDIR OUT.png\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const QStringList files = dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    const int rowH = 200;
    // The width is fixed and the height grows by one 200 pixel row per file: three files give 40 +
    // 600 = 640 pixels.
    QImage sheet(1100, 40 + rowH * int(files.size()), QImage::Format_RGB32);
    sheet.fill(QColor(236, 236, 236));
    QPainter p(&sheet);
    p.setFont(QFont(QStringLiteral("Liberation Sans"), 10));
    int y = 20;
    int failures = 0;
    for (const QString &name : files) {
        const QString path = dir.filePath(name);
        QImageReader reader(path);
        const int frames = reader.imageCount();
        const QIcon icon(path);
        QStringList sizes;
        for (const QSize &s : icon.availableSizes())
            sizes << QStringLiteral("%1").arg(s.width());
        p.setPen(Qt::black);
        p.drawText(
            10, y + 14,
            name + QStringLiteral("  frames %1  sizes %2").arg(frames).arg(sizes.join(QLatin1Char(','))));
        if (icon.isNull()) {
            ++failures;
            p.drawText(10, y + 40, QStringLiteral("DOES NOT LOAD"));
        }
        int x = 10;
        for (const QColor ground : {QColor(255, 255, 255), QColor(212, 208, 200), QColor(40, 40, 48)}) {
            for (int s : {16, 32, 48}) {
                p.fillRect(x - 4, y + 24, s + 8, s + 8, ground);
                // QIcon does not enlarge a picture, so a file with nothing above 32 pixels shows
                // its 32 pixel picture again on the 48 pixel patch.
                p.drawPixmap(x, y + 28, icon.pixmap(s, s));
                x += s + 14;
            }
            x += 10;
        }
        for (int s : {16, 32}) {
            const QPixmap pm = icon.pixmap(s, s);
            p.fillRect(x - 2, y + 22, s * 4 + 4, s * 4 + 4, QColor(212, 208, 200));
            // Without the smooth transform hint the enlarged pixels stay hard-edged blocks, which
            // keeps single pixel flaws visible.
            p.drawPixmap(QRect(x, y + 24, s * 4, s * 4), pm);
            x += s * 4 + 20;
        }
        // Pictures wider than 48 pixels are added once more, shrunk to fit 170 x 170 but not
        // enlarged: 256 x 256 becomes 170 x 170, 90 x 70 stays as it is.
        if (!QImage(path).isNull() && QImage(path).width() > 48)
            p.drawImage(
                x, y + 24,
                QImage(path).scaled(QImage(path).size().boundedTo(QSize(170, 170)), Qt::KeepAspectRatio));
        y += rowH;
    }
    p.end();
    sheet.save(QString::fromLocal8Bit(argv[2]));
    // Returns the number of files that gave no icon, 0 when each one loaded.
    return failures;
}
