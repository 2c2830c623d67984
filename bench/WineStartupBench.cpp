// SPDX-License-Identifier: MIT
// Start-up of the Windows program under Wine against the floor, a bare Win32 window with the
// same controls and captions and nothing behind it (bench/win32/FloorWindow.cpp), both launched
// in turn in one Wine prefix whose server stays warm, on an X server of the bench's own. A launch
// is timed from exec of wine to the first paint of the window captioned "Qorvane" as the X server
// holds it; then the program is closed.
//
//   qorvane_bench_wine_startup --benchmark_repetitions=10
//   --benchmark_enable_random_interleaving=true

#include "BenchSubject.h"
#include "FirstPaintLaunch.h"
#include "testkit/ChildProcess.h"
#include "testkit/WinePrefix.h"
#include "testkit/XDisplay.h"
#include "testkit/Xvfb.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

const std::string WindowsBuild = QORVANE_WINDOWS_BUILD_DIR;
constexpr auto WindowTimeout = std::chrono::seconds(20);
// A point of the form's client area left of the page control, painted with the button face. Wine
// draws the frame of its windows itself (the prefix has no window manager to do it): the client
// area starts below a 3-pixel border and a 22-pixel caption.
constexpr int ProbeX = 3 + 3;
constexpr int ProbeY = 25 + 3;

// The time to the first paint, in seconds.
enum Measure { Time };
const std::vector<BenchMeasure> Measures = { { "first paint", "ms", 1, 1e3 } };

const XDisplay *display = nullptr;
const WinePrefix *prefix = nullptr;

std::optional<std::vector<double>> launch(BenchSubject &subject, const std::string &executable)
{
    const std::optional<FirstPaintLaunch> painted = LaunchToFirstPaint(
        *display, subject, [&] { return prefix->start({ executable }); }, ProbeX, ProbeY,
        WindowTimeout);
    if (!painted)
        return std::nullopt;
    // Closed as its close box does, so that the server is done with it before the next launch.
    display->closeWindow(painted->window);
    if (WaitForExit(painted->pid, 10000) < 0)
        StopChild(painted->pid);
    display->waitUntilGone("Qorvane", std::chrono::seconds(5));
    return std::vector<double> { painted->seconds };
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

    BenchSubject floor("floor window", Measures);
    BenchSubject program("qorvane", Measures);
    // Each is launched once unmeasured first, which warms the caches.
    for (auto [subject, name, executable] : {
             std::tuple(&floor, "BM_WineStartup/floor_window",
                 std::string(WindowsBuild + "/bench/win32/qorvane_floor_window_win32.exe")),
             std::tuple(
                 &program, "BM_WineStartup/qorvane", std::string(WindowsBuild + "/qorvane.exe")),
         })
        subject
            ->Register(
                name, Time, [executable](BenchSubject &self) { return launch(self, executable); },
                true)
            ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    BenchSubject::PrintMedians("launches", { &floor, &program });
    BenchSubject::PrintRatio("time", program, floor, Time, "at most 1.10");

    wine.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return floor.failure.empty() ? 0 : 1;
}
