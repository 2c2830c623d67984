// SPDX-License-Identifier: MIT
#include "SessionEndSignals.h"

#include <QApplication>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The pipe's writing end, for the handler.
volatile std::sig_atomic_t writeEnd = -1;

void onSignal(int signal)
{
    const int saved = errno;
    const char number = static_cast<char>(signal);
    // A full pipe already holds a signal the loop has yet to read.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &number, 1);
    errno = saved;
}

} // namespace

SessionEndSignals::SessionEndSignals()
{
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    writeEnd = m_pipe[1];
    m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { received(); });

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(Signals); ++i) {
        struct sigaction current = {};
        if (::sigaction(Signals[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        m_installed[i] = ::sigaction(Signals[i], &action, &m_previous[i]) == 0;
    }
}

SessionEndSignals::~SessionEndSignals()
{
    for (std::size_t i = 0; i < std::size(Signals); ++i) {
        if (m_installed[i])
            ::sigaction(Signals[i], &m_previous[i], nullptr);
    }
    m_notifier.reset();
    writeEnd = -1;
    for (const int end : m_pipe) {
        if (end >= 0)
            ::close(end);
    }
}

void SessionEndSignals::received()
{
    char numbers[16];
    while (::read(m_pipe[0], numbers, sizeof numbers) > 0) { }
    // As each window's close button does: the main form's close ends the loop, a box's close
    // ends the box.
    QApplication::closeAllWindows();
}
