// SPDX-License-Identifier: MIT
#include "platform/LibrarySymbols.h"

#include <windows.h>

#include <string>

namespace {

HMODULE moduleOf(const char *fileName, LibrarySymbols::TLoading loading)
{
    // The names are ASCII.
    const std::string narrow(fileName);
    const std::wstring name(narrow.begin(), narrow.end());
    return loading == LibrarySymbols::TLoading::IfLoaded ? GetModuleHandleW(name.c_str())
                                                         : LoadLibraryW(name.c_str());
}

} // namespace

LibrarySymbols::LibrarySymbols(const char *fileName, TLoading loading)
    : m_handle(moduleOf(fileName, loading))
{ }

LibrarySymbols::TAddress LibrarySymbols::address(const char *name) const
{
    if (!m_handle)
        return nullptr;
    const FARPROC found = GetProcAddress(static_cast<HMODULE>(m_handle), name);
    return reinterpret_cast<TAddress>(found);
}
