/*
 * Shows how far a long job has come and carries the coach's wish to stop back to it. The job calls
 * report at its steps; report starts the clock, opens the window once the delay is over, moves the
 * bar and runs waiting events, which lets a click on Cancel through. cancel only sets a flag,
 * which report hands back as false, and the window stays until a call with done at or past total
 * removes it.
 */
#include "RescueProgressWindow.h"

#include "LayoutTable.h"

#include "core/SystemUi.h"
#include "ui/Fonts.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <functional>
#include <utility>

namespace tvm {

namespace {

// Escape and the window manager's close mean Cancel; the rescue's end closes the window.
class RescueWindow final : public QDialog
{
    Q_DISABLE_COPY_MOVE(RescueWindow)
public:
    RescueWindow(QWidget *parent, std::function<void()> onCancel)
        : QDialog(parent,
                  Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
        , m_onCancel(std::move(onCancel))
    {
    }

protected:
    // The base reject is left out because it would hide the window while the rescue is still
    // running.
    void reject() override { m_onCancel(); }
    void closeEvent(QCloseEvent *event) override
    {
        event->ignore();
        m_onCancel();
    }

private:
    std::function<void()> m_onCancel;
};

}  // namespace

RescueProgressWindow::RescueProgressWindow(const SystemUi &ui, int showAfterMs)
    : m_ui(ui)
    , m_showAfterMs(showAfterMs)
{
}

// Defined here, where QDialog is a complete type: the header only declares it, and the unique_ptr
// needs the whole class to delete the window.
RescueProgressWindow::~RescueProgressWindow() = default;

bool RescueProgressWindow::report(std::int64_t done, std::int64_t total)
{
    // An invalid clock also counts as a start, so a rescue whose first report is not 0 still gets
    // its delay and a cleared cancel flag.
    if (done == 0 || !m_clock.isValid()) {
        m_clock.start();
        m_lastRepaint = 0;
        m_cancelled = false;
    }
    // With done counted from 0, this also catches a total of 0 before the division below. The
    // label, bar and button belong to the window and go with it, so their pointers are cleared
    // too.
    if (done >= total) {
        m_window.reset();
        m_text = nullptr;
        m_bar = nullptr;
        m_cancel = nullptr;
        m_clock.invalidate();
        return !m_cancelled;
    }
    const qint64 elapsed = m_clock.elapsed();
    // With the defaults, a call at 480 ms returns at once, one at 510 opens the window, one at 540
    // is too soon after it, and one at 565 moves the bar.
    if (m_cancelled || elapsed < m_showAfterMs || (m_window && elapsed - m_lastRepaint < kRepaintMs))
        return !m_cancelled;
    if (!m_window)
        show();
    // Multiplying first keeps the fraction: 3 of 8 gives 3 * 1000 / 8 = 375, while 3 / 8 alone
    // would be 0.
    m_bar->setValue(static_cast<int>(done * m_bar->maximum() / total));
    m_lastRepaint = elapsed;
    // Cancel's handler can run inside this call, so the flag is read again afterwards and the same
    // report can already return false.
    QCoreApplication::processEvents(QEventLoop::AllEvents, kRepaintMs);
    return !m_cancelled;
}

void RescueProgressWindow::show()
{
    auto window = std::make_unique<RescueWindow>(ownerWindow(m_ui), [this] { cancel(); });
    window->setObjectName(QStringLiteral("RESCUEPROGRESS"));
    window->setWindowTitle(QStringLiteral("Rescuing Rosters"));
    window->setWindowModality(Qt::ApplicationModal);
    window->setFont(layoutFont(Face::Window, 8));
    LayoutTable layout(window->font());
    m_text = textControl(window.get(), QStringLiteral("Copying the readable rosters into a new team file..."),
                         window->font());
    layout.add(m_text, 10, 4, 180, 10);
    m_bar = new QProgressBar(window.get());
    m_bar->setObjectName(QStringLiteral("RESCUEPROGRESS_BAR"));
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(false);
    layout.add(m_bar, 10, 16, 180, 12);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), window.get());
    m_cancel->setObjectName(QStringLiteral("RESCUEPROGRESS_CANCEL"));
    QObject::connect(m_cancel, &QPushButton::clicked, window.get(), [this] { cancel(); });
    layout.add(m_cancel, 75, 34, 50, 14);
    layout.place();
    window->setFixedSize(layout.size(200, 54));
    centreOverParent(*window);
    m_cancel->setDefault(true);
    window->show();
    // Escape must reach Cancel at once: the window takes the keyboard from the main window.
    window->activateWindow();
    m_cancel->setFocus(Qt::OtherFocusReason);
    // Until the window is stored here, cancel finds none and does nothing.
    m_window = std::move(window);
    ++m_windowsShown;
}

void RescueProgressWindow::cancel()
{
    // A second Escape or close changes nothing, and the label and button are touched only while
    // their window exists.
    if (m_cancelled || !m_window)
        return;
    m_cancelled = true;
    // The rescue stops at its next step and removes what it made; the window goes then.
    m_text->setText(QStringLiteral("Cancelling the rescue..."));
    m_cancel->setEnabled(false);
}

}  // namespace tvm
