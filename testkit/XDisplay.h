// SPDX-License-Identifier: MIT
#pragma once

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

private:
    std::string title(std::uint64_t window) const;

    _XDisplay *m_display = nullptr;
};
