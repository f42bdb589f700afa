#pragma once

#include "report/PageImage.h"

#include <QHash>
#include <QPixmap>
#include <QWidget>

class QPainter;

namespace tvm {

// Pictures of pages as the thumbnails showed them, by page file and size in device pixels:
// a grid shown again at a size shown before draws its pages without replaying them. A page
// file written again (another size or time) is replayed anew. Kept to a bounded total.
class PagePictureCache
{
public:
    QPixmap find(const QString &key) const { return m_pictures.value(key); }
    void insert(const QString &key, const QPixmap &picture);
    static QString keyOf(const QString &fileName, QSize pixels);

private:
    static constexpr qint64 kMaxBytes = qint64{64} * 1024 * 1024;
    QHash<QString, QPixmap> m_pictures;
    qint64 m_bytes = 0;
};

// One page image on screen: the recorded page is replayed scaled to the widget's size, so
// vector pages stay sharp at every size. A page that cannot be loaded shows nothing.
class ReportPreviewPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportPreviewPage)

public:
    explicit ReportPreviewPage(QWidget *parent = nullptr);

    bool load(const QString &fileName);  // reads the page image file again
    QString fileName() const { return m_fileName; }
    bool loaded() const { return !m_page.isNull(); }
    // Thumbnails keep their pictures there, to be drawn again without a replay; a thumbnail
    // covers its box exactly, so its picture holds the box too.
    void setPictureCache(PagePictureCache *cache) { m_pictures = cache; }

    // A page's natural size on screen: its page rectangle (thousandths of an inch) at the
    // given resolution. Empty for an image without a usable page rectangle.
    static QSizeF naturalSize(const PageImage &page, double dpiX, double dpiY);

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void replay(QPainter &p, QSize size) const;

    PageImage m_page;
    QString m_fileName;
    PagePictureCache *m_pictures = nullptr;
};

// The white, black-edged box a thumbnail sits on.
class ReportPreviewBox final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportPreviewBox)

public:
    explicit ReportPreviewBox(QWidget *parent = nullptr);
    static void paintBox(QPainter &p, const QRect &r);

protected:
    void paintEvent(QPaintEvent *event) override;
};

}  // namespace tvm
