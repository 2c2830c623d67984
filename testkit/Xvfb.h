// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <string>

// An X server of the caller's own, on a display number it picks itself, with no window manager.
// It is ended with SIGTERM, so that it removes its lock file and socket.
class Xvfb
{
public:
    // screen is the size and depth of its one screen.
    explicit Xvfb(const std::string &screen = "1280x1024x24");
    ~Xvfb();

    Xvfb(const Xvfb &) = delete;
    Xvfb &operator=(const Xvfb &) = delete;

    bool running() const { return m_pid > 0; }
    // ":N", or empty when the server did not start.
    const std::string &display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};
