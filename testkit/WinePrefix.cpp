// SPDX-License-Identifier: MIT
#include "WinePrefix.h"

#include "ChildProcess.h"

#include <poll.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Runs Windows programs through the wine command in a prefix that a script sets up and takes down.
// The prefix builds its environment first, since the script's "fresh" and "stop" steps and the
// programs started later all run with it. The file holder takes that environment only while it is
// constructed, then controls its program through a pipe.
std::vector<std::string> withWine(const std::vector<std::string> &arguments)
{
    std::vector<std::string> command { "wine" };
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

} // namespace

WinePrefix::WinePrefix(const std::string &script, const std::string &templatePath,
    const std::string &openLogger, const std::string &path, const std::string &display,
    int pixelsPerInch)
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
    std::vector<std::string> fresh { script, "fresh", templatePath, openLogger, path, display };
    if (pixelsPerInch > 0)
        fresh.push_back(std::to_string(pixelsPerInch));
    // Up to five minutes for the setup. A failure or timeout does not throw but leaves ready()
    // false, and the destructor still runs "stop".
    m_ready = RunProgram(fresh, &m_environment, &ignored, 300000) == 0;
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
    // Its standard input is a pipe whose end only this object holds: it lets go once that
    // closes.
    int output = -1;
    m_pid = SpawnConnected(
        withWine({ shareHolder, windowsPath }), &prefix.environment(), &m_input, &output);
    if (m_pid < 0)
        return;
    // "holding" once it has the file.
    std::string said;
    pollfd readable { output, POLLIN, 0 };
    // The line may arrive in pieces, so reading goes on to the line feed. The 30 seconds count for
    // each wait, not for the whole loop.
    while (said.find('\n') == std::string::npos && ::poll(&readable, 1, 30000) > 0) {
        char buffer[64];
        const ssize_t got = ::read(output, buffer, sizeof buffer);
        if (got <= 0)
            break;
        said.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(output);
    // Tests the start of the text: "holding" with any line ending passes, "not holding" does not.
    m_holding = said.rfind("holding", 0) == 0;
}

WineFileHolder::~WineFileHolder()
{
    // Closing comes before the wait, because the program ends on the close; the other way round
    // the wait would use up its ten seconds.
    if (m_input >= 0)
        ::close(m_input);
    if (m_pid > 0 && WaitForExit(m_pid, 10000) < 0)
        StopChild(m_pid);
}
