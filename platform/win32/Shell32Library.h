// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

// The shell's functions the desktop's opener uses, loaded at the first request: linked at start,
// the shell's library would cost a tenth of the program's start.
class Shell32Library
{
public:
    // ShellExecuteW, typed here: shellapi.h would make the program's own ShellExecute a macro.
    using ShellExecuteWFunction
        = HINSTANCE(WINAPI *)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);

    // The loaded functions; null when the library cannot be loaded.
    static const Shell32Library *Get();

    ShellExecuteWFunction shell_execute = nullptr;

private:
    Shell32Library() = default;
};
