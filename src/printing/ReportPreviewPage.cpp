#include "ReportPreviewPage.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>

namespace tvm {

ReportPreviewPage::ReportPreviewPage(QWidget *parent) : QWidget(parent) {}

bool ReportPreviewPage::load(const QString &fileName)
{
    m_fileName = fileName;
    if (!m_page.load(fileName))
        m_page.clear();
    update();
    return loaded();
}

QSizeF ReportPreviewPage::naturalSize(const PageImage &page, double dpiX, double dpiY)
{
    const QRect bounds = page.pageRect();
    if (page.isNull() || bounds.width() <= 0 || bounds.height() <= 0)
        return QSizeF();
    return QSizeF(bounds.width() / 1000.0 * dpiX, bounds.height() / 1000.0 * dpiY);
}

void PagePictureCache::insert(const QString &key, const QPixmap &picture)
{
    const qint64 bytes = qint64(picture.width()) * picture.height() * 4;
    if (m_bytes + bytes > kMaxBytes) {
        m_pictures.clear();
        m_bytes = 0;
    }
    m_pictures.insert(key, picture);
    m_bytes += bytes;
}

QString PagePictureCache::keyOf(const QString &fileName, QSize pixels)
{
    const QFileInfo file(fileName);
    return QStringLiteral("%1|%2|%3|%4x%5")
        .arg(fileName)
        .arg(file.size())
        .arg(file.lastModified().toMSecsSinceEpoch())
        .arg(pixels.width())
        .arg(pixels.height());
}

// The page scaled to size (the widget's, in its own coordinates), clipped to it.
void ReportPreviewPage::replay(QPainter &p, QSize size) const
{
    const QRect bounds = m_page.pageRect();
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    p.setClipRect(QRect(QPoint(0, 0), size));
    p.scale(size.width() / double(bounds.width()), size.height() / double(bounds.height()));
    p.translate(-bounds.topLeft());
    m_page.replay(p);
}

void ReportPreviewPage::paintEvent(QPaintEvent *)
{
    const QRect bounds = m_page.pageRect();
    if (m_page.isNull() || bounds.isEmpty() || width() <= 0 || height() <= 0)
        return;
    QPainter p(this);
    if (!m_pictures) {
        replay(p, size());
        return;
    }
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    const QString key = PagePictureCache::keyOf(m_fileName, pixels);
    QPixmap picture = m_pictures->find(key);
    if (picture.isNull()) {
        // The box the thumbnail covers, then the page: the same painting as straight on screen.
        picture = QPixmap(pixels);
        picture.setDevicePixelRatio(dpr);
        QPainter onPicture(&picture);
        ReportPreviewBox::paintBox(onPicture, rect());
        replay(onPicture, size());
        onPicture.end();
        m_pictures->insert(key, picture);
    }
    p.drawPixmap(0, 0, picture);
}

void ReportPreviewPage::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
        Q_EMIT clicked();
        return;
    }
    QWidget::mousePressEvent(event);
}

// The second half of a double click is not a click of its own: the first press already swapped
// the thumbnails for the zoomed page (or back), and taking it as one would swap them again.
void ReportPreviewPage::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

ReportPreviewBox::ReportPreviewBox(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ReportPreviewBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintBox(p, rect());
}

void ReportPreviewBox::paintBox(QPainter &p, const QRect &r)
{
    p.fillRect(r, Qt::white);
    p.setPen(Qt::black);
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

}  // namespace tvm
