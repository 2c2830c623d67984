// SPDX-License-Identifier: MIT
#pragma once

// The functions of a library loaded at run time, filled in by name; the library stays loaded for
// the life of the process. A library that lacks one of the functions it must have is not used at
// all: the caller hands out its functions only when Complete().
class LibrarySymbols
{
public:
    enum class TLoading {
        // Loaded now if it is not yet.
        Load,
        // Used only if the process has it loaded already (as a toolkit's own copy).
        IfLoaded,
    };

    explicit LibrarySymbols(const char *fileName, TLoading loading = TLoading::Load);

    // A function the library must have.
    template<typename Function> void Resolve(Function &function, const char *name)
    {
        ResolveIfThere(function, name);
        m_complete = m_complete && function;
    }
    // A function that older versions of the library lack; null there.
    template<typename Function> void ResolveIfThere(Function &function, const char *name)
    {
        function = reinterpret_cast<Function>(address(name));
    }

    // The library is loaded and every function it must have was found.
    bool Complete() const { return m_handle && m_complete; }

private:
    using TAddress = void (*)();
    TAddress address(const char *name) const;

    void *m_handle;
    bool m_complete = true;
};
