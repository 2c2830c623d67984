// SPDX-License-Identifier: MIT
#include "Shell32Library.h"

// Loads shell32.dll on the first call and gives later calls the same answer, so a failed load is
// not tried again. The module is not freed, which keeps the function pointers valid.
const Shell32Library *Shell32Library::Get()
{
    static const Shell32Library *const loaded = []() -> const Shell32Library * {
        const HMODULE shell = LoadLibraryW(L"shell32.dll");
        if (!shell)
            return nullptr;
        static Shell32Library library;
        library.shell_execute = reinterpret_cast<ShellExecuteWFunction>(
            reinterpret_cast<void (*)()>(GetProcAddress(shell, "ShellExecuteW")));
        library.shell_execute_ex = reinterpret_cast<ShellExecuteExWFunction>(
            reinterpret_cast<void (*)()>(GetProcAddress(shell, "ShellExecuteExW")));
        // Without ShellExecuteW the whole table counts as unavailable.
        return library.shell_execute ? &library : nullptr;
    }();
    return loaded;
}
