// SPDX-License-Identifier: MIT
#pragma once

// What every control of the window is, and the type of a control's parent: a name, a place, a
// font, and the texts assistive technology announces (SetName, SetBounds, SetFont,
// SetAccessibleName, SetAccessibleDescription). Each platform builds it on its own window
// system: a Qt widget on Linux, a window of the system's on Windows.
#ifdef _WIN32
#include "platform/win32/TWinControl.h"
#else
#include "platform/qt/TControl.h"
#endif
