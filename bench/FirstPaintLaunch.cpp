// SPDX-License-Identifier: MIT
#include "FirstPaintLaunch.h"

#include "BenchSubject.h"
#include "testkit/ChildProcess.h"
#include "testkit/XDisplay.h"

#include <string>

// Times a program from its start to its first painted window. The clock is read just before
// start() and again as soon as the wait returns, before the outcome is looked at. Any outcome but
// a paint sets subject.failure and gives nothing. After a paint the process is neither stopped nor
// waited for here, so that falls to the caller, who gets its pid.
std::optional<FirstPaintLaunch> LaunchToFirstPaint(const XDisplay &display, BenchSubject &subject,
    const std::function<pid_t()> &start, int probeX, int probeY, std::chrono::seconds timeout)
{
    constexpr const char *Caption = "Qorvane";
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = start();
    if (pid < 0) {
        subject.failure = subject.Label() + " could not be started";
        return std::nullopt;
    }
    std::uint64_t window = 0;
    const XDisplay::FirstPaint paint
        = display.waitForFirstPaint(Caption, probeX, probeY, pid, timeout, &window);
    const auto painted = std::chrono::steady_clock::now();
    if (paint == XDisplay::FirstPaint::Exited) {
        subject.failure
            = subject.Label() + " exited without painting a window captioned \"" + Caption + "\"";
        return std::nullopt;
    }
    if (paint == XDisplay::FirstPaint::TimedOut) {
        // Only this outcome leaves a running child behind.
        StopChild(pid);
        subject.failure = subject.Label() + " painted no window captioned \"" + Caption
            + "\" within " + std::to_string(timeout.count()) + " s";
        return std::nullopt;
    }
    return FirstPaintLaunch { pid, window,
        std::chrono::duration<double>(painted - started).count() };
}
