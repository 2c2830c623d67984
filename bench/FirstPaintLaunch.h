// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

class BenchSubject;
class XDisplay;

// A program started and watched until the X server holds its first paint.
struct FirstPaintLaunch
{
    pid_t pid;
    // The painted window.
    std::uint64_t window;
    // From just before the start to the first paint.
    double seconds;
};

// Starts the subject's program (start returns its pid, or -1) and waits, polling every
// millisecond, until its viewable window captioned "Qorvane" shows at (probeX, probeY) another
// pixel than the root's own. Nothing, with subject.failure set, when it could not be started,
// ended without painting or painted nothing in time; it is then stopped.
std::optional<FirstPaintLaunch> LaunchToFirstPaint(const XDisplay &display, BenchSubject &subject,
    const std::function<pid_t()> &start, int probeX, int probeY, std::chrono::seconds timeout);
