// SPDX-License-Identifier: MIT
#include "SpawnApplication.h"

#include "GioLibrary.h"
#include "NoticeWords.h"
#include "StartEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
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

QByteArray shellQuoted(const char *text)
{
    const OwnedText quoted(g_shell_quote(text));
    return quoted.get();
}

// The Exec line's arguments for one document, its field codes expanded as GIO expands them: in
// the line's text, each value quoted for the shell, the line split into words afterwards. The
// deprecated codes (%d %D %n %N %v %m) are removed, where GIO would put the document's folder or
// name in its place. %u gives the path, as GIO gives it, unless the entry asks for URIs
// (X-GIO-NoFuse). A line without a code for the file gets it at the end.
std::vector<QByteArray> commandLine(const GioLibrary &gio, GDesktopAppInfo *application,
    const QByteArray &path, const QByteArray &uri, QString *problem)
{
    const OwnedText exec(gio.desktop_app_info_get_string(application, "Exec"));
    const OwnedText icon(gio.desktop_app_info_get_string(application, "Icon"));
    const char *name = gio.app_info_get_name(reinterpret_cast<GAppInfo *>(application));
    const char *entry = gio.desktop_app_info_get_filename(application);
    const bool uris = gio.desktop_app_info_get_boolean(application, "X-GIO-NoFuse");
    QByteArray line;
    bool fileGiven = false;
    for (const char *c = exec ? exec.get() : ""; *c; ++c) {
        if (c[0] != '%' || c[1] == '\0') {
            line += *c;
            continue;
        }
        switch (*++c) {
        case 'f':
        case 'F':
        case 'u':
        case 'U':
            // One document: the first code takes it.
            if (!fileGiven)
                line += shellQuoted(((*c == 'u' || *c == 'U') && uris ? uri : path).constData());
            fileGiven = true;
            break;
        case 'i':
            if (icon && *icon)
                line += "--icon " + shellQuoted(icon.get());
            break;
        case 'c':
            if (name)
                line += shellQuoted(name);
            break;
        case 'k':
            if (entry)
                line += shellQuoted(entry);
            break;
        case '%':
            line += '%';
            break;
        default:
            break;
        }
    }
    if (!fileGiven)
        line += ' ' + shellQuoted(path.constData());
    int count = 0;
    char **words = nullptr;
    GError *error = nullptr;
    if (!exec || !*exec || !g_shell_parse_argv(line.constData(), &count, &words, &error)) {
        *problem = NoCommandLineProblem();
        if (error)
            g_error_free(error);
        return {};
    }
    std::vector<QByteArray> arguments(words, words + count);
    g_strfreev(words);
    return arguments;
}

// The folders of the PATH the application gets.
QByteArrayList searchPath(const std::vector<std::string> &environment)
{
    QByteArray path = "/usr/local/bin:/usr/bin:/bin";
    for (const std::string &entry : environment) {
        if (std::string_view(entry).starts_with("PATH="))
            path = QByteArray::fromStdString(entry.substr(5));
    }
    return path.split(':');
}

} // namespace

QByteArray FindProgram(const QByteArray &name, const std::vector<std::string> &environment)
{
    if (name.contains('/'))
        return name;
    for (const QByteArray &folder : searchPath(environment)) {
        const QByteArray candidate = (folder.isEmpty() ? QByteArray(".") : folder) + '/' + name;
        if (::access(candidate.constData(), X_OK) == 0)
            return candidate;
    }
    return {};
}

namespace {

// The terminal GIO would run a terminal application in: the first of these it finds, with the
// option after which its command follows.
struct Terminal
{
    QByteArray program;
    const char *option = nullptr;
};

Terminal findTerminal(const std::vector<std::string> &environment)
{
    static constexpr std::pair<const char *, const char *> known[]
        = { { "gnome-terminal", "--" }, { "mate-terminal", "-x" }, { "xfce4-terminal", "-x" },
              { "tilix", "-e" }, { "konsole", "-e" }, { "nxterm", "-e" }, { "color-xterm", "-e" },
              { "rxvt", "-e" }, { "dtterm", "-e" }, { "xterm", "-e" } };
    for (const auto &[name, option] : known) {
        const QByteArray program = FindProgram(name, environment);
        if (!program.isEmpty())
            return { program, option };
    }
    return {};
}

// The interpreter a script names on its first line ("#!"), if it is one.
QByteArray interpreterOf(const QByteArray &program)
{
    QFile file(QFile::decodeName(program));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = file.readLine(256);
    if (!line.startsWith("#!"))
        return {};
    return line.mid(2).trimmed().split(' ').value(0).split('\t').value(0);
}

} // namespace

