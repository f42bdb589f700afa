#pragma once

#include <QElapsedTimer>
#include <QString>

#include <cstdint>
#include <memory>

class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tvm {

class SystemUi;

// The progress of a long pass over a team file, fed from a progress hook: once a pass has run
// for showAfterMs, a small window over the program's window shows how far it has come, and the
// windows repaint every kRepaintMs until the pass ends. The window is application modal, so
// what the coach clicks or types meanwhile starts nothing. A load's window has no way out; a
// rescue's has Cancel, which Escape and the close box mean too.
class LoadProgress final
{
public:
    enum class Pass { Load, Rescue };

    explicit LoadProgress(const SystemUi &ui, int showAfterMs = 500, Pass pass = Pass::Load);
    ~LoadProgress();
    LoadProgress(const LoadProgress &) = delete;
    LoadProgress &operator=(const LoadProgress &) = delete;

    // done steps of total: 0 starts a pass, done == total ends it. False once the coach
    // cancelled, until the next pass starts.
    bool report(std::int64_t done, std::int64_t total);

    QDialog *window() const { return m_window.get(); }   // the window while it is up
    int windowsShown() const { return m_windowsShown; }  // since construction

    static constexpr int kRepaintMs = 50;

private:
    void show();
    void cancel();

    const SystemUi &m_ui;
    int m_showAfterMs;
    Pass m_pass;
    QElapsedTimer m_clock;  // since the pass started; invalid between passes
    qint64 m_lastRepaint = 0;
    std::unique_ptr<QDialog> m_window;
    QLabel *m_text = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_cancelled = false;
    int m_windowsShown = 0;
};

}  // namespace tvm
