// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <qwindowdefs.h>

// Asks the desktop to open a file with the application associated with its type. The opener
// runs detached: this returns at once and reports nothing. The desktop's opener takes no parent
// window, so owner is only the caller's word for whose request it is.
void ShellExecute(WId owner, const QString &fileName);
