#pragma once

#include "report/PageImage.h"

#include <QWidget>

namespace tvm {

// One page image on screen: the recorded page is replayed scaled to the widget's size, so
// vector pages stay sharp at every size. A page that cannot be loaded shows nothing.
class ReportPreviewPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportPreviewPage)

public:
    explicit ReportPreviewPage(QWidget *parent = nullptr);

    bool load(const QString &fileName);     // reads the page image file again
    QString fileName() const { return m_fileName; }
    bool loaded() const { return !m_page.isNull(); }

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
    PageImage m_page;
    QString m_fileName;
};

// The white, black-edged box a thumbnail sits on.
class ReportPreviewBox final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportPreviewBox)

public:
    explicit ReportPreviewBox(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

}  // namespace tvm