QString NoCommandLineProblem()
{
    return NoticeWords::Tr("its desktop entry has no command line that can be run.");
}

QString ProgramProblem(const QByteArray &program, int error)
{
    const QString name = QFile::decodeName(program);
    if (::access(program.constData(), F_OK) != 0)
        return NoticeWords::Tr("its program %1 could not be found.").arg(name);
    const QByteArray interpreter = interpreterOf(program);
    if ((error == ENOENT || error == EACCES) && !interpreter.isEmpty()
        && ::access(interpreter.constData(), X_OK) != 0) {
        if (::access(interpreter.constData(), F_OK) != 0)
            return NoticeWords::Tr("its program %1 is a script for %2, which could not be found.")
                .arg(name, QFile::decodeName(interpreter));
        return NoticeWords::Tr("its program %1 is a script for %2, which could not be run (%3).")
            .arg(name, QFile::decodeName(interpreter), QString::fromUtf8(g_strerror(EACCES)));
    }
    return NoticeWords::Tr("its program %1 could not be run (%2).")
        .arg(name, QString::fromUtf8(g_strerror(error)));
}

namespace {

QString folderProblem(const char *folder, int error)
{
    if (error == ENOENT)
        return NoticeWords::Tr("the folder %1 that it starts in does not exist.")
            .arg(QFile::decodeName(folder));
    return NoticeWords::Tr("the folder %1 that it starts in could not be entered (%2).")
        .arg(QFile::decodeName(folder), QString::fromUtf8(g_strerror(error)));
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
    // Whether it was the folder that could not be entered.
    bool inFolder;
};

// Closes every descriptor from 3 up. Without close_range (kernels before 5.9) it closes those
// that /proc lists, and without /proc every number below the limit. It neither allocates nor
// locks.
void closeFrom3()
{
    if (syscall(SYS_close_range, 3U, ~0U, 0U) == 0)
        return;
    const int folder = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        alignas(8) char buffer[4096];
        for (;;) {
            const long length = syscall(SYS_getdents64, folder, buffer, sizeof buffer);
            if (length <= 0)
                break;
            for (long at = 0; at < length;) {
                const auto *entry = reinterpret_cast<const struct dirent64 *>(buffer + at);
                int fd = 0;
                const char *digit = entry->d_name;
                for (; *digit >= '0' && *digit <= '9'; ++digit)
                    fd = fd * 10 + (*digit - '0');
                if (*digit == '\0' && digit != entry->d_name && fd >= 3 && fd != folder)
                    ::close(fd);
                at += entry->d_reclen;
            }
        }
        ::close(folder);
        return;
    }
    rlimit limit {};
    const rlim_t last = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
        ? limit.rlim_cur
        : 65536;
    for (rlim_t fd = 3; fd < last; ++fd)
        ::close(static_cast<int>(fd));
}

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
    exec->inFolder = false;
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
            exec->inFolder = true;
            _exit(127);
        }
        // Only the standard streams go to the application.
        closeFrom3();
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
        // The event loop must stop watching the descriptor before it is closed.
        notifier->setEnabled(false);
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

    // A terminal application runs in the terminal GIO would choose, which gets all the above.
    std::vector<QByteArray> command = arguments;
    if (gio.desktop_app_info_get_boolean(application, "Terminal")) {
        const Terminal terminal = findTerminal(environment);
        if (terminal.program.isEmpty())
            return NoticeWords::Tr("it runs in a terminal, and no terminal could be found.");
        command.insert(command.begin(), { terminal.program, terminal.option });
    }
    const QByteArray program = FindProgram(command.front(), environment);
    if (program.isEmpty())
        return ProgramProblem(command.front(), ENOENT);

    std::vector<char *> argv;
    for (const QByteArray &argument : command)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (std::string &entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    const OwnedText folder(gio.desktop_app_info_get_string(application, "Path"));
    Exec exec { program.constData(), argv.data(), envp.data(),
        folder && *folder ? folder.get() : nullptr, environment.back().data() + PidVariable.size(),
        0, false };
    const pid_t pid = startProgram(&exec);
    if (pid > 0 && exec.error == 0) {
        reapWhenEnded(pid);
        return {};
    }
    if (pid > 0)
        ::waitpid(pid, nullptr, 0);
    if (exec.inFolder)
        return folderProblem(exec.folder, exec.error);
    return ProgramProblem(program, exec.error);
}
