// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <qwindowdefs.h>

#include <functional>

// Asks the desktop to open a file with the application associated with its type, the
// freedesktop way (through the desktop portal inside a sandbox). It returns at once and never
// waits for the application. When the desktop has no application for the file, or the one it
// has cannot be started, a notice owned by the owner window says so later, as the Windows shell
// does; the caller is never told.
void ShellExecute(WId owner, const QString &fileName);

// While set, receives every request in place of the desktop (tests, benchmarks); an empty
// function gives the requests back to the desktop.
using ShellExecuteHandler = std::function<void(WId owner, const QString &fileName)>;
void SetShellExecuteHandler(ShellExecuteHandler handler);
