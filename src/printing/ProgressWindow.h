#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tvm {

// The report's progress window: a thermometer, a user text, the percentage text and
// Cancel, on a dialog frame without a close box. It reports its opening once, then a timer
// tick every hundredth of a second until it is told to close; the report that runs it
// does its work in those events.
class ProgressWindow final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProgressWindow)

public:
    explicit ProgressWindow(QWidget *parent = nullptr);

    QProgressBar *progressBar;
    QLabel *userText;
    QLabel *percentText;
    QPushButton *cancelButton;

    // Ends the window's event loop; no event is reported after this.
    void closeWindow();
    bool isClosing() const { return m_closing; }

    static constexpr int timerIntervalMs = 10;

Q_SIGNALS:
    void opened();
    void timerFired();
    void cancelPressed();

protected:
    void showEvent(QShowEvent *event) override;
    // Escape asks for the same as Cancel: the window has no other way out.
    void reject() override;

private:
    void deliverOpened();

    QTimer m_timer;
    bool m_openedPosted = false;
    bool m_closing = false;
};

}  // namespace tvm
