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
    setObjectName(QStringLiteral("progressWindow"));
    setWindowTitle(QStringLiteral("Progress..."));
    setFont(layoutFont(Face::Window, 8));
    setModal(true);
    const DialogUnits du(font());
    setFixedSize(du.x(142), du.y(59));

    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setGeometry(du.rect(15, 15, 111, 12));
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    progressBar->setTextVisible(false);

    userText = new QLabel(this);
    userText->setObjectName(QStringLiteral("userText"));
    userText->setGeometry(du.rect(0, 3, 141, 10));
    userText->setAlignment(Qt::AlignCenter);

    percentText = new QLabel(this);
    percentText->setObjectName(QStringLiteral("percentText"));
    percentText->setGeometry(du.rect(0, 30, 141, 10));
    percentText->setAlignment(Qt::AlignCenter);

    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setGeometry(du.rect(45, 42, 50, 15));
    cancelButton->setAutoDefault(false);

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
    connect(cancelButton, &QPushButton::clicked, this, [this] {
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
