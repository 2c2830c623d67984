// SPDX-License-Identifier: MIT
#include "platform/LibrarySymbols.h"

#include <dlfcn.h>

// Opens the library with all its symbols bound at once; IfLoaded succeeds only if the process
// already has it.
LibrarySymbols::LibrarySymbols(const char *fileName, TLoading loading)
    : m_handle(::dlopen(
        fileName, RTLD_NOW | RTLD_LOCAL | (loading == TLoading::IfLoaded ? RTLD_NOLOAD : 0)))
{ }

LibrarySymbols::TAddress LibrarySymbols::address(const char *name) const
{
    // dlsym given a null handle would search the whole program instead of failing.
    return m_handle ? reinterpret_cast<TAddress>(::dlsym(m_handle, name)) : nullptr;
}
