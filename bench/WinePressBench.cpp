// SPDX-License-Identifier: MIT
// A press under Wine against one raw WriteFile of the same 3,161,088 bytes: the Windows program
// bench/win32/PressBench.cpp times both in turn with QueryPerformanceCounter, the press ending
// with the request to open the file taken in-process, as in the Linux press bench. It also times
// the press with the request going to the shell, in a Wine prefix where ".doc" has no handler
// (the shell is asked and finds none, as on a machine without an office program), and the
// shell's request alone; then, in a prefix with an X server for its windows, the press called
// directly against the same press through the program's own button (the parent's window
// procedure hands the click to the control behind the button's window). This harness runs it,
// reports its samples as manual times, then the medians and their ratios.
//
//   qorvane_bench_wine_press [--rounds=N] --benchmark_repetitions=3

#include "testkit/Median.h"
#include "testkit/WinePrefix.h"
#include "testkit/Xvfb.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string WindowsBuild = QORVANE_WINDOWS_BUILD_DIR;

std::vector<double> pressSeconds;
std::vector<double> floorSeconds;
std::vector<double> directPressSeconds;
std::vector<double> buttonPressSeconds;
std::vector<double> shellPressSeconds;
std::vector<double> shellSeconds;

void replay(benchmark::State &state, const std::vector<double> *samples)
{
    std::size_t next = 0;
    for (auto _ : state)
        state.SetIterationTime(samples->at(next++ % samples->size()));
    state.SetBytesProcessed(state.iterations() * 3161088);
}

} // namespace

int main(int argc, char *argv[])
{
    int rounds = 200;
    // --rounds=N is the harness's own; the rest is Google Benchmark's.
    std::vector<char *> arguments;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::atoi(argv[i] + 9);
        else
            arguments.push_back(argv[i]);
    }
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    if (WindowsBuild.empty()) {
        std::printf("skipped: no Windows build given (configure with "
                    "-DQORVANE_WINDOWS_BUILD_DIR=build-windows)\n");
        return 0;
    }

    char folder[] = "/tmp/qorvane-wine-press-XXXXXX";
    if (::mkdtemp(folder) == nullptr)
        return 1;
    std::optional<WinePrefix> prefix;
    prefix.emplace(QORVANE_WINE_PREFIX_SCRIPT, QORVANE_WINE_TEMPLATE,
        WindowsBuild + "/testkit/win32/open-logger.exe", std::string(folder) + "/prefix", "");
    std::string output;
    if (!prefix->ready() || prefix->run({ "reg", "delete", "HKCR\\.doc", "/f" }, &output) != 0
        || prefix->run({ WindowsBuild + "/bench/win32/qorvane_bench_press_win32.exe",
                           std::to_string(rounds) },
               &output, 600000)
            != 0) {
        std::fprintf(stderr, "the press bench did not run under Wine\n");
        return 1;
    }
    prefix.reset();
    // The button's windows need a display.
    std::string buttonOutput;
    const Xvfb server;
    if (!server.running()) {
        std::fprintf(stderr, "Xvfb could not be started\n");
        return 1;
    }
    prefix.emplace(QORVANE_WINE_PREFIX_SCRIPT, QORVANE_WINE_TEMPLATE,
        WindowsBuild + "/testkit/win32/open-logger.exe", std::string(folder) + "/windows",
        server.display());
    if (!prefix->ready()
        || prefix->run({ WindowsBuild + "/bench/win32/qorvane_bench_press_win32.exe", "--button",
                           std::to_string(rounds) },
               &buttonOutput, 600000)
            != 0) {
        std::fprintf(stderr, "the button press bench did not run under Wine\n");
        return 1;
    }
    prefix.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);

    std::istringstream lines(output + buttonOutput);
    std::string kind;
    double seconds = 0;
    while (lines >> kind >> seconds) {
        if (kind == "press")
            pressSeconds.push_back(seconds);
        else if (kind == "floor")
            floorSeconds.push_back(seconds);
        else if (kind == "directpress")
            directPressSeconds.push_back(seconds);
        else if (kind == "buttonpress")
            buttonPressSeconds.push_back(seconds);
        else if (kind == "shellpress")
            shellPressSeconds.push_back(seconds);
        else
            shellSeconds.push_back(seconds);
    }
    if (pressSeconds.empty() || floorSeconds.empty() || shellPressSeconds.empty()
        || directPressSeconds.empty() || buttonPressSeconds.empty()) {
        std::fprintf(stderr, "no samples\n");
        return 1;
    }

    // Each kind of sample replayed as one benchmark's iterations.
    for (const auto &[name, samples] : { std::pair { "BM_WinePress", &pressSeconds },
             std::pair { "BM_WineRawWriteFileFloor", &floorSeconds },
             std::pair { "BM_WineDirectPress", &directPressSeconds },
             std::pair { "BM_WineButtonPress", &buttonPressSeconds },
             std::pair { "BM_WinePressThroughTheShell", &shellPressSeconds } })
        benchmark::RegisterBenchmark(name, replay, samples)
            ->UseManualTime()
            ->Iterations(static_cast<benchmark::IterationCount>(samples->size()))
            ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\npress:                median %9.1f us over %zu presses\n",
        Median(pressSeconds) * 1e6, pressSeconds.size());
    std::printf("floor (one WriteFile): median %9.1f us over %zu writes\n",
        Median(floorSeconds) * 1e6, floorSeconds.size());
    std::printf("press / floor:        %.3f (goal: at most 1.10)\n",
        Median(pressSeconds) / Median(floorSeconds));
    // What the shell adds when it is really asked, which the floor does not do.
    std::printf("press through the shell: median %9.1f us, %.3f of the floor\n",
        Median(shellPressSeconds) * 1e6, Median(shellPressSeconds) / Median(floorSeconds));
    std::printf("the shell's request:  median %9.1f us (ShellExecuteW, no handler for .doc)\n",
        Median(shellSeconds) * 1e6);
    // The click handed from the parent's window to the control behind the button's window,
    // against the press called directly in the same run.
    std::printf("\ncalled directly:      median %9.1f us over %zu presses\n",
        Median(directPressSeconds) * 1e6, directPressSeconds.size());
    std::printf("through the button:   median %9.1f us over %zu presses\n",
        Median(buttonPressSeconds) * 1e6, buttonPressSeconds.size());
    std::printf(
        "button / direct:      %.3f\n", Median(buttonPressSeconds) / Median(directPressSeconds));
    return 0;
}
