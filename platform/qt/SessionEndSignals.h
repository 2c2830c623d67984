// SPDX-License-Identifier: MIT
#pragma once

#include <QSocketNotifier>

#include <csignal>
#include <iterator>
#include <memory>

// SIGTERM, SIGHUP and SIGINT, as the session sends them at logout or a terminal at Ctrl+C, end
// the program as the close button does: every window closes, the error box and the notice
// included, and the program ends with exit code 0. A signal that was ignored at start (nohup)
// stays ignored. The handler only writes the signal's number to a pipe; the event loop reads it.
class SessionEndSignals
{
public:
    SessionEndSignals();
    ~SessionEndSignals();

    SessionEndSignals(const SessionEndSignals &) = delete;
    SessionEndSignals &operator=(const SessionEndSignals &) = delete;

private:
    static constexpr int Signals[] = { SIGTERM, SIGHUP, SIGINT };

    void received();

    int m_pipe[2] = { -1, -1 };
    struct sigaction m_previous[std::size(Signals)] = {};
    bool m_installed[std::size(Signals)] = {};
    std::unique_ptr<QSocketNotifier> m_notifier;
};
