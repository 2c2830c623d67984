// SPDX-License-Identifier: MIT
#include "OleaccLibrary.h"

namespace {

template<typename Function> Function function(HMODULE library, const char *name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

} // namespace

const OleaccLibrary *OleaccLibrary::Get()
{
    static const OleaccLibrary *const loaded = []() -> const OleaccLibrary * {
        const HMODULE ole = LoadLibraryW(L"ole32.dll");
        const HMODULE automation = LoadLibraryW(L"oleaut32.dll");
        const HMODULE oleacc = LoadLibraryW(L"oleacc.dll");
        if (!ole || !automation || !oleacc)
            return nullptr;
        // An object is handed to another process through the window's thread's apartment. The
        // window's thread keeps it to the end; one already in another apartment keeps that.
        using CoInitializeExFunction = HRESULT(WINAPI *)(LPVOID, DWORD);
        const auto initialize = function<CoInitializeExFunction>(ole, "CoInitializeEx");
        if (!initialize)
            return nullptr;
        const HRESULT joined
            = initialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        if (FAILED(joined) && joined != RPC_E_CHANGED_MODE)
            return nullptr;
        static OleaccLibrary library;
        library.lresult_from_object
            = function<LresultFromObjectFunction>(oleacc, "LresultFromObject");
        library.create_std_accessible_object
            = function<CreateStdAccessibleObjectFunction>(oleacc, "CreateStdAccessibleObject");
        library.sys_alloc_string = function<SysAllocStringFunction>(automation, "SysAllocString");
        const bool complete = library.lresult_from_object && library.create_std_accessible_object
            && library.sys_alloc_string;
        return complete ? &library : nullptr;
    }();
    return loaded;
}
