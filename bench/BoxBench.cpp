// SPDX-License-Identifier: MIT
#include "BoxBench.h"

#include "BenchSubject.h"
#include "testkit/ChildProcess.h"
#include "testkit/Xvfb.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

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
#include <optional>
#include <string>
#include <vector>

namespace {

// Measures what message boxes leave in memory, with one executable in two roles. As the bench, it
// starts itself as a child process for each run. As the child, runSubject shows the boxes while
// BoxAnswerer presses their buttons, takes one reading after the warm boxes and one after the
// last, and writes five numbers to the report file. The bench reads them back, turns them into
// three values in the order of the Measure enum and leaves the medians to BenchSubject. The order
// of the numbers in the report must match on both sides.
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
        // The prefix is six characters long; strtod skips the blanks after it and stops at the
        // unit, so "VmRSS:   51200 kB" gives 51200.
        if (line.rfind("VmRSS:", 0) == 0)
            reading.residentKib = std::strtod(line.c_str() + 6, nullptr);
    }
    reading.heapBytes = static_cast<double>(mallinfo2().uordblks);
    return reading;
}

// Presses the answer of every message box once it has been painted on the X server since it
// was shown, the same way for both subjects. A box kept for the next one is shown again.
class BoxAnswerer : public QObject
{
public:
    BoxAnswerer()
    {
        // A filter on the application object sees the events of the boxes too, so neither subject
        // has to know about the answerer.
        QCoreApplication::instance()->installEventFilter(this);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_shown.isNull() || !m_painted || !m_shown->isVisible())
                return;
            QMessageBox *box = m_shown;
            // Forgotten before the click, because the click may bring up the next box at once, and
            // clearing m_shown afterwards would lose that one.
            m_shown = nullptr;
            const QList<QAbstractButton *> buttons = box->buttons();
            for (QAbstractButton *button : buttons) {
                // Skips buttons such as "Show in Folder", which have the action role, and takes
                // the first of the others.
                if (box->buttonRole(button) != QMessageBox::ActionRole) {
                    button->click();
                    break;
                }
            }
        });
        m_timer.start(1);
    }

    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Paint) {
            if (auto *box = qobject_cast<QMessageBox *>(object)) {
                if (event->type() == QEvent::Show) {
                    m_shown = box;
                    // A box that is shown again must also be painted again before it is answered.
                    m_painted = false;
                } else if (box == m_shown) {
                    m_painted = true;
                }
            }
        }
        return false;
    }

private:
    QTimer m_timer;
    // Becomes null by itself when the box is deleted before the timer gets to it.
    QPointer<QMessageBox> m_shown;
    bool m_painted = false;
};

// Gives the text after the prefix, or null when the argument starts otherwise: "--boxes=500" with
// "--boxes=" gives "500".
const char *valueOf(const char *argument, const char *name)
{
    const std::size_t length = std::strlen(name);
    return std::strncmp(argument, name, length) == 0 ? argument + length : nullptr;
}

// What grew from the warm boxes to the last, and the time per box, in seconds.
enum Measure { Growth, HeapPerBox, TimePerBox };
// In the order of the Measure enum, which is used as the index here and in the values of each run.
// The time has no counter, as it is already the benchmark's own time.
const std::vector<BenchMeasure> Measures = {
    { "VmRSS", "KiB", 0, 1, "rss_growth_KiB" },
    { "heap per box", "bytes", 0, 1, "heap_per_box" },
    { "time per box", "ms", 2, 1e3 },
};

} // namespace

BoxBench::BoxBench(const char *name, const char *kind, int warmBoxes, int boxes, int goalKib)
    : m_name(name)
    , m_kind(kind)
    , m_warmBoxes(warmBoxes)
    , m_boxes(boxes)
    , m_goalKib(goalKib)
{ }

int BoxBench::runSubject(
    int argc, char **argv, const Subject &subject, const char *reportPath) const
{
    return subject(argc, argv, [&](const ShowOne &showOne) {
        // Made inside the callback because it needs the application object, which the subject
        // creates first.
        const BoxAnswerer answerer;
        Reading warm;
        std::chrono::steady_clock::time_point start;
        for (int i = 0; i < m_boxes; ++i) {
            showOne();
            // With 10 warm boxes of 10000, the reading falls after the tenth, when i is 9, and the
            // remaining 9990 are measured.
            if (i + 1 == m_warmBoxes) {
                warm = readNow();
                start = std::chrono::steady_clock::now();
            }
        }
        const Reading last = readNow();
        const double seconds
            = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::FILE *report = std::fopen(reportPath, "w");
        if (report == nullptr)
            return 1;
        std::fprintf(report, "%.0f %.0f %.0f %.0f %.6f\n", warm.residentKib, warm.heapBytes,
            last.residentKib, last.heapBytes, seconds / (m_boxes - m_warmBoxes));
        // The text may still be buffered until here, so a failed write may show only when the file
        // is closed.
        return std::fclose(report) == 0 ? 0 : 1;
    });
}

