// SPDX-License-Identifier: MIT
#include "Xvfb.h"

#include "ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <vector>

extern char **environ;

Xvfb::Xvfb()
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return;
    // Above 3, so that handing it to the child as descriptor 3 cannot clash with either end.
    const int writeEnd = ::fcntl(fds[1], F_DUPFD_CLOEXEC, 10);
    ::close(fds[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeEnd, 3);
    // It reports each display number it finds taken on its way to a free one.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Without -noreset the server resets whenever its last client leaves, and drops a client
    // that connects meanwhile: a short-lived probe would make the next connection fail now and
    // then.
    std::string arguments[] = { "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24",
        "-nolisten", "tcp", "-br", "-noreset" };
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(writeEnd);
    if (spawned != 0) {
        m_pid = -1;
        ::close(fds[0]);
        return;
    }
    // Xvfb writes its display number once it accepts connections.
    std::string number;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        number.push_back(c);
    ::close(fds[0]);
    if (number.empty()) {
        StopChild(m_pid, SIGTERM);
        m_pid = -1;
        return;
    }
    m_display = ':' + number;
}

Xvfb::~Xvfb()
{
    StopChild(m_pid, SIGTERM);
}
