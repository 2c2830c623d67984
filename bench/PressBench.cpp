// SPDX-License-Identifier: MIT
// One press of a button, ExtractAndOpen on a document of the size of the collection's largest,
// against its floor: the same bytes written with one write(2) from where the executable holds
// them; and the same press through the program's own button (TButton), whose widget hands the
// click to the control. After the run it prints the ratios of the median times and the heap one
// press allocates.
//
//   qorvane_bench_press --benchmark_repetitions=20 --benchmark_enable_random_interleaving=true

#include "HeapCounter.h"
#include "core/Utf.h"
#include "documents/ExtractAndOpen.h"
#include "platform/EventErrors.h"
#include "platform/ShellExecuteHandler.h"
#include "platform/TButton.h"
#include "platform/TForm.h"
#include "platform/TResourceStream.h"
#include "platform/qt/NativeAccess.h"
#include "testkit/Median.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

// Takes the place of the desktop's opener, so that a press ends with the request to open.
class OpenerReceiver : public QObject
{
    Q_OBJECT
public:
    qint64 requests = 0;

public Q_SLOTS:
    void open(const QUrl &url)
    {
        Q_UNUSED(url);
        ++requests;
    }
};

namespace {

// The size of the collection's largest document; the bench's own stand-in has exactly this size.
constexpr qint64 DocumentSize = 3161088;

// A real file name of the collection, so that building and encoding the path costs what it
// costs in the program.
constexpr TDocumentEntry BenchEntry { u"Bench", u"BENCH3M", DocumentCatalogue.Row(1).FileName };

struct HeapFigures
{
    std::size_t bytes = 0;
    std::size_t allocations = 0;
};

OpenerReceiver *opener = nullptr;
std::vector<double> pressSeconds;
std::vector<double> floorSeconds;
std::vector<double> buttonPressSeconds;
TButton *button = nullptr;
bool handlerFailed = false;
HeapFigures firstPress;
HeapFigures warmPress;
bool warmPressCounted = false;

// Times each iteration on its own, so that the medians come from single presses and writes.
template<typename Work>
void timeIterations(benchmark::State &state, std::vector<double> &samples, Work work)
{
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const bool done = work();
        const std::chrono::duration<double> elapsed = Clock::now() - start;
        if (!done) {
            state.SkipWithError("an iteration failed");
            break;
        }
        state.SetIterationTime(elapsed.count());
        samples.push_back(elapsed.count());
    }
    state.SetBytesProcessed(state.iterations() * DocumentSize);
}

bool press()
{
    try {
        ExtractAndOpen(BenchEntry, 0);
        return true;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "the press failed: %s\n", error.what());
        return false;
    }
}

void BM_Press(benchmark::State &state)
{
    const qint64 requestsBefore = opener->requests;
    timeIterations(state, pressSeconds, press);
    if (state.error_occurred())
        return;
    if (opener->requests - requestsBefore != state.iterations()) {
        state.SkipWithError("the opener was not asked exactly once per press");
        return;
    }

    HeapCounter counter;
    const bool done = press();
    counter.stop();
    if (!done) {
        state.SkipWithError("the counted press failed");
        return;
    }
    warmPress = { counter.bytes(), counter.allocations() };
    warmPressCounted = true;
    state.counters["heap_bytes"] = static_cast<double>(counter.bytes());
    state.counters["heap_allocs"] = static_cast<double>(counter.allocations());
}

// The press as the user makes it: Qt's click of the button's widget, its hand-over to the
// control (the one pointer hop behind the declaration), and the control's handler.
bool buttonPress()
{
    handlerFailed = false;
    WidgetOf(button)->click();
    return !handlerFailed;
}

void BM_ButtonPress(benchmark::State &state)
{
    const qint64 requestsBefore = opener->requests;
    timeIterations(state, buttonPressSeconds, buttonPress);
    if (!state.error_occurred() && opener->requests - requestsBefore != state.iterations())
        state.SkipWithError("the opener was not asked exactly once per press");
}

