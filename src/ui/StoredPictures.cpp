/*
 * Looks a resource name up among the stored pictures and turns matches into Qt pixmaps, falling
 * back to Qt's own loading when nothing matches. Both public functions share one scan of the
 * table: the pixmap takes the first match, the icon takes all of them.
 */
#include "StoredPictures.h"

#include "StoredPictureData.h"

#include <QImage>
#include <QList>
#include <QPixmapCache>

namespace tvm {

namespace {

QImage imageOf(const StoredPicture &p)
{
    // Wraps the stored pixels without copying them, so they must outlive the image.
    QImage image(p.bits, p.width, p.height, p.bytesPerLine, static_cast<QImage::Format>(p.format));
    if (p.colourCount > 0)
        image.setColorTable(QList<QRgb>(p.colours, p.colours + p.colourCount));
    return image;
}

// Returns the number of matches, so 0 tells the callers to fall back.
template <typename Each>
int forEachStored(const QString &resource, Each each)
{
    std::size_t count = 0;
    const StoredPicture *pictures = storedPictures(count);
    int found = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (resource == QLatin1String(pictures[i].resource)) {
            each(pictures[i]);
            ++found;
        }
    }
    return found;
}

}  // namespace

QPixmap storedPixmap(const QString &resource)
{
    // Kept in the pixmap cache under the resource's name, as QPixmap(resource) keeps it.
    QPixmap pixmap;
    if (QPixmapCache::find(resource, &pixmap))
        return pixmap;
    // Later matches are visited but ignored: of three entries, only the first becomes the pixmap.
    bool first = true;
    if (forEachStored(resource,
                      [&](const StoredPicture &p) {
                          if (first)
                              pixmap = QPixmap::fromImage(imageOf(p));
                          first = false;
                      })
        == 0)
        return QPixmap(resource);
    QPixmapCache::insert(resource, pixmap);
    return pixmap;
}

QIcon storedIcon(const QString &resource)
{
    QIcon icon;
    if (forEachStored(resource,
                      [&](const StoredPicture &p) { icon.addPixmap(QPixmap::fromImage(imageOf(p))); })
        == 0)
        return QIcon(resource);
    return icon;
}

}  // namespace tvm
