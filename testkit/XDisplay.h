// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

// A connection to an X server for looking at its windows from outside, as a user would see them.
// There is no window manager on the servers of the tests, so top-level windows are the root's
// children.
class XDisplay
{
public:
    explicit XDisplay(const std::string &name);
    ~XDisplay();

    XDisplay(const XDisplay &) = delete;
    XDisplay &operator=(const XDisplay &) = delete;

    bool connected() const { return m_display != nullptr; }

    // The viewable top-level windows whose title is exactly this UTF-8 text.
    std::vector<std::uint64_t> findWindows(const std::string &title) const;
    // The pixel value at (x, y) of the window, or nothing when the window is gone.
    std::optional<unsigned long> pixelAt(std::uint64_t window, int x, int y) const;
    // The root's own colour: what a window shows before its client has painted it.
    unsigned long rootPixel() const;
    // Sends the window the window manager's close request (WM_DELETE_WINDOW), as its close box
    // does.
    bool closeWindow(std::uint64_t window) const;

    // How the wait for a program's first paint ended.
    enum class FirstPaint { Painted, Exited, TimedOut };
    // Waits, polling every millisecond, until a viewable window with this title shows at (x, y)
    // another pixel than the root's own: the program's first paint as the server holds it. It
    // gives up when the process ends first or the time runs out; *window is the painted window.
    FirstPaint waitForFirstPaint(const std::string &title, int x, int y, pid_t process,
        std::chrono::milliseconds timeout, std::uint64_t *window) const;
    // Waits up to the time given until no viewable window has this title any more.
    void waitUntilGone(const std::string &title, std::chrono::milliseconds timeout) const;

    // Follows, from now on, the startup-notification messages that clients send to the root
    // window (_NET_STARTUP_INFO_BEGIN and _NET_STARTUP_INFO).
    void followStartupNotification();
    // The whole messages received so far, oldest first.
    std::vector<std::string> startupMessages();

private:
    std::string title(std::uint64_t window) const;

    _XDisplay *m_display = nullptr;
    unsigned long m_unpainted = 0;
    unsigned long m_startupBegin = 0;
    unsigned long m_startupMore = 0;
    std::string m_startupPartial;
    std::vector<std::string> m_startupMessages;
};
