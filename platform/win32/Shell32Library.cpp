// SPDX-License-Identifier: MIT
#include "Shell32Library.h"

#include "platform/LibrarySymbols.h"

const Shell32Library *Shell32Library::Get()
{
    static const Shell32Library *const loaded = []() -> const Shell32Library * {
        LibrarySymbols symbols("shell32.dll");
        static Shell32Library library;
        symbols.Resolve(library.shell_execute, "ShellExecuteW");
        symbols.ResolveIfThere(library.shell_execute_ex, "ShellExecuteExW");
        return symbols.Complete() ? &library : nullptr;
    }();
    return loaded;
}
