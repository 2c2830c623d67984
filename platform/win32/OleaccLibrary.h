// SPDX-License-Identifier: MIT
#pragma once

#include <oleacc.h>
#include <windows.h>

// What the program's answers to assistive technology need, loaded when a client first asks for
// one: oleacc for the system's own objects and the hand-over, oleaut32 for their texts, ole32 for
// the apartment the hand-over marshals in. Linked at start, they would cost every start; most
// starts are never asked.
class OleaccLibrary
{
public:
    using LresultFromObjectFunction = LRESULT(WINAPI *)(REFIID, WPARAM, LPUNKNOWN);
    using CreateStdAccessibleObjectFunction = HRESULT(WINAPI *)(HWND, LONG, REFIID, void **);
    using SysAllocStringFunction = BSTR(WINAPI *)(const OLECHAR *);

    // The loaded functions, with the calling thread in an apartment; null when a library cannot
    // be loaded.
    static const OleaccLibrary *Get();

    LresultFromObjectFunction lresult_from_object = nullptr;
    CreateStdAccessibleObjectFunction create_std_accessible_object = nullptr;
    SysAllocStringFunction sys_alloc_string = nullptr;

private:
    OleaccLibrary() = default;
};
