#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

namespace tvm {

class TeamFile;

// Ends the run on SIGTERM, SIGINT and SIGHUP (a beginTransaction, a shutdown, Ctrl+C in a terminal)
// with what Exit leaves behind: no page-image folder, the team file closed, an unfinished
// transaction rolled back. Nothing open is saved and nothing is asked: there may be nobody
// to answer. The process then ends by the same signal, so whoever sent it sees it obeyed.
//
// The handler only writes the signal's number into a pipe; the event loop (the main one
// or any modal window's) reads it and does the rest, outside the handler. A signal that was
// ignored when the program started (nohup) stays ignored. One object per process.
class SignalExit final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SignalExit)
public:
    explicit SignalExit(TeamFile &file);  // file: the one closed when a signal ends the run
    ~SignalExit() override;

private:
    void arrived();

    TeamFile &m_file;
    QSocketNotifier *m_notifier = nullptr;
    struct sigaction m_previous[3] = {};
    bool m_installed[3] = {};
};

}  // namespace tvm
