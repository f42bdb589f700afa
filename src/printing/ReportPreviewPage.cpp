#include "ReportPreviewPage.h"

#include <QMouseEvent>
#include <QPainter>

namespace tvm {

ReportPreviewPage::ReportPreviewPage(QWidget *parent)
    : QWidget(parent)
{
}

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

void ReportPreviewPage::paintEvent(QPaintEvent *)
{
    const QRect bounds = m_page.pageRect();
    if (m_page.isNull() || bounds.isEmpty() || width() <= 0 || height() <= 0)
        return;
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                     | QPainter::SmoothPixmapTransform);
    p.setClipRect(rect());
    p.scale(width() / double(bounds.width()), height() / double(bounds.height()));
    p.translate(-bounds.topLeft());
    m_page.replay(p);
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

ReportPreviewBox::ReportPreviewBox(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ReportPreviewBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace tvm
