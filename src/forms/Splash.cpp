#include "SplashAbout.h"

#include "LayoutTable.h"

#include "core/Settings.h"
#include "core/SystemUi.h"
#include "ui/Fonts.h"
#include "ui/StoredPictures.h"

#include <tvm/Version.h>

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>

namespace tvm {

namespace {

// The splash window: closes on its timer or at a left click, left double click or right click
// anywhere on it (its texts and pictures pass their clicks on to the window).
class Splash final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Splash)
public:
    Splash(QWidget *parent, int timeoutMs);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

QFrame *panel(QWidget *parent, QFrame::Shadow shadow)
{
    auto *frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Panel | shadow);
    frame->setLineWidth(2);
    return frame;
}

Splash::Splash(QWidget *parent, int timeoutMs) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("splash"));
    setFont(layoutFont(Face::Window, 8));
    LayoutTable layout(font());

    layout.add(panel(this, QFrame::Raised), -11, -20, 327, 196);
    layout.add(panel(this, QFrame::Sunken), 4, 6, 304, 163);

    QLabel *name = textControl(this, tr("Tavimar"), layoutFont(Face::Heading, 20, true, true), navyColour);
    name->setAlignment(Qt::AlignCenter);
    layout.add(name, 87, 15, 170, 22);
    layout.add(textControl(this, tr("Be sure to visit our web site at:"), font()), 155, 71, 108, 10);

    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("splashImage"));
    image->setPixmap(storedPixmap(QStringLiteral(":/images/volleyballnet.gif")));
    layout.add(image, 34, 59);

    QLabel *site = textControl(this, settings::webSiteText(), layoutFont(Face::Heading, 14, true),
                               darkRedColour);
    site->setObjectName(QStringLiteral("webSite"));
    layout.add(site, 143, 90);
    layout.add(textControl(this, tr("Version %1").arg(QStringLiteral(TVM_VERSION_STRING)),
                           layoutFont(Face::Heading, 8, true)),
               249, 155, 49, 11);
    layout.add(panel(this, QFrame::Sunken), 8, 142, 293, 12);
    layout.add(textControl(this, settings::copyrightLine(), font()), 63, 156, 182, 9);

    layout.place();
    setFixedSize(layout.size(315, 176));
    centreOverParent(*this);

    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(timeoutMs);
    connect(timer, &QTimer::timeout, this, &QDialog::accept);
    timer->start();
}

void Splash::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        accept();
    else
        QDialog::mousePressEvent(event);
}

void Splash::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        accept();
    else
        QDialog::mouseDoubleClickEvent(event);
}

}  // namespace

void splash(SystemUi &ui, int timeoutMs)
{
    Splash splash(ownerWindow(ui), timeoutMs);
    splash.exec();
}

}  // namespace tvm

#include "Splash.moc"
