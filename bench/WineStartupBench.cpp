// SPDX-License-Identifier: MIT
// Start-up of the Windows program under Wine against the floor, a bare Win32 window with the
// same controls and captions and nothing behind it (bench/win32/FloorWindow.cpp), both launched
// in turn in one Wine prefix whose server stays warm, on an X server of the bench's own. A launch
// is timed from exec of wine to the first paint of the window captioned "Qorvane" as the X server
// holds it; then the program is closed.
//
//   qorvane_bench_wine_startup --benchmark_repetitions=10
//   --benchmark_enable_random_interleaving=true

#include "testkit/ChildProcess.h"
#include "testkit/Median.h"
#include "testkit/WinePrefix.h"
#include "testkit/XDisplay.h"
#include "testkit/Xvfb.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const std::string WindowsBuild = QORVANE_WINDOWS_BUILD_DIR;
constexpr auto WindowTimeout = std::chrono::seconds(20);
constexpr const char *Caption = "Qorvane";
// A point of the form's client area left of the page control, painted with the button face. Wine
// draws the frame of its windows itself (the prefix has no window manager to do it): the client
// area starts below a 3-pixel border and a 22-pixel caption.
constexpr int ProbeX = 3 + 3;
constexpr int ProbeY = 25 + 3;

struct Subject
{
    const char *label;
    std::string path;
    std::vector<double> seconds;
    std::string failure;
};

const XDisplay *display = nullptr;
const WinePrefix *prefix = nullptr;

std::optional<double> launch(Subject &subject)
{
    const Clock::time_point start = Clock::now();
    const pid_t pid = prefix->start({ subject.path });
    if (pid < 0) {
        subject.failure = subject.path + " could not be started";
        return std::nullopt;
    }
    std::uint64_t window = 0;
    const XDisplay::FirstPaint paint
        = display->waitForFirstPaint(Caption, ProbeX, ProbeY, pid, WindowTimeout, &window);
    const Clock::time_point painted = Clock::now();
    if (paint == XDisplay::FirstPaint::Exited) {
        subject.failure = std::string(subject.label) + " exited without painting its window";
        return std::nullopt;
    }
    if (paint == XDisplay::FirstPaint::TimedOut) {
        StopChild(pid);
        subject.failure = std::string(subject.label) + " painted no window within 20 s";
        return std::nullopt;
    }
    // Closed as its close box does, so that the server is done with it before the next launch.
    display->closeWindow(window);
    if (WaitForExit(pid, 10000) < 0)
        StopChild(pid);
    display->waitUntilGone(Caption, std::chrono::seconds(5));
    return std::chrono::duration<double>(painted - start).count();
}

void BM_WineStartup(benchmark::State &state, Subject *subject)
{
    if (!subject->failure.empty()) {
        state.SkipWithError(subject->failure.c_str());
        return;
    }
    for (auto _ : state) {
        const std::optional<double> seconds = launch(*subject);
        if (!seconds) {
            state.SkipWithError(subject->failure.c_str());
            break;
        }
        state.SetIterationTime(*seconds);
        subject->seconds.push_back(*seconds);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (WindowsBuild.empty()) {
        std::printf("skipped: no Windows build given (configure with "
                    "-DQORVANE_WINDOWS_BUILD_DIR=build-windows)\n");
        return 0;
    }

    const Xvfb server;
    if (!server.running()) {
        std::fprintf(stderr, "Xvfb could not be started\n");
        return 1;
    }
    const XDisplay connection(server.display());
    display = &connection;
    char folder[] = "/tmp/qorvane-wine-startup-XXXXXX";
    if (::mkdtemp(folder) == nullptr)
        return 1;
    std::optional<WinePrefix> wine;
    wine.emplace(QORVANE_WINE_PREFIX_SCRIPT, QORVANE_WINE_TEMPLATE,
        WindowsBuild + "/testkit/win32/open-logger.exe", std::string(folder) + "/prefix",
        server.display());
    if (!wine->ready()) {
        std::fprintf(stderr, "the Wine prefix could not be made\n");
        return 1;
    }
    prefix = &*wine;

    Subject floor { "floor window", WindowsBuild + "/bench/win32/qorvane_floor_window_win32.exe",
        {}, {} };
    Subject program { "qorvane", WindowsBuild + "/qorvane.exe", {}, {} };
    // One unmeasured launch each: the server's and the page cache's first touches.
    for (Subject *subject : { &floor, &program }) {
        if (!launch(*subject))
            std::fprintf(stderr, "skipping %s: %s\n", subject->label, subject->failure.c_str());
    }
    benchmark::RegisterBenchmark("BM_WineStartup/floor_window", BM_WineStartup, &floor)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_WineStartup/qorvane", BM_WineStartup, &program)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%-14s %12s %9s\n", "", "first paint", "launches");
    for (const Subject *subject : { &floor, &program }) {
        if (subject->seconds.empty())
            std::printf("%-14s skipped: %s\n", subject->label, subject->failure.c_str());
        else
            std::printf("%-14s %9.1f ms %9zu\n", subject->label, Median(subject->seconds) * 1e3,
                subject->seconds.size());
    }
    if (!floor.seconds.empty() && !program.seconds.empty())
        std::printf("time, qorvane / floor: %.3f (goal: at most 1.10)\n",
            Median(program.seconds) / Median(floor.seconds));

    wine.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return floor.failure.empty() ? 0 : 1;
}
