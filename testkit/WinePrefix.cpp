// SPDX-License-Identifier: MIT
#include "WinePrefix.h"

#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>

extern char **environ;

namespace {

std::vector<char *> pointersTo(std::vector<std::string> &strings)
{
    std::vector<char *> pointers;
    for (std::string &s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

std::vector<std::string> withWine(const std::vector<std::string> &arguments)
{
    std::vector<std::string> command { "wine" };
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

} // namespace

WinePrefix::WinePrefix(const std::string &script, const std::string &templatePath,
    const std::string &openLogger, const std::string &path, const std::string &display)
    : m_script(script)
    , m_path(path)
{
    const char *searchPath = std::getenv("PATH");
    // As testkit/wine-prefix runs the programs of a prefix.
    m_environment = {
        "WINEPREFIX=" + path,
        "WINEARCH=win32",
        "WINEDEBUG=-all",
        "LC_ALL=C.UTF-8",
        "HOME=" + path + ".home",
        "DISPLAY=" + display,
        std::string("PATH=") + (searchPath ? searchPath : "/usr/bin:/bin"),
    };
    std::string ignored;
    m_ready = RunProgram({ script, "fresh", templatePath, openLogger, path, display },
                  &m_environment, &ignored, 300000)
        == 0;
}

WinePrefix::~WinePrefix()
{
    std::string ignored;
    RunProgram({ m_script, "stop", m_path }, &m_environment, &ignored, 60000);
}

pid_t WinePrefix::start(const std::vector<std::string> &arguments) const
{
    return SpawnProgram(withWine(arguments), &m_environment);
}

int WinePrefix::run(
    const std::vector<std::string> &arguments, std::string *output, int timeoutMs) const
{
    return RunProgram(withWine(arguments), &m_environment, output, timeoutMs);
}

WineFileHolder::WineFileHolder(
    const WinePrefix &prefix, const std::string &shareHolder, const std::string &windowsPath)
{
    int input[2];
    int output[2];
    if (::pipe2(input, O_CLOEXEC) != 0)
        return;
    if (::pipe2(output, O_CLOEXEC) != 0) {
        ::close(input[0]);
        ::close(input[1]);
        return;
    }
    // Its standard input is a pipe whose end only this object holds: it lets go once that
    // closes.
    std::vector<std::string> argv { "wine", shareHolder, windowsPath };
    std::vector<std::string> envp = prefix.environment();
    std::vector<char *> argvPointers = pointersTo(argv);
    std::vector<char *> envpPointers = pointersTo(envp);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned
        = posix_spawnp(&m_pid, "wine", &actions, nullptr, argvPointers.data(), envpPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    m_input = input[1];
    if (spawned != 0) {
        m_pid = -1;
        ::close(output[0]);
        return;
    }
    // "holding" once it has the file.
    std::string said;
    pollfd readable { output[0], POLLIN, 0 };
    while (said.find('\n') == std::string::npos && ::poll(&readable, 1, 30000) > 0) {
        char buffer[64];
        const ssize_t got = ::read(output[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        said.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(output[0]);
    m_holding = said.rfind("holding", 0) == 0;
}

WineFileHolder::~WineFileHolder()
{
    if (m_input >= 0)
        ::close(m_input);
    if (m_pid > 0 && WaitForExit(m_pid, 10000) < 0)
        StopChild(m_pid);
}
