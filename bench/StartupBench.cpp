// SPDX-License-Identifier: MIT
// Startup of the program against the toolkit's floor (qorvane_floor_window: the same window with
// nothing behind it), both measured in one run on an X server of the bench's own. A launch is
// timed from exec to the first paint of the window captioned "Qorvane" as the X server holds
// it; the resident memory is read after a short settle, then the program is killed.
//
//   qorvane_bench_startup --benchmark_repetitions=6 --benchmark_enable_random_interleaving=true

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto WindowTimeout = std::chrono::seconds(10);
constexpr auto PollInterval = std::chrono::milliseconds(1);
// Long enough for what the program does right after its first paint.
constexpr auto Settle = std::chrono::milliseconds(250);
constexpr const char *Caption = "Qorvane";
// A point of the form's client area left of the page control, painted with the button face.
constexpr int ProbeX = 3;
constexpr int ProbeY = 3;

struct Subject
{
    const char *label;
    const char *path;
    std::vector<double> seconds;
    std::vector<double> residentKib;
    std::string failure;
};

struct Launch
{
    double seconds;
    double residentKib;
};

Display *display = nullptr;
// The root's colour: what a window shows before its client has painted it (Qt's windows have no
// background of their own).
unsigned long unpainted = 0;
std::vector<std::string> childEnvironment;

void stopChild(pid_t pid, int signal = SIGKILL)
{
    if (pid <= 0)
        return;
    ::kill(pid, signal);
    // Xvfb removes its lock file and socket on SIGTERM; a killed one leaves them behind for the
    // next server to race over. It gets a few seconds before it is forced.
    int status = 0;
    for (int i = 0; i < 250; ++i) {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return;
        ::usleep(20000);
    }
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
}

// Starts Xvfb on a display number it picks itself; returns that display, empty on failure.
std::string startXvfb(pid_t *pid)
{
    // Close-on-exec, as the read end may well be descriptor 3 itself, where the write end goes.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    // It reports each display number it finds taken on its way to a free one.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string arguments[] = { "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24",
        "-nolisten", "tcp", "-br", "-noreset" };
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawnp(pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        *pid = -1;
        ::close(fds[0]);
        return {};
    }
    // Xvfb writes its display number once it accepts connections.
    std::string number;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        number.push_back(c);
    ::close(fds[0]);
    if (number.empty()) {
        stopChild(*pid, SIGTERM);
        *pid = -1;
        return {};
    }
    return ':' + number;
}

std::string stringProperty(Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, property, 0, 256, False, AnyPropertyType, &type,
            &format, &count, &remaining, &data)
            == Success
        && data != nullptr) {
        if (format == 8)
            text.assign(reinterpret_cast<const char *>(data), count);
        XFree(data);
    }
    return text;
}

std::string caption(Window window)
{
    static const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    const std::string name = stringProperty(window, netWmName);
    return name.empty() ? stringProperty(window, XA_WM_NAME) : name;
}

// The viewable top-level window with the program's caption; there is no window manager, so
// top-level windows are children of the root.
Window findWindow()
{
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, XDefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) != 0
            && attributes.map_state == IsViewable && caption(children[i]) == Caption)
            found = children[i];
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

bool pixelAt(Window window, int x, int y, unsigned long *value)
{
    XImage *image = XGetImage(display, window, x, y, 1, 1, ~0UL, ZPixmap);
    if (image == nullptr)
        return false;
    *value = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return true;
}

double residentKib(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr);
    }
    return 0;
}

// A killed client's windows go when the server notices; the next launch must not find them.
void waitUntilWindowGone()
{
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(2);
    while (findWindow() != 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(PollInterval);
}

std::optional<Launch> launch(Subject &subject)
{
    std::vector<std::string> environment = childEnvironment;
    std::vector<char *> envp;
    for (std::string &variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = subject.path;
    char *argv[] = { program.data(), nullptr };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);

    pid_t pid = -1;
    const Clock::time_point start = Clock::now();
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        subject.failure = subject.path + std::string(" could not be started");
        return std::nullopt;
    }

    const Clock::time_point deadline = start + WindowTimeout;
    Window window = 0;
    Clock::time_point painted;
    for (;;) {
        if (window == 0)
            window = findWindow();
        unsigned long value = 0;
        if (window != 0) {
            if (!pixelAt(window, ProbeX, ProbeY, &value))
                window = 0;
            else if (value != unpainted) {
                painted = Clock::now();
                break;
            }
        }
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            subject.failure = std::string(subject.label) + " exited without painting a window "
                + "captioned \"" + Caption + "\"";
            return std::nullopt;
        }
        if (Clock::now() > deadline) {
            stopChild(pid);
            subject.failure = std::string(subject.label) + " painted no window captioned \""
                + Caption + "\" within 10 s";
            return std::nullopt;
        }
        std::this_thread::sleep_for(PollInterval);
    }

    std::this_thread::sleep_for(Settle);
    const double resident = residentKib(pid);
    stopChild(pid);
    waitUntilWindowGone();
    return Launch { std::chrono::duration<double>(painted - start).count(), resident };
}

