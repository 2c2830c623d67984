// SPDX-License-Identifier: MIT
// Startup of the program against the toolkit's floor (qorvane_floor_window: the same window with
// nothing behind it), both measured in one run on an X server of the bench's own. A launch is
// timed from exec to the first paint of the window captioned "Qorvane" as the X server holds
// it; the resident memory is read after a short settle, then the program is killed.
//
//   qorvane_bench_startup --benchmark_repetitions=6 --benchmark_enable_random_interleaving=true

#include "BenchSubject.h"
#include "FirstPaintLaunch.h"
#include "testkit/ChildProcess.h"
#include "testkit/XDisplay.h"
#include "testkit/Xvfb.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

constexpr auto WindowTimeout = std::chrono::seconds(10);
// Long enough for what the program does right after its first paint.
constexpr auto Settle = std::chrono::milliseconds(300);
// A point of the form's client area left of the page control, painted with the button face.
constexpr int ProbeX = 3;
constexpr int ProbeY = 3;

// The time to the first paint (in seconds) and the resident memory after the settle.
enum Measure { Time, Resident };
const std::vector<BenchMeasure> Measures = {
    { "first paint", "ms", 1, 1e3 },
    { "VmRSS", "KiB", 0, 1, "rss_KiB" },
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

std::optional<std::vector<double>> launch(BenchSubject &subject, const std::string &path)
{
    const std::optional<FirstPaintLaunch> painted = LaunchToFirstPaint(
        *display, subject, [&] { return SpawnProgram({ path }, &childEnvironment); }, ProbeX,
        ProbeY, WindowTimeout);
    if (!painted)
        return std::nullopt;
    std::this_thread::sleep_for(Settle);
    const double resident = residentKib(painted->pid);
    StopChild(painted->pid);
    display->waitUntilGone("Qorvane", std::chrono::seconds(2));
    return std::vector<double> { painted->seconds, resident };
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
    // The user's language the bench is given, if any: a start in Russian or Kazakh.
    if (const char *language = std::getenv("LANGUAGE"))
        childEnvironment.push_back(std::string("LANGUAGE=") + language);

    BenchSubject floor("floor window", Measures);
    BenchSubject program("qorvane", Measures);
    // Each is launched once unmeasured first, which warms the caches.
    for (auto [subject, name, executable] : {
             std::tuple(&floor, "BM_Startup/floor_window", std::string(QORVANE_FLOOR_WINDOW)),
             std::tuple(&program, "BM_Startup/qorvane", std::string(QORVANE_PROGRAM)),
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
    BenchSubject::PrintDifference("memory", program, floor, Resident, "at most 1536 KiB");

    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    // Without the floor the harness itself is broken; a missing program window is only a skip.
    return floor.failure.empty() ? 0 : 1;
}
