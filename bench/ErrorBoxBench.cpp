// SPDX-License-Identifier: MIT
// Memory kept by error boxes: many failing presses of the program, each answered with OK, against
// the toolkit's floor, a plain Qt program showing the same kind of box as many times. Each runs
// in a process of its own on an X server of the bench's own; what it holds after the first ten
// boxes and after the last is compared.
//
//   qorvane_bench_errorbox --boxes=10000 --benchmark_repetitions=3

#include "documents/ExtractAndOpen.h"
#include "platform/TApplication.h"
#include "platform/TButton.h"
#include "testkit/ChildProcess.h"
#include "testkit/Median.h"
#include "testkit/Xvfb.h"
#include "ui/TForm1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

TForm1 *Form1 = nullptr;

namespace {

using Clock = std::chrono::steady_clock;

// Boxes shown before the first reading: the first ones fill caches that stay.
constexpr int WarmBoxes = 10;

struct Reading
{
    double residentKib = 0;
    double heapBytes = 0;
};

Reading readNow()
{
    Reading reading;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            reading.residentKib = std::strtod(line.c_str() + 6, nullptr);
    }
    reading.heapBytes = static_cast<double>(mallinfo2().uordblks);
    return reading;
}

// Presses OK in every message box as soon as the X server shows it, the same way for both
// subjects.
class BoxAnswerer
{
public:
    BoxAnswerer()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box == nullptr || box == m_answered || box->windowHandle() == nullptr
                || !box->windowHandle()->isExposed())
                return;
            m_answered = box;
            if (QAbstractButton *ok = box->button(QMessageBox::Ok))
                ok->click();
        });
        m_timer.start(1);
    }

private:
    QTimer m_timer;
    QPointer<QMessageBox> m_answered;
};

// Shows the boxes, one after the other, and writes the readings after the warm ones and after
// the last, and the time per box, to the report file.
int runBoxes(int boxes, const char *reportPath, const std::function<void()> &showOne)
{
    const BoxAnswerer answerer;
    Reading warm;
    Clock::time_point start;
    for (int i = 0; i < boxes; ++i) {
        showOne();
        if (i + 1 == WarmBoxes) {
            warm = readNow();
            start = Clock::now();
        }
    }
    const Reading last = readNow();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::FILE *report = std::fopen(reportPath, "w");
    if (report == nullptr)
        return 1;
    std::fprintf(report, "%.0f %.0f %.0f %.0f %.6f\n", warm.residentKib, warm.heapBytes,
        last.residentKib, last.heapBytes, seconds / (boxes - WarmBoxes));
    return std::fclose(report) == 0 ? 0 : 1;
}

// The program itself: its application object and main window, a press of the first button
// that fails (a folder stands where its file belongs), and the program's own error box.
int runProgram(int argc, char *argv[], int boxes, const char *reportPath)
{
    TApplication application(argc, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    const TDocumentEntry &entry = DocumentCatalogue.Row(1);
    const QString blocked = QStringView(TargetPath(entry)).toString();
    if (!QDir().mkpath(blocked))
        return 1;
    int status = 1;
    QTimer::singleShot(0, [&] {
        status = runBoxes(boxes, reportPath, [] { Form1->Button1->click(); });
        Application->Terminate();
    });
    Application->Run();
    return status;
}

// The floor: a plain Qt window and the same kind of box, made and shown as Qt's documentation
// shows it.
int runFloor(int argc, char *argv[], int boxes, const char *reportPath)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Qorvane"));
    window.resize(477, 289);
    window.show();
    const QString text = QStringLiteral("Cannot create file ") + QDir::homePath()
        + u"/Qorvane/Постановление правления НБ РК ОТ 22_09_2008 № 79.doc.";
    int status = 1;
    QTimer::singleShot(0, [&] {
        status = runBoxes(boxes, reportPath, [&] {
            QMessageBox box(
                QMessageBox::Critical, QStringLiteral("qorvane"), text, QMessageBox::Ok, &window);
            box.setTextFormat(Qt::PlainText);
            box.setWindowModality(Qt::ApplicationModal);
            box.exec();
        });
        application.quit();
    });
    application.exec();
    return status;
}

struct Subject
{
    const char *label;
    const char *mode;
    std::vector<double> growthKib;
    std::vector<double> heapPerBox;
    std::vector<double> secondsPerBox;
    std::string failure;
};

std::string self;
std::string folder;
std::vector<std::string> childEnvironment;
int boxCount = 10000;

