// SPDX-License-Identifier: MIT
#include "OleaccLibrary.h"

#include "platform/LibrarySymbols.h"

const OleaccLibrary *OleaccLibrary::Get()
{
    static const OleaccLibrary *const loaded = []() -> const OleaccLibrary * {
        LibrarySymbols ole("ole32.dll");
        HRESULT(WINAPI * initialize)(LPVOID, DWORD) = nullptr;
        ole.Resolve(initialize, "CoInitializeEx");
        LibrarySymbols automation("oleaut32.dll");
        LibrarySymbols oleacc("oleacc.dll");
        static OleaccLibrary library;
        automation.Resolve(library.sys_alloc_string, "SysAllocString");
        oleacc.Resolve(library.lresult_from_object, "LresultFromObject");
        oleacc.Resolve(library.create_std_accessible_object, "CreateStdAccessibleObject");
        if (!ole.Complete() || !automation.Complete() || !oleacc.Complete())
            return nullptr;
        // An object is handed to another process through the apartment of the window's thread,
        // which keeps it to the end; a thread already in another apartment keeps that one.
        const HRESULT joined
            = initialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        return SUCCEEDED(joined) || joined == RPC_E_CHANGED_MODE ? &library : nullptr;
    }();
    return loaded;
}