void BM_Startup(benchmark::State &state, Subject *subject)
{
    if (!subject->failure.empty()) {
        state.SkipWithError(subject->failure.c_str());
        return;
    }
    double residentBytes = 0;
    for (auto _ : state) {
        const std::optional<Launch> measured = launch(*subject);
        if (!measured) {
            state.SkipWithError(subject->failure.c_str());
            break;
        }
        state.SetIterationTime(measured->seconds);
        residentBytes += measured->residentKib * 1024;
        subject->seconds.push_back(measured->seconds);
        subject->residentKib.push_back(measured->residentKib);
    }
    state.counters["rss"] = benchmark::Counter(
        residentBytes, benchmark::Counter::kAvgIterations, benchmark::Counter::kIs1024);
}

double median(std::vector<double> values)
{
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

void printSummary(const Subject &floor, const Subject &program)
{
    std::printf("\n%-14s %12s %12s %9s\n", "", "first paint", "VmRSS", "launches");
    for (const Subject *subject : { &floor, &program }) {
        if (subject->seconds.empty())
            std::printf("%-14s skipped: %s\n", subject->label,
                subject->failure.empty() ? "not run" : subject->failure.c_str());
        else
            std::printf("%-14s %9.1f ms %8.0f KiB %9zu\n", subject->label,
                median(subject->seconds) * 1e3, median(subject->residentKib),
                subject->seconds.size());
    }
    if (floor.seconds.empty() || program.seconds.empty())
        return;
    std::printf("time, qorvane / floor:   %.3f (goal: at most 1.10)\n",
        median(program.seconds) / median(floor.seconds));
    std::printf("memory, qorvane - floor: %.0f KiB (goal: at most 1024 KiB)\n",
        median(program.residentKib) - median(floor.residentKib));
}

} // namespace

int main(int argc, char *argv[])
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    pid_t xvfb = -1;
    const std::string displayName = startXvfb(&xvfb);
    if (displayName.empty()) {
        std::fprintf(stderr, "Xvfb could not be started; the startup benchmark needs it\n");
        return 1;
    }
    display = XOpenDisplay(displayName.c_str());
    if (display == nullptr) {
        std::fprintf(stderr, "cannot connect to Xvfb on %s\n", displayName.c_str());
        stopChild(xvfb, SIGTERM);
        return 1;
    }
    // A window that goes away between two requests is not an error here.
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    pixelAt(XDefaultRootWindow(display), 0, 0, &unpainted);

    std::string folder = (std::filesystem::temp_directory_path() / "qorvane-startup-XXXXXX");
    if (::mkdtemp(folder.data()) == nullptr) {
        std::fprintf(stderr, "no temporary folder\n");
        XCloseDisplay(display);
        stopChild(xvfb, SIGTERM);
        return 1;
    }
    ::mkdir((folder + "/home").c_str(), 0700);
    ::mkdir((folder + "/runtime").c_str(), 0700);
    const char *path = std::getenv("PATH");
    childEnvironment = {
        "DISPLAY=" + displayName,
        "HOME=" + folder + "/home",
        "XDG_RUNTIME_DIR=" + folder + "/runtime",
        "QT_QPA_PLATFORM=xcb",
        "LANG=C.UTF-8",
        std::string("PATH=") + (path != nullptr ? path : "/usr/bin:/bin"),
    };

    Subject floor { "floor window", QORVANE_FLOOR_WINDOW, {}, {}, {} };
    Subject program { "qorvane", QORVANE_PROGRAM, {}, {}, {} };
    // One unmeasured launch each, to warm the caches and to find out whether the window shows.
    for (Subject *subject : { &floor, &program }) {
        if (!launch(*subject))
            std::fprintf(stderr, "skipping %s: %s\n", subject->label, subject->failure.c_str());
    }

    benchmark::RegisterBenchmark("BM_Startup/floor_window", BM_Startup, &floor)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Startup/qorvane", BM_Startup, &program)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary(floor, program);

    XCloseDisplay(display);
    stopChild(xvfb, SIGTERM);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    // Without the floor the harness itself is broken; a missing program window is only a skip.
    return floor.failure.empty() ? 0 : 1;
}
