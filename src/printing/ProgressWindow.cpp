#include "ProgressWindow.h"

#include "ui/DialogUnits.h"
#include "ui/Fonts.h"

#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>

namespace tvm {

ProgressWindow::ProgressWindow(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("PROGRESS"));
    setWindowTitle(QStringLiteral("Progress..."));
    setFont(layoutFont(Face::Window, 8));
    setModal(true);
    const DialogUnits du(font());
    setFixedSize(du.x(142), du.y(59));

    PROGRESS_THERMOMETER = new QProgressBar(this);
    PROGRESS_THERMOMETER->setObjectName(QStringLiteral("PROGRESS_THERMOMETER"));
    PROGRESS_THERMOMETER->setGeometry(du.rect(15, 15, 111, 12));
    PROGRESS_THERMOMETER->setRange(0, 100);
    PROGRESS_THERMOMETER->setValue(0);
    PROGRESS_THERMOMETER->setTextVisible(false);

    PROGRESS_USERSTRING = new QLabel(this);
    PROGRESS_USERSTRING->setObjectName(QStringLiteral("PROGRESS_USERSTRING"));
    PROGRESS_USERSTRING->setGeometry(du.rect(0, 3, 141, 10));
    PROGRESS_USERSTRING->setAlignment(Qt::AlignCenter);

    PROGRESS_PCTTEXT = new QLabel(this);
    PROGRESS_PCTTEXT->setObjectName(QStringLiteral("PROGRESS_PCTTEXT"));
    PROGRESS_PCTTEXT->setGeometry(du.rect(0, 30, 141, 10));
    PROGRESS_PCTTEXT->setAlignment(Qt::AlignCenter);

    PROGRESS_CANCEL = new QPushButton(QStringLiteral("Cancel"), this);
    PROGRESS_CANCEL->setObjectName(QStringLiteral("PROGRESS_CANCEL"));
    PROGRESS_CANCEL->setGeometry(du.rect(45, 42, 50, 15));
    PROGRESS_CANCEL->setAutoDefault(false);

    m_timer.setInterval(timerIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_closing)
            return;
        // A message box shown while the event is handled runs its own loop; no further
        // tick may start a batch until this one is done.
        m_timer.stop();
        Q_EMIT timerFired();
        if (!m_closing)
            m_timer.start();
    });
    connect(PROGRESS_CANCEL, &QPushButton::clicked, this, [this] {
        if (!m_closing)
            Q_EMIT cancelPressed();
    });
}

void ProgressWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_openedPosted) {
        // Reported from the window's own loop, once it is running.
        m_openedPosted = true;
        QMetaObject::invokeMethod(this, &ProgressWindow::deliverOpened, Qt::QueuedConnection);
    }
}

void ProgressWindow::deliverOpened()
{
    if (m_closing)
        return;
    Q_EMIT opened();
    if (!m_closing)
        m_timer.start();
}

void ProgressWindow::closeWindow()
{
    m_closing = true;
    m_timer.stop();
    done(QDialog::Accepted);
}

void ProgressWindow::reject()
{
    if (!m_closing)
        Q_EMIT cancelPressed();
}

}  // namespace tvm
