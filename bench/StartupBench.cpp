// SPDX-License-Identifier: MIT
// Startup of the program against the toolkit's floor (qorvane_floor_window: the same window with
// nothing behind it), both measured in one run on an X server of the bench's own. A launch is
// timed from exec to the first paint of the window captioned "Qorvane" as the X server holds
// it; the resident memory is read after a short settle, then the program is killed.
//
//   qorvane_bench_startup --benchmark_repetitions=6 --benchmark_enable_random_interleaving=true

#include "testkit/ChildProcess.h"
#include "testkit/Median.h"
#include "testkit/XDisplay.h"
#include "testkit/Xvfb.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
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

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto WindowTimeout = std::chrono::seconds(10);
// Long enough for what the program does right after its first paint.
constexpr auto Settle = std::chrono::milliseconds(300);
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

const XDisplay *display = nullptr;
std::vector<std::string> childEnvironment;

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

std::optional<Launch> launch(Subject &subject)
{
    const Clock::time_point start = Clock::now();
    const pid_t pid = SpawnProgram({ subject.path }, &childEnvironment);
    if (pid < 0) {
        subject.failure = subject.path + std::string(" could not be started");
        return std::nullopt;
    }

    std::uint64_t window = 0;
    const XDisplay::FirstPaint paint
        = display->waitForFirstPaint(Caption, ProbeX, ProbeY, pid, WindowTimeout, &window);
    const Clock::time_point painted = Clock::now();
    if (paint == XDisplay::FirstPaint::Exited) {
        subject.failure = std::string(subject.label) + " exited without painting a window "
            + "captioned \"" + Caption + "\"";
        return std::nullopt;
    }
    if (paint == XDisplay::FirstPaint::TimedOut) {
        StopChild(pid);
        subject.failure = std::string(subject.label) + " painted no window captioned \"" + Caption
            + "\" within 10 s";
        return std::nullopt;
    }

    std::this_thread::sleep_for(Settle);
    const double resident = residentKib(pid);
    StopChild(pid);
    display->waitUntilGone(Caption, std::chrono::seconds(2));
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

void printSummary(const Subject &floor, const Subject &program)
{
    std::printf("\n%-14s %12s %12s %9s\n", "", "first paint", "VmRSS", "launches");
    for (const Subject *subject : { &floor, &program }) {
        if (subject->seconds.empty())
            std::printf("%-14s skipped: %s\n", subject->label,
                subject->failure.empty() ? "not run" : subject->failure.c_str());
        else
            std::printf("%-14s %9.1f ms %8.0f KiB %9zu\n", subject->label,
                Median(subject->seconds) * 1e3, Median(subject->residentKib),
                subject->seconds.size());
    }
    if (floor.seconds.empty() || program.seconds.empty())
        return;
    std::printf("time, qorvane / floor:   %.3f (goal: at most 1.10)\n",
        Median(program.seconds) / Median(floor.seconds));
    std::printf("memory, qorvane - floor: %.0f KiB (goal: at most 1536 KiB)\n",
        Median(program.residentKib) - Median(floor.residentKib));
}

} // namespace

int main(int argc, char *argv[])
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    const Xvfb server;
    if (!server.running()) {
        std::fprintf(stderr, "Xvfb could not be started; the startup benchmark needs it\n");
        return 1;
    }
    const std::string &displayName = server.display();
    const XDisplay connection(displayName);
    if (!connection.connected()) {
        std::fprintf(stderr, "cannot connect to Xvfb on %s\n", displayName.c_str());
        return 1;
    }
    display = &connection;

    std::string folder = (std::filesystem::temp_directory_path() / "qorvane-startup-XXXXXX");
    if (::mkdtemp(folder.data()) == nullptr) {
        std::fprintf(stderr, "no temporary folder\n");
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
    // The session bus the bench runs in, if any: a program started from a desktop finds its
    // accessibility bus there.
    if (const char *bus = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        childEnvironment.push_back(std::string("DBUS_SESSION_BUS_ADDRESS=") + bus);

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

    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    // Without the floor the harness itself is broken; a missing program window is only a skip.
    return floor.failure.empty() ? 0 : 1;
}
