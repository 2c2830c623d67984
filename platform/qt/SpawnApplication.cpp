// SPDX-License-Identifier: MIT
#include "SpawnApplication.h"

#include "GioLibrary.h"
#include "StartEnvironment.h"

#include <csignal>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

constexpr std::string_view PidVariable = "GIO_LAUNCHED_DESKTOP_FILE_PID=";

struct GFreeDeleter
{
    void operator()(char *text) const { g_free(text); }
};
using OwnedText = std::unique_ptr<char, GFreeDeleter>;

// The Exec line's arguments with its field codes expanded for one document (the desktop entry
// specification's %f %F %u %U %i %c %k %%). A line without a code for the file gets its path at
// the end, as GIO gives it.
std::vector<QByteArray> commandLine(const GioLibrary &gio, GDesktopAppInfo *application,
    const QByteArray &path, const QByteArray &uri, QString *problem)
{
    const OwnedText exec(gio.desktop_app_info_get_string(application, "Exec"));
    int count = 0;
    char **words = nullptr;
    GError *error = nullptr;
    if (!exec || !g_shell_parse_argv(exec.get(), &count, &words, &error)) {
        *problem = QStringLiteral("its desktop entry has no command line that can be run.");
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

// In the started program just before its exec: nothing that allocates or locks.
void beforeExec(gpointer pidSlot)
{
    // A blocked signal stays blocked across exec; the application must not inherit what the
    // program blocks for its own handling.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    char digits[24];
    int length = 0;
    for (pid_t pid = getpid(); pid > 0; pid /= 10)
        digits[length++] = static_cast<char>('0' + pid % 10);
    char *value = static_cast<char *>(pidSlot);
    while (length > 0)
        *value++ = digits[--length];
    *value = '\0';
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
    GError *error = nullptr;
    // Without G_SPAWN_DO_NOT_REAP_CHILD, GLib starts the program from a child that ends at once,
    // and reports the program's failed exec through a close-on-exec pipe.
    const bool started = g_spawn_async(folder && *folder ? folder.get() : nullptr, argv.data(),
        envp.data(), G_SPAWN_SEARCH_PATH_FROM_ENVP, beforeExec,
        environment.back().data() + PidVariable.size(), nullptr, &error);
    if (started)
        return {};
    problem = QString::fromUtf8(error->message);
    g_error_free(error);
    return problem;
}
