// SPDX-License-Identifier: MIT
#include "ShellExecute.h"

#include "NativeText.h"
#include "Shell32Library.h"
#include "ShellExecuteHandler.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
// The system's name for its ShellExecuteW, which stands in the way of the program's own.
#undef ShellExecute

namespace {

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
    const Shell32Library *shell = Shell32Library::Get();
    if (!shell)
        return;
    const HWND window = reinterpret_cast<HWND>(owner);
    const std::wstring file = Wide(fileName);
    if (!noAssociation(
            shell->shell_execute(window, nullptr, file.c_str(), nullptr, nullptr, SW_RESTORE)))
        return;
    // The shell's own choice of an application, which says what it found; without it, nothing
    // would answer the press where the shell is told to show nothing of its own.
    if (!shell->shell_execute_ex)
        return;
    SHELLEXECUTEINFOW openAs {};
    openAs.cbSize = sizeof openAs;
    openAs.hwnd = window;
    openAs.lpVerb = L"openas";
    openAs.lpFile = file.c_str();
    openAs.nShow = SW_RESTORE;
    shell->shell_execute_ex(&openAs);
}
