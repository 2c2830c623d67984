// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

struct _SHELLEXECUTEINFOW;

// The shell's functions the desktop's opener uses, loaded at the first request: linked at start,
// the shell's library would cost a tenth of the program's start.
class Shell32Library
{
public:
    // ShellExecuteW and ShellExecuteExW, typed here: shellapi.h would make the program's own
    // ShellExecute a macro.
    using ShellExecuteWFunction
        = HINSTANCE(WINAPI *)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
    using ShellExecuteExWFunction = BOOL(WINAPI *)(_SHELLEXECUTEINFOW *);

    // The loaded functions; null when the library cannot be loaded.
    static const Shell32Library *Get();

    ShellExecuteWFunction shell_execute = nullptr;
    // Null where the shell lacks it; only the "open with" choice needs it.
    ShellExecuteExWFunction shell_execute_ex = nullptr;

private:
    Shell32Library() = default;
};
