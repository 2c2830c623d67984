// SPDX-License-Identifier: MIT
#include "ShellExecuteHandler.h"

#include <utility>

namespace {

// Holds one process-wide receiver that can take over requests to open files.
ShellExecuteHandler &handler()
{
    // Constructed on first use, so it is ready even for calls made during static initialisation.
    static ShellExecuteHandler instance;
    return instance;
}

} // namespace

void SetShellExecuteHandler(ShellExecuteHandler receiver)
{
    handler() = std::move(receiver);
}

bool HandOverToShellExecuteHandler(TWindowHandle owner, std::u16string_view fileName)
{
    if (!handler())
        return false;
    handler()(owner, fileName);
    return true;
}
