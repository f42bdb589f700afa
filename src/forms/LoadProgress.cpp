#include "LoadProgress.h"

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

// What tells the two passes' windows apart; positions in dialog units.
struct Look
{
    const char *name;  // the window's object name; its parts add Bar and Cancel
    const char *title;
    const char *text;
    double x, width;  // of the text and the bar
    double windowWidth, windowHeight;
};

constexpr Look kLoad{"loadProgress", "Opening Team File", "Reading the rosters...", 15, 111, 142, 36};
constexpr Look kRescue{"rescueProgress",
                       "Rescuing Rosters",
                       "Copying the readable rosters into a new team file...",
                       10,
                       180,
                       200,
                       54};

// A load's window has no way out: the pass ends it. A rescue's takes Escape and the window
// manager's close as Cancel; the pass's end closes it.
class PassWindow final : public QDialog
{
    Q_DISABLE_COPY_MOVE(PassWindow)
public:
    PassWindow(QWidget *parent, std::function<void()> onCancel)
        : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                              | (onCancel ? Qt::WindowCloseButtonHint : Qt::WindowType(0)))
        , m_onCancel(std::move(onCancel))
    {
    }

protected:
    void reject() override
    {
        if (m_onCancel)
            m_onCancel();
    }
    void closeEvent(QCloseEvent *event) override
    {
        event->ignore();
        reject();
    }

private:
    std::function<void()> m_onCancel;
};

}  // namespace

LoadProgress::LoadProgress(const SystemUi &ui, int showAfterMs, Pass pass)
    : m_ui(ui)
    , m_showAfterMs(showAfterMs)
    , m_pass(pass)
{
}

LoadProgress::~LoadProgress() = default;

bool LoadProgress::report(std::int64_t done, std::int64_t total)
{
    if (done == 0 || !m_clock.isValid()) {
        m_clock.start();
        m_lastRepaint = 0;
        m_cancelled = false;
    }
    if (done >= total) {
        m_window.reset();
        m_text = nullptr;
        m_bar = nullptr;
        m_cancel = nullptr;
        m_clock.invalidate();
        return !m_cancelled;
    }
    const qint64 elapsed = m_clock.elapsed();
    if (m_cancelled || elapsed < m_showAfterMs || (m_window && elapsed - m_lastRepaint < kRepaintMs))
        return !m_cancelled;
    if (!m_window)
        show();
    m_bar->setValue(static_cast<int>(done * m_bar->maximum() / total));
    QCoreApplication::processEvents(QEventLoop::AllEvents, kRepaintMs);
    // The pause counts from the end of the delivery, so that a slow repaint (the window's first,
    // or on a busy machine) still leaves the pass kRepaintMs of work before the next.
    m_lastRepaint = m_clock.elapsed();
    return !m_cancelled;
}

void LoadProgress::show()
{
    const bool cancellable = m_pass == Pass::Rescue;
    const Look &look = cancellable ? kRescue : kLoad;
    const QString name = QString::fromLatin1(look.name);
    auto window = std::make_unique<PassWindow>(ownerWindow(m_ui),
                                               cancellable ? std::function<void()>([this] { cancel(); })
                                                           : std::function<void()>());
    window->setObjectName(name);
    window->setWindowTitle(QString::fromLatin1(look.title));
    window->setWindowModality(Qt::ApplicationModal);
    window->setFont(layoutFont(Face::Window, 8));
    LayoutTable layout(window->font());
    m_text = textControl(window.get(), QString::fromLatin1(look.text), window->font());
    layout.add(m_text, look.x, 4, look.width, 10);
    m_bar = new QProgressBar(window.get());
    m_bar->setObjectName(name + QStringLiteral("Bar"));
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(false);
    layout.add(m_bar, look.x, 16, look.width, 12);
    if (cancellable) {
        m_cancel = new QPushButton(QStringLiteral("Cancel"), window.get());
        m_cancel->setObjectName(name + QStringLiteral("Cancel"));
        QObject::connect(m_cancel, &QPushButton::clicked, window.get(), [this] { cancel(); });
        layout.add(m_cancel, (look.windowWidth - 50) / 2, 34, 50, 14);
    }
    layout.place();
    window->setFixedSize(layout.size(look.windowWidth, look.windowHeight));
    centreOverParent(*window);
    if (m_cancel)
        m_cancel->setDefault(true);
    window->show();
    if (m_cancel) {
        // Escape must reach Cancel at once: the window takes the keyboard from the main window.
        window->activateWindow();
        m_cancel->setFocus(Qt::OtherFocusReason);
    }
    m_window = std::move(window);
    ++m_windowsShown;
}

void LoadProgress::cancel()
{
    if (m_cancelled || !m_window)
        return;
    m_cancelled = true;
    // The pass stops at its next step and removes what it made; the window goes then.
    m_text->setText(QStringLiteral("Cancelling the rescue..."));
    m_cancel->setEnabled(false);
}

}  // namespace tvm
