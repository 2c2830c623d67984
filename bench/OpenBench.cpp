// SPDX-License-Identifier: MIT
// From a press to the start of the document's handler: the program's opener (ShellExecute, GIO)
// against xdg-open, which Qt's QDesktopServices::openUrl starts on a desktop without an opener
// of its own (QProcess::startDetached("xdg-open", {url})), both in one run. The handler is a
// tiny program registered for Word documents in the bench's own data folder; it reports the
// moment it starts. After the run it prints the medians and their ratio.
//
//   qorvane_bench_open --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true

#include "platform/ShellExecute.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

QString document;
int report = -1;
std::vector<double> gioSeconds;
std::vector<double> xdgOpenSeconds;
std::optional<double> firstGio;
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
// event loop runs meanwhile, as GIO's steps need it.
std::optional<long long> handlerStart()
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
            if (line.mid(space + 1).chopped(1) != QFile::encodeName(document))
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

bool openThroughGio()
{
    ShellExecute(0, document.toStdU16String());
    return true;
}

bool openThroughXdgOpen()
{
    qint64 pid = 0;
    const bool started = QProcess::startDetached(QStringLiteral("xdg-open"),
        { QString::fromLatin1(QUrl::fromLocalFile(document).toEncoded()) }, QString(), &pid);
    if (started)
        waitUntilGone(pid);
    return started;
}

// One press to the handler's start, in seconds; the processes started on the way count too.
std::optional<double> once(bool (*open)(), long long *pids)
{
    const long long pidBefore = lastPid();
    const long long start = monotonicNow();
    if (!open())
        return std::nullopt;
    const std::optional<long long> started = handlerStart();
    if (!started)
        return std::nullopt;
    *pids = lastPid() - pidBefore;
    return double(*started - start) / 1e9;
}

void BM_Open(benchmark::State &state, bool (*open)(), std::vector<double> *samples)
{
    long long pids = 0;
    long long totalPids = 0;
    for (auto _ : state) {
        const std::optional<double> seconds = once(open, &pids);
        if (!seconds) {
            state.SkipWithError("the handler did not report the document's path within 10 s");
            break;
        }
        state.SetIterationTime(*seconds);
        samples->push_back(*seconds);
        totalPids += pids;
    }
    state.counters["pids"]
        = benchmark::Counter(double(totalPids), benchmark::Counter::kAvgIterations);
}

double median(std::vector<double> values)
{
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

void printSummary()
{
    std::printf("\n");
    if (firstGio)
        std::printf(
            "first press of the process, GIO (loading it included): %7.2f ms\n", *firstGio * 1e3);
    if (firstXdgOpen)
        std::printf("first press of the process, xdg-open:                  %7.2f ms\n",
            *firstXdgOpen * 1e3);
    if (!gioSeconds.empty())
        std::printf("GIO:      median %7.2f ms over %zu presses\n", median(gioSeconds) * 1e3,
            gioSeconds.size());
    if (!xdgOpenSeconds.empty())
        std::printf("xdg-open: median %7.2f ms over %zu presses\n", median(xdgOpenSeconds) * 1e3,
            xdgOpenSeconds.size());
    if (!gioSeconds.empty() && !xdgOpenSeconds.empty())
        std::printf("GIO / xdg-open: %.3f (goal: GIO at most 15 ms)\n",
            median(gioSeconds) / median(xdgOpenSeconds));
}

bool setUp(const QString &root)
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
    qputenv("LC_ALL", "C.UTF-8");
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("DISPLAY", ":0");
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QTemporaryDir root;
    if (!root.isValid() || !setUp(root.path())) {
        std::fprintf(stderr, "the bench's folders could not be set up\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    long long pids = 0;
    firstGio = once(openThroughGio, &pids);
    if (!firstGio) {
        std::fprintf(stderr, "the handler did not start through GIO\n");
        return 1;
    }
    const bool haveXdgOpen = !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty();
    if (haveXdgOpen)
        firstXdgOpen = once(openThroughXdgOpen, &pids);

    benchmark::RegisterBenchmark("BM_OpenToHandlerStart/gio", BM_Open, openThroughGio, &gioSeconds)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    if (haveXdgOpen)
        benchmark::RegisterBenchmark(
            "BM_OpenToHandlerStart/xdg_open", BM_Open, openThroughXdgOpen, &xdgOpenSeconds)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    else
        std::fprintf(stderr, "xdg-open is not installed: only GIO is measured\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    ::close(report);
    return 0;
}
