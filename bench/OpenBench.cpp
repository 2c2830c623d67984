// SPDX-License-Identifier: MIT
// From a press to the start of the document's handler, all in one run:
//
// - the press of the program's first button (BM_PressToHandlerStart/program): the real program
//   on an X server of the bench's own; the mouse button goes down over the button, and the time
//   runs from just before its release goes to the X server;
// - its floor (BM_PressToHandlerStart/gio_floor): a process that asks GIO to open the same
//   file (g_app_info_launch_default_for_uri), from just before it is asked;
// - the program's opener alone (ShellExecute) in this process, against xdg-open, which Qt's
//   QDesktopServices::openUrl starts on a desktop without an opener of its own
//   (QProcess::startDetached("xdg-open", {url})).
//
// The handler is a tiny program registered for Word documents in the bench's own data folder; it
// reports the moment it starts. After the run it prints the medians and their ratios.
//
//   qorvane_bench_open --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true

#include "core/Utf.h"
#include "documents/ExtractAndOpen.h"
#include "platform/ShellExecute.h"
#include "platform/TButton.h"
#include "platform/qt/NativeAccess.h"
#include "testkit/Median.h"
#include "testkit/XDisplay.h"
#include "testkit/Xvfb.h"
#include "ui/TForm1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

// X11's name for the first mouse button, which the form's first button also has.
#undef Button1

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

// What a press opens: the program's first document.
QString pressed;
// What the program's opener is given in this process.
QString document;
int report = -1;
std::vector<double> pressSeconds;
std::vector<double> floorSeconds;
std::vector<double> shellExecuteSeconds;
std::vector<double> xdgOpenSeconds;
std::optional<double> firstShellExecute;
std::optional<double> firstXdgOpen;

long long monotonicNow()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

