// SPDX-License-Identifier: MIT
#include "ShellExecute.h"

#include "NativeText.h"
#include "Shell32Library.h"
#include "ShellExecuteHandler.h"

#include <windows.h>

void ShellExecute(TWindowHandle owner, std::u16string_view fileName)
{
    if (HandOverToShellExecuteHandler(owner, fileName))
        return;
    if (const Shell32Library *shell = Shell32Library::Get())
        shell->shell_execute(reinterpret_cast<HWND>(owner), nullptr, Wide(fileName).c_str(),
            nullptr, nullptr, SW_RESTORE);
}
