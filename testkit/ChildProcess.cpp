// SPDX-License-Identifier: MIT
#include "ChildProcess.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

// Starts child programs with posix_spawnp, exchanges data with them over pipes, and waits for,
// stops and reaps them. Each public starter checks its arguments, prepares a set of file actions
// and hands it to the one spawn helper; whoever then receives a pid has to see that the child is
// reaped, for example with WaitForExit or StopChild. RunProgram joins these steps for a program
// that is run to its end under a single deadline. EndDescendants works from what /proc lists
// instead of from known pids, and reaches orphans only if AdoptOrphans was called before they lost
// their parent.
extern char **environ;

namespace {

// The pointers lead into the strings' own buffers, so the vector passed in has to outlive the
// result and stay unchanged. The null at the end marks where argv and envp stop: two strings give
// three pointers.
std::vector<char *> pointersTo(std::vector<std::string> &strings)
{
    std::vector<char *> pointers;
    for (std::string &s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Starts the program with the given file actions, in the given environment or the test's own;
// the child's pid, or -1.
pid_t spawn(const std::vector<std::string> &arguments, const std::vector<std::string> *environment,
    const posix_spawn_file_actions_t &actions)
{
    std::vector<std::string> argv = arguments;
    std::vector<std::string> envp = environment ? *environment : std::vector<std::string> {};
    std::vector<char *> argvPointers = pointersTo(argv);
    std::vector<char *> envpPointers = pointersTo(envp);
    pid_t pid = -1;
    // The first argument has to exist, which the callers check. An empty environment is not the
    // same as a null one: the child then starts with no variables at all. The result is an error
    // number, so anything but 0 is a failure.
    const int spawned = posix_spawnp(&pid, argv.front().c_str(), &actions, nullptr,
        argvPointers.data(), environment ? envpPointers.data() : environ);
    return spawned == 0 ? pid : -1;
}

struct ProcessEntry
{
    pid_t pid;
    pid_t parent;
    bool zombie;
};

// Every process on the machine, with its parent, from /proc/PID/stat.
std::vector<ProcessEntry> allProcesses()
{
    std::vector<ProcessEntry> processes;
    DIR *proc = ::opendir("/proc");
    // Without /proc the list is empty, which EndDescendants takes to mean that nothing is left.
    if (!proc)
        return processes;
    while (const dirent *entry = ::readdir(proc)) {
        char *end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        // Only names that are numbers to their last character are processes: "1234" passes, "self"
        // gives 0 and "12ab" stops at the "a".
        if (pid <= 0 || *end != '\0')
            continue;
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        // A process can end between the listing and this read, and is then left out.
        if (!std::getline(stat, line))
            continue;
        // "PID (NAME) STATE PPID ...", where NAME may hold spaces and parentheses.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        // Going from the last parenthesis keeps the name out of the fields: "7 (a) b) S 1" leaves
        // " S 1", so state S and parent 1.
        std::istringstream fields(line.substr(close + 1));
        char state = 0;
        long parent = 0;
        if (fields >> state >> parent)
            processes.push_back(
                { static_cast<pid_t>(pid), static_cast<pid_t>(parent), state == 'Z' });
    }
    ::closedir(proc);
    return processes;
}

// The processes below this one, children before their own children.
std::vector<ProcessEntry> descendants()
{
    const std::vector<ProcessEntry> processes = allProcesses();
    std::vector<ProcessEntry> found;
    std::vector<pid_t> parents { ::getpid() };
    // The list grows while it is walked, so the loop goes by index; push_back could invalidate an
    // iterator. If this process has children 11 and 12, and 11 has 13, the result is 11, 12, 13.
    for (std::size_t next = 0; next < parents.size(); ++next) {
        for (const ProcessEntry &process : processes) {
            if (process.parent == parents[next]) {
                found.push_back(process);
                parents.push_back(process.pid);
            }
        }
    }
    return found;
}

} // namespace

pid_t SpawnProgram(const std::vector<std::string> &arguments,
    const std::vector<std::string> *environment, bool keepOutput)
{
    if (arguments.empty())
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!keepOutput) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        // Has to follow the opening of descriptor 1, since it copies whatever 1 refers to at that
        // point.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    const pid_t pid = spawn(arguments, environment, actions);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

pid_t SpawnConnected(const std::vector<std::string> &arguments,
    const std::vector<std::string> *environment, int *input, int *output)
{
    *input = -1;
    *output = -1;
    if (arguments.empty())
        return -1;
    // Close-on-exec keeps the pipe ends themselves out of the started program, which gets just the
    // copies made as 0 and 1. If it inherited in[1], it would hold its own input open and never
    // see it end.
    int in[2];
    int out[2];
    if (::pipe2(in, O_CLOEXEC) != 0)
        return -1;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const pid_t pid = spawn(arguments, environment, actions);
    // The child's ends are closed here next, whether or not it started. With out[1] still open in
    // this process, a reader of *output would never reach the end of the file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (pid < 0) {
        ::close(in[1]);
        ::close(out[0]);
        return -1;
    }
    *input = in[1];
    *output = out[0];
    return pid;
}

std::string SpawnReporting(const std::vector<std::string> &arguments, pid_t *pid, bool quiet)
{
    *pid = -1;
    if (arguments.empty())
        return {};
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return {};
    // Above 3, so that handing it to the child as descriptor 3 cannot clash with either end.
    const int writeEnd = ::fcntl(fds[1], F_DUPFD_CLOEXEC, 10);
    ::close(fds[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeEnd, 3);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    *pid = spawn(arguments, nullptr, actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(writeEnd);
    if (*pid < 0) {
        ::close(fds[0]);
        return {};
    }
    // Byte by byte, so nothing after the line feed is consumed. The loop also ends when the last
    // write end closes, as when the program exits silently; there is no time limit.
    std::string line;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        line.push_back(c);
    ::close(fds[0]);
    if (line.empty()) {
        StopChild(*pid, SIGTERM);
        *pid = -1;
    }
    return line;
}

void StopChild(pid_t pid, int signal)
{
    // kill treats 0 and negative pids as process groups or as every process it may signal, so the
    // -1 of a failed start must not get through.
    if (pid <= 0)
        return;
    ::kill(pid, signal);
    int status = 0;
    // 250 looks, 20 ms apart, make up the five seconds.
    for (int i = 0; i < 250; ++i) {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    // SIGKILL cannot be ignored, so this wait may block. It repeats just when a signal interrupts
    // it; another error, such as a child already reaped, ends it.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
}

int WaitForExit(pid_t pid, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    for (;;) {
        // The child is looked at before the clock, so even a timeout of 0 catches one that has
        // already ended. A child that ended by a signal is reaped although the result is -1; one
        // that ran out of time is not.
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (ended < 0 && errno != EINTR)
            return -1;
        if (std::chrono::steady_clock::now() > deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool AdoptOrphans()
{
    return ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
}

void EndDescendants()
{
    const auto start = std::chrono::steady_clock::now();
    // Each round takes a new list, because processes may start others or be orphaned to this one
    // meanwhile. A process still there gets SIGTERM again each round, and SIGKILL from the first
    // second on.
    for (;;) {
        const auto elapsed = std::chrono::steady_clock::now() - start;
        bool left = false;
        for (const ProcessEntry &process : descendants()) {
            if (process.zombie) {
                // Ours to reap; one of a child still running goes to its parent, or to us when
                // that parent ends.
                if (process.parent == ::getpid()) {
                    int status = 0;
                    ::waitpid(process.pid, &status, WNOHANG);
                }
                continue;
            }
            left = true;
            ::kill(process.pid, elapsed < std::chrono::seconds(1) ? SIGTERM : SIGKILL);
        }
        // The second look finds zombies not yet reaped and processes that appeared during the
        // pass.
        if (!left && descendants().empty())
            return;
        if (elapsed > std::chrono::seconds(10))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

int RunProgram(const std::vector<std::string> &arguments,
    const std::vector<std::string> *environment, std::string *output, int timeoutMs)
{
    if (arguments.empty())
        return -1;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A program that reads its input finds it at its end at once, instead of waiting on the test's
    // own.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const pid_t pid = spawn(arguments, environment, actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return -1;
    }
    // Reads until the program's end of the pipe closes, or the time is up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string text;
    for (;;) {
        // Worked out anew each round, so a program that keeps writing cannot put off the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd readable { fds[0], POLLIN, 0 };
        if (::poll(&readable, 1, static_cast<int>(left.count())) <= 0)
            break;
        char buffer[4096];
        const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fds[0]);
    // After a timeout this is the part that had arrived by then.
    if (output)
        *output = text;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // A program can close its output and run on, so the wait gets what the reading left over: with
    // 1000 ms in all and 700 used, 300 remain. A negative rest becomes 0, which still looks once.
    const int code = WaitForExit(pid, std::max<int>(static_cast<int>(left.count()), 0));
    // Still running after its time: ended here.
    if (code < 0 && ::kill(pid, 0) == 0)
        StopChild(pid);
    return code;
}
