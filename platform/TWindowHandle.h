// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// A window of the platform's window system (an X11 or Wayland window id, or an HWND), as the
// program hands it on without looking inside.
using TWindowHandle = std::uintptr_t;
