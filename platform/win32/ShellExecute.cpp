// SPDX-License-Identifier: MIT
#include "ShellExecute.h"

#include "NativeText.h"
#include "ShellExecuteHandler.h"

#include <windows.h>

namespace {

using ShellExecuteWFunction = HINSTANCE(WINAPI *)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);

// The shell's library is loaded at the first press: the start of the program does not need it,
// and loading it with the program would cost a tenth of the start.
ShellExecuteWFunction shellExecuteW()
{
    static const ShellExecuteWFunction function = [] {
        const HMODULE shell = LoadLibraryW(L"shell32.dll");
        const FARPROC found = shell ? GetProcAddress(shell, "ShellExecuteW") : nullptr;
        return reinterpret_cast<ShellExecuteWFunction>(reinterpret_cast<void (*)()>(found));
    }();
    return function;
}

} // namespace

void ShellExecute(TWindowHandle owner, std::u16string_view fileName)
{
    if (HandOverToShellExecuteHandler(owner, fileName))
        return;
    if (const ShellExecuteWFunction execute = shellExecuteW())
        execute(reinterpret_cast<HWND>(owner), nullptr, Wide(fileName).c_str(), nullptr, nullptr,
            SW_RESTORE);
}