long long lastPid()
{
    QFile file(QStringLiteral("/proc/sys/kernel/ns_last_pid"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
}

// The handler's start, in CLOCK_MONOTONIC nanoseconds, once it reports the exact path; the
// event loop runs meanwhile.
std::optional<long long> handlerStart(const QString &expected)
{
    const long long deadline = monotonicNow() + 10'000'000'000LL;
    QByteArray line;
    while (monotonicNow() < deadline) {
        char buffer[4096];
        const ssize_t got = ::read(report, buffer, sizeof buffer);
        if (got > 0)
            line.append(buffer, got);
        if (line.endsWith('\n')) {
            const qsizetype space = line.indexOf(' ');
            if (line.mid(space + 1).chopped(1) != QFile::encodeName(expected))
                return std::nullopt;
            return line.left(space).toLongLong();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return std::nullopt;
}

// xdg-open is not our child: waits until it has gone, so that the next launch starts afresh.
void waitUntilGone(qint64 pid)
{
    const long long deadline = monotonicNow() + 5'000'000'000LL;
    const QString stat = QStringLiteral("/proc/%1/stat").arg(pid);
    while (monotonicNow() < deadline) {
        QFile file(stat);
        if (!file.open(QIODevice::ReadOnly) || file.readAll().contains(") Z "))
            return;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        ::usleep(1000);
    }
}

// The program under test and the floor process, with where the button is on the screen.
struct Subjects
{
    Display *display = nullptr;
    int buttonX = 0;
    int buttonY = 0;
    QProcess program;
    QProcess floor;
};
Subjects *subjects = nullptr;

// Each returns the moment its request starts, or nothing when it could not be made.
std::optional<long long> pressTheButton()
{
    Display *display = subjects->display;
    XTestFakeMotionEvent(display, -1, subjects->buttonX, subjects->buttonY, 0);
    XTestFakeButtonEvent(display, 1, True, 0);
    XSync(display, False);
    // The program takes the press in before the release is sent.
    ::usleep(20000);
    const long long start = monotonicNow();
    XTestFakeButtonEvent(display, 1, False, 0);
    // Returns once the server has taken the release; the clock runs from before it.
    XSync(display, False);
    return start;
}

std::optional<long long> askTheFloor()
{
    const QByteArray line = QFile::encodeName(pressed) + '\n';
    const long long start = monotonicNow();
    if (subjects->floor.write(line) != line.size() || !subjects->floor.waitForBytesWritten(5000))
        return std::nullopt;
    return start;
}

std::optional<long long> openThroughShellExecute()
{
    const long long start = monotonicNow();
    ShellExecute(0, document.toStdU16String());
    return start;
}

std::optional<long long> openThroughXdgOpen()
{
    const long long start = monotonicNow();
    qint64 pid = 0;
    if (!QProcess::startDetached(QStringLiteral("xdg-open"),
            { QString::fromLatin1(QUrl::fromLocalFile(document).toEncoded()) }, QString(), &pid))
        return std::nullopt;
    waitUntilGone(pid);
    return start;
}

struct Route
{
    std::optional<long long> (*request)();
    const QString *target;
    std::vector<double> *samples;
};

// One request to the handler's start, in seconds; the processes started on the way count too.
std::optional<double> once(const Route &route, long long *pids)
{
    const long long pidBefore = lastPid();
    const std::optional<long long> start = route.request();
    if (!start)
        return std::nullopt;
    const std::optional<long long> started = handlerStart(*route.target);
    if (!started)
        return std::nullopt;
    *pids = lastPid() - pidBefore;
    return double(*started - *start) / 1e9;
}

void BM_Open(benchmark::State &state, Route route)
{
    long long pids = 0;
    long long totalPids = 0;
    for (auto _ : state) {
        const std::optional<double> seconds = once(route, &pids);
        if (!seconds) {
            state.SkipWithError("the handler did not report the document's path within 10 s");
            break;
        }
        state.SetIterationTime(*seconds);
        route.samples->push_back(*seconds);
        totalPids += pids;
    }
    state.counters["pids"]
        = benchmark::Counter(double(totalPids), benchmark::Counter::kAvgIterations);
}

void printSummary()
{
    std::printf("\n");
    const auto line = [](const char *what, const std::vector<double> &samples) {
        if (!samples.empty())
            std::printf("%-46s median %7.2f ms over %zu requests\n", what, Median(samples) * 1e3,
                samples.size());
    };
    line("press, button release to handler start:", pressSeconds);
    line("floor, a process asking GIO to open the file:", floorSeconds);
    line("ShellExecute in this process:", shellExecuteSeconds);
    line("xdg-open:", xdgOpenSeconds);
    if (!pressSeconds.empty() && !floorSeconds.empty())
        std::printf("press / floor: %.3f (goal: at most 1.5)\n",
            Median(pressSeconds) / Median(floorSeconds));
    if (!shellExecuteSeconds.empty() && !xdgOpenSeconds.empty())
        std::printf("ShellExecute / xdg-open: %.3f\n",
            Median(shellExecuteSeconds) / Median(xdgOpenSeconds));
    if (firstShellExecute)
        std::printf("first ShellExecute of the process (loading GIO included): %7.2f ms\n",
            *firstShellExecute * 1e3);
    if (firstXdgOpen)
        std::printf("first xdg-open of the process: %7.2f ms\n", *firstXdgOpen * 1e3);
}

bool setUp(const QString &root, const std::string &display)
{
    const QString handler = QStringLiteral(QORVANE_BENCH_OPEN_HANDLER);
    const QString fifo = root + u"/report";
    if (::mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0)
        return false;
    // Read and write: the handler's open never waits, and a reader is always there.
    report = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    QDir().mkpath(root + u"/data/applications");
    QDir().mkpath(root + u"/config");
    QDir().mkpath(root + u"/home/Qorvane");
    QFile entry(root + u"/data/applications/qorvane-bench-handler.desktop");
    QFile list(root + u"/config/mimeapps.list");
    QFile file(
        document = root + u"/home/Qorvane/Постановление правления НБ РК ОТ 24_12_2007 № 152.doc");
    if (report < 0 || !entry.open(QIODevice::WriteOnly) || !list.open(QIODevice::WriteOnly)
        || !file.open(QIODevice::WriteOnly))
        return false;
    entry.write(
        "[Desktop Entry]\nType=Application\nName=Bench handler\nExec=" + QFile::encodeName(handler)
        + ' ' + QFile::encodeName(fifo) + " %f\nMimeType=application/msword;\nNoDisplay=true\n");
    list.write("[Default Applications]\napplication/msword=qorvane-bench-handler.desktop\n");
    file.write("bench");
    qputenv("HOME", QFile::encodeName(root + u"/home"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + u"/data"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + u"/config"));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root));
    // A desktop without an opener of its own: xdg-open takes its generic path, which needs a
    // UTF-8 locale for the name and only looks whether a display is named.
    qunsetenv("XDG_CURRENT_DESKTOP");
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("DISPLAY", QByteArray::fromStdString(display));
    pressed = QStringView(TargetPath(DocumentCatalogue.Row(1))).toString();
    return true;
}

// Starts the program and the floor, and finds the first button on the screen.
bool startSubjects(Subjects &started, const std::string &displayName)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    started.program.setProcessEnvironment(environment);
    started.program.setProcessChannelMode(QProcess::ForwardedChannels);
    started.program.start(QStringLiteral(QORVANE_PROGRAM));
    started.floor.setProcessEnvironment(environment);
    started.floor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    started.floor.start(QStringLiteral(QORVANE_BENCH_OPEN_FLOOR));
    if (!started.program.waitForStarted() || !started.floor.waitForStarted())
        return false;

    const XDisplay windows(displayName);
    std::uint64_t window = 0;
    if (windows.waitForFirstPaint("Qorvane", 3, 3, static_cast<pid_t>(started.program.processId()),
            std::chrono::seconds(10), &window)
        != XDisplay::FirstPaint::Painted)
        return false;
    // Where the first button's centre is in the window: the same window built here.
    QPoint centre;
    {
        TForm1 layout;
        WidgetOf(&layout)->show();
        centre = WidgetOf(layout.Buttons[0])
                     ->mapTo(WidgetOf(&layout), WidgetOf(layout.Buttons[0])->rect().center());
    }
    started.display = XOpenDisplay(displayName.c_str());
    if (!started.display)
        return false;
    Window child = 0;
    return XTranslateCoordinates(started.display, static_cast<Window>(window),
        DefaultRootWindow(started.display), centre.x(), centre.y(), &started.buttonX,
        &started.buttonY, &child);
}

} // namespace