void BM_ErrorBoxes(benchmark::State &state, Subject *subject)
{
    for (auto _ : state) {
        const std::string report = folder + "/report";
        const std::string home = folder + "/home-" + subject->mode;
        std::filesystem::remove_all(home);
        ::mkdir(home.c_str(), 0700);
        std::vector<std::string> environment = childEnvironment;
        environment.push_back("HOME=" + home);
        const pid_t pid
            = SpawnProgram({ self, std::string("--subject=") + subject->mode,
                               "--boxes=" + std::to_string(boxCount), "--report=" + report },
                &environment);
        const int code = WaitForExit(pid, 3600 * 1000);
        std::ifstream in(report);
        Reading warm;
        Reading last;
        double secondsPerBox = 0;
        if (code != 0
            || !(in >> warm.residentKib >> warm.heapBytes >> last.residentKib >> last.heapBytes
                >> secondsPerBox)) {
            subject->failure = std::string(subject->label) + " did not show its boxes";
            state.SkipWithError(subject->failure.c_str());
            break;
        }
        std::filesystem::remove(report);
        state.SetIterationTime(secondsPerBox);
        const double growth = last.residentKib - warm.residentKib;
        const double heapPerBox = (last.heapBytes - warm.heapBytes) / (boxCount - WarmBoxes);
        subject->growthKib.push_back(growth);
        subject->heapPerBox.push_back(heapPerBox);
        subject->secondsPerBox.push_back(secondsPerBox);
        state.counters["rss_growth_KiB"] = growth;
        state.counters["heap_per_box"] = heapPerBox;
    }
}

void printSummary(const Subject &floor, const Subject &program)
{
    std::printf("\n%d boxes each; what grew from box %d to the last\n", boxCount, WarmBoxes);
    std::printf("%-10s %14s %14s %12s %6s\n", "", "VmRSS", "heap per box", "time per box", "runs");
    for (const Subject *subject : { &floor, &program }) {
        if (subject->growthKib.empty())
            std::printf("%-10s skipped: %s\n", subject->label,
                subject->failure.empty() ? "not run" : subject->failure.c_str());
        else
            std::printf("%-10s %10.0f KiB %8.0f bytes %9.2f ms %6zu\n", subject->label,
                Median(subject->growthKib), Median(subject->heapPerBox),
                Median(subject->secondsPerBox) * 1e3, subject->growthKib.size());
    }
    if (floor.growthKib.empty() || program.growthKib.empty())
        return;
    std::printf(
        "VmRSS growth, qorvane: %.0f KiB (goal: at most 1024 KiB)\n", Median(program.growthKib));
    std::printf("VmRSS growth, qorvane / floor: %.3f\n",
        Median(program.growthKib) / Median(floor.growthKib));
    std::printf("time per box, qorvane / floor: %.3f\n",
        Median(program.secondsPerBox) / Median(floor.secondsPerBox));
}

const char *valueOf(const char *argument, const char *name)
{
    const std::size_t length = std::strlen(name);
    return std::strncmp(argument, name, length) == 0 ? argument + length : nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    // A subject's own run: --subject=program|floor --boxes=N --report=FILE.
    const char *subject = nullptr;
    const char *report = nullptr;
    std::vector<char *> rest { argv[0] };
    for (int i = 1; i < argc; ++i) {
        if (const char *name = valueOf(argv[i], "--subject="))
            subject = name;
        else if (const char *file = valueOf(argv[i], "--report="))
            report = file;
        else if (const char *count = valueOf(argv[i], "--boxes="))
            boxCount = std::atoi(count);
        else
            rest.push_back(argv[i]);
    }
    rest.push_back(nullptr);
    int restCount = static_cast<int>(rest.size()) - 1;
    if (boxCount <= WarmBoxes) {
        std::fprintf(stderr, "--boxes must be more than %d\n", WarmBoxes);
        return 1;
    }
    if (subject != nullptr && report != nullptr) {
        if (std::strcmp(subject, "program") == 0)
            return runProgram(restCount, rest.data(), boxCount, report);
        if (std::strcmp(subject, "floor") == 0)
            return runFloor(restCount, rest.data(), boxCount, report);
        return 2;
    }

    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data()))
        return 1;

    const Xvfb server;
    if (!server.running()) {
        std::fprintf(stderr, "Xvfb could not be started; the error box benchmark needs it\n");
        return 1;
    }
    folder = std::filesystem::temp_directory_path() / "qorvane-errorbox-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    ::mkdir((folder + "/runtime").c_str(), 0700);
    self = std::filesystem::read_symlink("/proc/self/exe");
    const char *path = std::getenv("PATH");
    childEnvironment = {
        "DISPLAY=" + server.display(),
        "XDG_RUNTIME_DIR=" + folder + "/runtime",
        "QT_QPA_PLATFORM=xcb",
        "LANG=C.UTF-8",
        std::string("PATH=") + (path != nullptr ? path : "/usr/bin:/bin"),
    };

    Subject floor { "floor", "floor", {}, {}, {}, {} };
    Subject program { "qorvane", "program", {}, {}, {}, {} };
    for (Subject *s : { &floor, &program })
        benchmark::RegisterBenchmark(
            (std::string("BM_ErrorBoxes/") + s->mode).c_str(), BM_ErrorBoxes, s)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary(floor, program);

    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return floor.failure.empty() && program.failure.empty() ? 0 : 1;
}