int BoxBench::Main(int argc, char *argv[], const Subject &program, const Subject &floor)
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
            m_boxes = std::atoi(count);
        else
            rest.push_back(argv[i]);
    }
    // Keeps the convention that argv ends with a null pointer, which restCount leaves out.
    rest.push_back(nullptr);
    const int restCount = static_cast<int>(rest.size()) - 1;
    // Keeps the divisor m_boxes - m_warmBoxes above zero in both roles. A count that is not a
    // number becomes 0 through atoi and normally ends here as well.
    if (m_boxes <= m_warmBoxes) {
        std::fprintf(stderr, "--boxes must be more than %d\n", m_warmBoxes);
        return 1;
    }
    if (subject != nullptr && report != nullptr) {
        if (std::strcmp(subject, "program") == 0)
            return runSubject(restCount, rest.data(), program, report);
        if (std::strcmp(subject, "floor") == 0)
            return runSubject(restCount, rest.data(), floor, report);
        return 2;
    }
    return runBench(restCount, rest.data());
}

int BoxBench::runBench(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    const Xvfb server;
    if (!server.running()) {
        std::fprintf(stderr, "Xvfb could not be started; the bench needs it\n");
        return 1;
    }
    std::string folder = std::filesystem::temp_directory_path() / "qorvane-boxes-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    ::mkdir((folder + "/runtime").c_str(), 0700);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    const char *path = std::getenv("PATH");
    std::vector<std::string> childEnvironment = {
        "DISPLAY=" + server.display(),
        "XDG_RUNTIME_DIR=" + folder + "/runtime",
        "QT_QPA_PLATFORM=xcb",
        "LANG=C.UTF-8",
        std::string("PATH=") + (path != nullptr ? path : "/usr/bin:/bin"),
    };
    // The user's language the bench is given, if any: the program's notice in Russian or Kazakh,
    // its translations loaded.
    if (const char *language = std::getenv("LANGUAGE"))
        childEnvironment.push_back(std::string("LANGUAGE=") + language);

    // One run: the subject's process, its home made afresh, and the readings in its report.
    const auto run = [&](const char *mode) {
        return [&, mode](BenchSubject &subject) -> std::optional<std::vector<double>> {
            const std::string reportPath = folder + "/report";
            const std::string home = folder + "/home-" + mode;
            std::filesystem::remove_all(home);
            ::mkdir(home.c_str(), 0700);
            std::vector<std::string> environment = childEnvironment;
            environment.push_back("HOME=" + home);
            const pid_t pid
                = SpawnProgram({ self, std::string("--subject=") + mode,
                                   "--boxes=" + std::to_string(m_boxes), "--report=" + reportPath },
                    &environment);
            const int code = WaitForExit(pid, 3600 * 1000);
            std::ifstream in(reportPath);
            Reading warm;
            Reading last;
            double secondsPerBox = 0;
            if (code != 0
                || !(in >> warm.residentKib >> warm.heapBytes >> last.residentKib >> last.heapBytes
                    >> secondsPerBox)) {
                subject.failure = subject.Label() + " did not show its boxes";
                return std::nullopt;
            }
            std::filesystem::remove(reportPath);
            return std::vector<double> { last.residentKib - warm.residentKib,
                (last.heapBytes - warm.heapBytes) / (m_boxes - m_warmBoxes), secondsPerBox };
        };
    };
    BenchSubject floor("floor", Measures);
    BenchSubject program("qorvane", Measures);
    for (auto [subject, mode] : { std::pair(&floor, "floor"), std::pair(&program, "program") })
        subject->Register(std::string(m_name) + '/' + mode, TimePerBox, run(mode))
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%d %s each; what grew from box %d to the last\n", m_boxes, m_kind, m_warmBoxes);
    BenchSubject::PrintMedians("runs", { &floor, &program });
    if (program.Runs() > 0)
        std::printf("VmRSS growth, qorvane: %.0f KiB (goal: at most %d KiB)\n",
            program.Median(Growth), m_goalKib);
    BenchSubject::PrintRatio("VmRSS growth", program, floor, Growth);
    BenchSubject::PrintRatio("time per box", program, floor, TimePerBox);

    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return floor.failure.empty() && program.failure.empty() ? 0 : 1;
}
