// SPDX-License-Identifier: MIT
#pragma once

#include "TWindowHandle.h"

#include <QString>

#include <functional>

// While set, receives every request of ShellExecute in place of the desktop (tests,
// benchmarks); an empty function gives the requests back to the desktop.
using ShellExecuteHandler = std::function<void(TWindowHandle owner, const QString &fileName)>;
void SetShellExecuteHandler(ShellExecuteHandler handler);
