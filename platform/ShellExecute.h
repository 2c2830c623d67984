// SPDX-License-Identifier: MIT
#pragma once

#include "TWindowHandle.h"

#include <string_view>

// Asks the desktop to open a file with the application associated with its type, with owner as
// the parent of whatever the desktop shows. It does not wait for the application and reports
// nothing to the caller: when the desktop has no application for the file, or cannot start it,
// the user is told by the desktop (on Linux, by a notice over the owner window).
void ShellExecute(TWindowHandle owner, std::u16string_view fileName);
