// SPDX-License-Identifier: MIT
#pragma once

#include <dlfcn.h>

// The functions of a library loaded at run time, filled in by name: a library that lacks one of
// them is not used at all.
class LibrarySymbols
{
public:
    explicit LibrarySymbols(void *handle)
        : m_handle(handle)
    { }

    template<typename Function> void Resolve(Function &function, const char *name)
    {
        function = reinterpret_cast<Function>(::dlsym(m_handle, name));
        m_complete = m_complete && function;
    }

    // Every function asked for was found.
    bool Complete() const { return m_complete; }

private:
    void *m_handle;
    bool m_complete = true;
};
