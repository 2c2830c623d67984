// SPDX-License-Identifier: MIT
#include "ShellExecute.h"

#include "Wide.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

// The header's ShellExecute stands for ShellExecuteW; this file defines the program's own.
#undef ShellExecute

void ShellExecute(TWindowHandle owner, std::u16string_view fileName)
{
    ShellExecuteW(reinterpret_cast<HWND>(owner), nullptr, Wide(fileName).c_str(), nullptr, nullptr,
        SW_RESTORE);
}
