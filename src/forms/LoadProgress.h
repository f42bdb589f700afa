#pragma once

#include <QElapsedTimer>

#include <cstdint>
#include <memory>

class QDialog;
class QProgressBar;

namespace tvm {

class SystemUi;

// The progress of a long pass over the team file, fed from the list's progress hook: once a
// pass has run for showAfterMs, a small window over the program's window shows the share of
// rosters read, and the windows repaint every kRepaintMs until the pass ends. The window is
// application modal, so what the coach clicks or types meanwhile starts nothing.
class LoadProgress final
{
public:
    explicit LoadProgress(const SystemUi &ui, int showAfterMs = 500);
    ~LoadProgress();
    LoadProgress(const LoadProgress &) = delete;
    LoadProgress &operator=(const LoadProgress &) = delete;

    // done rosters of total: 0 starts a pass, done == total ends it.
    void report(std::int64_t done, std::int64_t total);

    QDialog *window() const { return m_window.get(); }   // the window while it is up
    int windowsShown() const { return m_windowsShown; }  // since construction

    static constexpr int kRepaintMs = 50;

private:
    void show();

    const SystemUi &m_ui;
    int m_showAfterMs;
    QElapsedTimer m_clock;  // since the pass started; invalid between passes
    qint64 m_lastRepaint = 0;
    std::unique_ptr<QDialog> m_window;
    QProgressBar *m_bar = nullptr;
    int m_windowsShown = 0;
};

}  // namespace tvm
