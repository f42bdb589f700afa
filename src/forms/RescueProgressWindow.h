#pragma once

#include <QElapsedTimer>

#include <cstdint>
#include <memory>

class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tvm {

class SystemUi;

// The progress of a rescue of a refused team file, fed from the rescue's progress hook: once
// the rescue has run for showAfterMs, a small window over the program's window shows how far
// it has come, with Cancel (also Escape and the window's close button), and the windows
// repaint every kRepaintMs until it ends. The window is application modal, so nothing else
// starts meanwhile.
class RescueProgressWindow final
{
public:
    explicit RescueProgressWindow(const SystemUi &ui, int showAfterMs = 500);
    ~RescueProgressWindow();
    RescueProgressWindow(const RescueProgressWindow &) = delete;
    RescueProgressWindow &operator=(const RescueProgressWindow &) = delete;

    // done steps of total: 0 starts a rescue, done == total ends it. False once the coach
    // cancelled, until the next rescue starts.
    bool report(std::int64_t done, std::int64_t total);

    QDialog *window() const { return m_window.get(); }   // the window while it is up
    int windowsShown() const { return m_windowsShown; }  // since construction

    static constexpr int kRepaintMs = 50;

private:
    void show();
    void cancel();

    const SystemUi &m_ui;
    int m_showAfterMs;
    QElapsedTimer m_clock;  // since the rescue started; invalid between rescues
    qint64 m_lastRepaint = 0;
    std::unique_ptr<QDialog> m_window;
    QLabel *m_text = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_cancelled = false;
    int m_windowsShown = 0;
};

}  // namespace tvm
