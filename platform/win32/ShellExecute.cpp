// SPDX-License-Identifier: MIT
#include "ShellExecute.h"

#include "ShellExecuteHandler.h"
#include "Wide.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
// The system's name for its ShellExecuteW, which stands in the way of the program's own.
#undef ShellExecute

namespace {

using ShellExecuteWFunction = HINSTANCE(WINAPI *)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
using ShellExecuteExWFunction = BOOL(WINAPI *)(SHELLEXECUTEINFOW *);

// The shell's library is loaded at the first press: the start of the program does not need it,
// and loading it with the program would cost a tenth of the start.
FARPROC shellFunction(const char *name)
{
    static const HMODULE shell = LoadLibraryW(L"shell32.dll");
    return shell ? GetProcAddress(shell, name) : nullptr;
}

template<typename Function> Function shellFunctionOf(const char *name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(shellFunction(name)));
}

// No application is associated with the file's type: the shell's answer says so, or, as some
// shells do, the error it leaves.
bool noAssociation(HINSTANCE answer)
{
    const auto code = reinterpret_cast<INT_PTR>(answer);
    return code == SE_ERR_NOASSOC || (code <= 32 && GetLastError() == ERROR_NO_ASSOCIATION);
}

} // namespace

void ShellExecute(TWindowHandle owner, std::u16string_view fileName)
{
    if (HandOverToShellExecuteHandler(owner, fileName))
        return;
    static const auto execute = shellFunctionOf<ShellExecuteWFunction>("ShellExecuteW");
    if (!execute)
        return;
    const HWND window = reinterpret_cast<HWND>(owner);
    const std::wstring file = Wide(fileName);
    if (!noAssociation(execute(window, nullptr, file.c_str(), nullptr, nullptr, SW_RESTORE)))
        return;
    // The shell's own choice of an application, which says what it found; without it, nothing
    // would answer the press where the shell is told to show nothing of its own.
    static const auto executeEx = shellFunctionOf<ShellExecuteExWFunction>("ShellExecuteExW");
    if (!executeEx)
        return;
    SHELLEXECUTEINFOW openAs {};
    openAs.cbSize = sizeof openAs;
    openAs.hwnd = window;
    openAs.lpVerb = L"openas";
    openAs.lpFile = file.c_str();
    openAs.nShow = SW_RESTORE;
    executeEx(&openAs);
}