void BM_RawWriteFloor(benchmark::State &state)
{
    const TResourceStream document(BenchEntry.ResourceName, u"FILE");
    const std::string path = ToFileNameBytes(ExtractionFolder() + u"/floor.bin");
    timeIterations(state, floorSeconds, [&] {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0)
            return false;
        const ssize_t written
            = ::write(fd, document.Memory(), static_cast<size_t>(document.Size()));
        return ::close(fd) == 0 && written == document.Size();
    });
}

BENCHMARK(BM_Press)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ButtonPress)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawWriteFloor)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One press before the run: it proves the set-up and shows what the first press allocates,
// one-time initialisation included.
bool firstPressWorks()
{
    HeapCounter counter;
    const bool done = press();
    counter.stop();
    firstPress = { counter.bytes(), counter.allocations() };
    if (!done)
        return false;
    const qint64 written = QFileInfo(QStringView(TargetPath(BenchEntry)).toString()).size();
    if (written != DocumentSize || opener->requests != 1) {
        std::fprintf(stderr,
            "the first press wrote %lld bytes (expected %lld) and asked %lld times\n",
            static_cast<long long>(written), static_cast<long long>(DocumentSize),
            static_cast<long long>(opener->requests));
        return false;
    }
    return true;
}

void printSummary()
{
    std::printf("\n");
    if (!pressSeconds.empty())
        std::printf("press:            median %9.1f us over %zu presses\n",
            Median(pressSeconds) * 1e6, pressSeconds.size());
    if (!floorSeconds.empty())
        std::printf("floor (write(2)): median %9.1f us over %zu writes\n",
            Median(floorSeconds) * 1e6, floorSeconds.size());
    if (!pressSeconds.empty() && !floorSeconds.empty())
        std::printf("press / floor:    %.3f (goal: at most 1.10)\n",
            Median(pressSeconds) / Median(floorSeconds));
    if (!buttonPressSeconds.empty() && !pressSeconds.empty() && !floorSeconds.empty())
        std::printf("through the button: median %9.1f us, %.3f of the press, %.3f of the floor\n",
            Median(buttonPressSeconds) * 1e6, Median(buttonPressSeconds) / Median(pressSeconds),
            Median(buttonPressSeconds) / Median(floorSeconds));
    std::printf("heap, first press: %zu bytes in %zu allocations (one-time set-up included)\n",
        firstPress.bytes, firstPress.allocations);
    if (warmPressCounted)
        std::printf("heap, one press:   %zu bytes in %zu allocations (goal: under 65536 bytes; "
                    "the document is %lld bytes)\n",
            warmPress.bytes, warmPress.allocations, static_cast<long long>(DocumentSize));
}

} // namespace

int main(int argc, char *argv[])
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "no temporary folder for HOME\n");
        return 1;
    }
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The program's own button on a form of its own, never shown; what escapes its handler comes
    // back here.
    TForm form(u"BenchForm");
    button = new TButton(&form, u"Bench");
    button->SetOnClick([] { ExtractAndOpen(BenchEntry, 0); });
    SetEventErrorSink([](std::exception_ptr) { handlerFailed = true; });

    OpenerReceiver receiver;
    opener = &receiver;
    SetShellExecuteHandler([&receiver](TWindowHandle, std::u16string_view fileName) {
        receiver.open(QUrl::fromLocalFile(QStringView(fileName).toString()));
    });

    // Room for every sample, so that storing one never reallocates next to a timed iteration.
    pressSeconds.reserve(1 << 20);
    floorSeconds.reserve(1 << 20);
    buttonPressSeconds.reserve(1 << 20);

    if (!firstPressWorks())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();

    SetShellExecuteHandler({});
    SetEventErrorSink(nullptr);
    return 0;
}

#include "PressBench.moc"
