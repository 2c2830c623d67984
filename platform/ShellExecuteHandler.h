// SPDX-License-Identifier: MIT
#pragma once

#include "TWindowHandle.h"

#include <functional>
#include <string_view>

// While set, receives every request of ShellExecute in place of the desktop (tests,
// benchmarks); an empty function gives the requests back to the desktop.
using ShellExecuteHandler = std::function<void(TWindowHandle owner, std::u16string_view fileName)>;
void SetShellExecuteHandler(ShellExecuteHandler handler);

// What each platform's ShellExecute asks first: hands the request to the handler when one is
// set, and says whether it did.
bool HandOverToShellExecuteHandler(TWindowHandle owner, std::u16string_view fileName);