int main(int argc, char *argv[])
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const Xvfb server;
    QTemporaryDir root;
    if (!server.running() || !root.isValid() || !setUp(root.path(), server.display())) {
        std::fprintf(stderr, "the bench's X server or folders could not be set up\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    auto started = std::make_unique<Subjects>();
    subjects = started.get();
    if (!startSubjects(*started, server.display())) {
        std::fprintf(stderr, "the program or the floor did not start, or showed no window\n");
        return 1;
    }

    const Route press { pressTheButton, &pressed, &pressSeconds };
    const Route floor { askTheFloor, &pressed, &floorSeconds };
    const Route shellExecute { openThroughShellExecute, &document, &shellExecuteSeconds };
    const Route xdgOpen { openThroughXdgOpen, &document, &xdgOpenSeconds };
    long long pids = 0;
    // Each route once before the run: the program's first press loads GIO, and this process's
    // first request too.
    std::vector<double> unused;
    for (const Route *route : { &press, &floor }) {
        if (!once(*route, &pids)) {
            std::fprintf(stderr, "the handler did not start through the %s\n",
                route == &press ? "program's press" : "floor");
            return 1;
        }
    }
    firstShellExecute = once(shellExecute, &pids);
    if (!firstShellExecute) {
        std::fprintf(stderr, "the handler did not start through ShellExecute\n");
        return 1;
    }
    const bool haveXdgOpen = !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty();
    if (haveXdgOpen)
        firstXdgOpen = once(xdgOpen, &pids);

    benchmark::RegisterBenchmark("BM_PressToHandlerStart/program", BM_Open, press)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PressToHandlerStart/gio_floor", BM_Open, floor)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_OpenToHandlerStart/shell_execute", BM_Open, shellExecute)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    if (haveXdgOpen)
        benchmark::RegisterBenchmark("BM_OpenToHandlerStart/xdg_open", BM_Open, xdgOpen)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    else
        std::fprintf(stderr, "xdg-open is not installed: it is not measured\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();

    XCloseDisplay(started->display);
    started->floor.closeWriteChannel();
    started->floor.waitForFinished(5000);
    started->program.kill();
    started->program.waitForFinished();
    ::close(report);
    return 0;
}
