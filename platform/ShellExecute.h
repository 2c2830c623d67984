// SPDX-License-Identifier: MIT
#pragma once

#include "TWindowHandle.h"

#include <string_view>

// Asks the desktop to open a file with the application associated with its type, with owner as
// the parent of whatever the desktop shows. It does not wait for the application and reports
// nothing.
void ShellExecute(TWindowHandle owner, std::u16string_view fileName);
