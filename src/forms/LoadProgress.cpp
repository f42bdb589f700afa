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

namespace tvm {

namespace {

// The window has no way out: the pass ends it. Escape and the window manager's close are
// refused.
class LoadProgressWindow final : public QDialog
{
    Q_DISABLE_COPY_MOVE(LoadProgressWindow)
public:
    explicit LoadProgressWindow(QWidget *parent)
        : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    {
    }

protected:
    void reject() override {}
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

}  // namespace

LoadProgress::LoadProgress(const SystemUi &ui, int showAfterMs) : m_ui(ui), m_showAfterMs(showAfterMs) {}

LoadProgress::~LoadProgress() = default;

void LoadProgress::report(std::int64_t done, std::int64_t total)
{
    if (done == 0 || !m_clock.isValid()) {
        m_clock.start();
        m_lastRepaint = 0;
    }
    if (done >= total) {
        m_window.reset();
        m_bar = nullptr;
        m_clock.invalidate();
        return;
    }
    const qint64 elapsed = m_clock.elapsed();
    if (elapsed < m_showAfterMs || (m_window && elapsed - m_lastRepaint < kRepaintMs))
        return;
    if (!m_window)
        show();
    m_bar->setValue(static_cast<int>(done * m_bar->maximum() / total));
    m_lastRepaint = elapsed;
    QCoreApplication::processEvents(QEventLoop::AllEvents, kRepaintMs);
}

void LoadProgress::show()
{
    auto window = std::make_unique<LoadProgressWindow>(ownerWindow(m_ui));
    window->setObjectName(QStringLiteral("LOADPROGRESS"));
    window->setWindowTitle(QStringLiteral("Opening Team File"));
    window->setWindowModality(Qt::ApplicationModal);
    window->setFont(layoutFont(Face::Window, 8));
    LayoutTable layout(window->font());
    layout.add(textControl(window.get(), QStringLiteral("Reading the rosters..."), window->font()), 15, 4,
               111, 10);
    m_bar = new QProgressBar(window.get());
    m_bar->setObjectName(QStringLiteral("LOADPROGRESS_BAR"));
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(false);
    layout.add(m_bar, 15, 16, 111, 12);
    layout.place();
    window->setFixedSize(layout.size(142, 36));
    centreOverParent(*window);
    window->show();
    m_window = std::move(window);
    ++m_windowsShown;
}

}  // namespace tvm
