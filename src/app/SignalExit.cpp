#include "SignalExit.h"

#include "report/PageFolder.h"
#include "teamdata/TeamFile.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tvm {

namespace {

constexpr int kSignals[3] = {SIGTERM, SIGINT, SIGHUP};

// The pipe's ends; the write end is all the handler touches.
int s_readFd = -1;
int s_writeFd = -1;

extern "C" void onExitSignal(int signalNumber)
{
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a signal that will end the run: this one can be dropped.
    const ssize_t written = ::write(s_writeFd, &number, 1);
    (void)written;
    errno = savedErrno;
}

}  // namespace

SignalExit::SignalExit(TeamFile &file) : m_file(file)
{
    Q_ASSERT(s_writeFd < 0);
    int fds[2];
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
        return;  // the default dispositions stay: the run still ends, only not cleanly
    s_readFd = fds[0];
    s_writeFd = fds[1];
    m_notifier = new QSocketNotifier(s_readFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalExit::arrived);

    struct sigaction action = {};
    action.sa_handler = onExitSignal;
    sigemptyset(&action.sa_mask);
    for (int s : kSignals)
        sigaddset(&action.sa_mask, s);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i) {
        if (::sigaction(kSignals[i], nullptr, &m_previous[i]) != 0 || m_previous[i].sa_handler == SIG_IGN)
            continue;
        m_installed[i] = ::sigaction(kSignals[i], &action, nullptr) == 0;
    }
}

SignalExit::~SignalExit()
{
    for (int i = 0; i < 3; ++i)
        if (m_installed[i])
            ::sigaction(kSignals[i], &m_previous[i], nullptr);
    delete m_notifier;
    if (s_readFd >= 0) {
        ::close(s_readFd);
        ::close(s_writeFd);
    }
    s_readFd = -1;
    s_writeFd = -1;
}

void SignalExit::arrived()
{
    unsigned char number = 0;
    if (::read(s_readFd, &number, 1) != 1)
        return;
    m_notifier->setEnabled(false);
    const int signalNumber = number;

    // What Exit leaves behind, without the windows: whatever flow or modal window is open
    // is not finished, so an edited roster is not saved and a report is not printed.
    PageFolder::removeAll();
    m_file.close();  // rolls back a transaction left open

    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signalNumber, &fallback, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signalNumber);
    ::pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
    ::raise(signalNumber);
    ::_exit(128 + signalNumber);  // should the signal not end the process after all
}

}  // namespace tvm
