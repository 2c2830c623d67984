// SPDX-License-Identifier: MIT
#include "SpawnApplication.h"

#include "GioLibrary.h"
#include "NoticeWords.h"
#include "StartEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <pthread.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <memory>
#include <string_view>
#include <thread>

namespace {

constexpr std::string_view PidVariable = "GIO_LAUNCHED_DESKTOP_FILE_PID=";

struct GFreeDeleter
{
    void operator()(char *text) const { g_free(text); }
};
using OwnedText = std::unique_ptr<char, GFreeDeleter>;

// The Exec line's arguments with its field codes (%f %F %u %U %i %c %k %%) expanded for one
// document. A line without a code for the file gets its path at the end, as GIO gives it.
std::vector<QByteArray> commandLine(const GioLibrary &gio, GDesktopAppInfo *application,
    const QByteArray &path, const QByteArray &uri, QString *problem)
{
    const OwnedText exec(gio.desktop_app_info_get_string(application, "Exec"));
    int count = 0;
    char **words = nullptr;
    GError *error = nullptr;
    if (!exec || !g_shell_parse_argv(exec.get(), &count, &words, &error)) {
        *problem = NoticeWords::Tr("its desktop entry has no command line that can be run.");
        if (error)
            g_error_free(error);
        return {};
    }
    const OwnedText icon(gio.desktop_app_info_get_string(application, "Icon"));
    const char *name = gio.app_info_get_name(reinterpret_cast<GAppInfo *>(application));
    const char *entry = gio.desktop_app_info_get_filename(application);
    std::vector<QByteArray> arguments;
    bool fileGiven = false;
    for (int i = 0; i < count; ++i) {
        const std::string_view word(words[i]);
        if (word == "%i") {
            if (icon)
                arguments.insert(arguments.end(), { "--icon", icon.get() });
            continue;
        }
        if (word == "%f" || word == "%F" || word == "%u" || word == "%U") {
            arguments.push_back(word[1] == 'f' || word[1] == 'F' ? path : uri);
            fileGiven = true;
            continue;
        }
        QByteArray argument;
        for (size_t c = 0; c < word.size(); ++c) {
            if (word[c] != '%' || c + 1 == word.size()) {
                argument += word[c];
                continue;
            }
            switch (word[++c]) {
            case '%':
                argument += '%';
                break;
            case 'f':
            case 'F':
                argument += path;
                fileGiven = true;
                break;
            case 'u':
            case 'U':
                argument += uri;
                fileGiven = true;
                break;
            case 'c':
                argument += name ? name : "";
                break;
            case 'k':
                argument += entry ? entry : "";
                break;
            default:
                // The deprecated codes expand to nothing.
                break;
            }
        }
        arguments.push_back(argument);
    }
    g_strfreev(words);
    if (!fileGiven)
        arguments.push_back(path);
    return arguments;
}

// The program of the command line: a name without a slash is looked up in the PATH the
// application gets.
QByteArray programPath(const QByteArray &name, const std::vector<std::string> &environment)
{
    if (name.contains('/'))
        return name;
    QByteArray path = "/usr/local/bin:/usr/bin:/bin";
    for (const std::string &entry : environment) {
        if (std::string_view(entry).starts_with("PATH="))
            path = QByteArray::fromStdString(entry.substr(5));
    }
    for (const QByteArray &folder : path.split(':')) {
        const QByteArray candidate = (folder.isEmpty() ? QByteArray(".") : folder) + '/' + name;
        if (::access(candidate.constData(), X_OK) == 0)
            return candidate;
    }
    return name;
}

// What the started program needs before its exec, prepared beforehand: it shares this
// process's memory until then, and may neither allocate nor lock.
struct Exec
{
    const char *program;
    char *const *argv;
    char *const *envp;
    const char *folder;
    char *pidSlot;
    int error;
};

// Starts the program with vfork: no copy of this process's memory, and a failed exec leaves its
// errno where this process reads it.
pid_t startProgram(Exec *exec)
{
    // No handler of this process may run in the child before its exec.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    exec->error = 0;
    const pid_t pid = vfork();
    if (pid == 0) {
        for (int signal = 1; signal < NSIG; ++signal) {
            struct sigaction action
            {
            };
            if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler != SIG_IGN
                && action.sa_handler != SIG_DFL) {
                action.sa_handler = SIG_DFL;
                sigaction(signal, &action, nullptr);
            }
        }
        // What the program blocks for its own handling is none of the application's business.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        char digits[24];
        int length = 0;
        for (pid_t own = getpid(); own > 0; own /= 10)
            digits[length++] = static_cast<char>('0' + own % 10);
        char *value = exec->pidSlot;
        while (length > 0)
            *value++ = digits[--length];
        *value = '\0';
        if (exec->folder && ::chdir(exec->folder) != 0) {
            exec->error = errno;
            _exit(127);
        }
        // Only the standard streams go to the application.
        syscall(SYS_close_range, 3U, ~0U, 0U);
        execve(exec->program, exec->argv, exec->envp);
        exec->error = errno;
        _exit(127);
    }
    if (pid < 0)
        exec->error = errno;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return pid;
}

// Collects the application's exit status once it ends, so that it leaves no zombie behind.
void reapWhenEnded(pid_t pid)
{
    const int ended = static_cast<int>(syscall(SYS_pidfd_open, pid, 0U));
    if (ended < 0) {
        std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
        return;
    }
    auto *notifier
        = new QSocketNotifier(ended, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, pid, ended] {
        ::waitpid(pid, nullptr, 0);
        ::close(ended);
        notifier->deleteLater();
    });
}

} // namespace

QString SpawnApplication(const GioLibrary &gio, GDesktopAppInfo *application,
    const QByteArray &path, const QByteArray &uri, const std::vector<std::string> &variables)
{
    QString problem;
    const std::vector<QByteArray> arguments = commandLine(gio, application, path, uri, &problem);
    if (arguments.empty())
        return problem;

    std::vector<std::string> environment;
    const auto setByTheLaunch = [&](std::string_view entry) {
        const std::string_view name = entry.substr(0, entry.find('=') + 1);
        if (name.starts_with("GIO_LAUNCHED_DESKTOP_FILE"))
            return true;
        for (const std::string &variable : variables) {
            if (std::string_view(variable).starts_with(name))
                return true;
        }
        return false;
    };
    for (const std::string &entry : StartEnvironment::Entries()) {
        if (!setByTheLaunch(entry))
            environment.push_back(entry);
    }
    environment.insert(environment.end(), variables.begin(), variables.end());
    if (const char *entry = gio.desktop_app_info_get_filename(application))
        environment.push_back(std::string("GIO_LAUNCHED_DESKTOP_FILE=") + entry);
    // Room for the started program's own process id, which it writes there itself.
    environment.push_back(std::string(PidVariable) + std::string(20, ' '));

    std::vector<char *> argv;
    for (const QByteArray &argument : arguments)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (std::string &entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    const OwnedText folder(gio.desktop_app_info_get_string(application, "Path"));
    const QByteArray program = programPath(arguments.front(), environment);
    Exec exec { program.constData(), argv.data(), envp.data(),
        folder && *folder ? folder.get() : nullptr, environment.back().data() + PidVariable.size(),
        0 };
    const pid_t pid = startProgram(&exec);
    if (pid > 0 && exec.error == 0) {
        reapWhenEnded(pid);
        return {};
    }
    if (pid > 0)
        ::waitpid(pid, nullptr, 0);
    return NoticeWords::Tr("its program %1 could not be run (%2).")
        .arg(QFile::decodeName(program), QString::fromUtf8(g_strerror(exec.error)));
}
