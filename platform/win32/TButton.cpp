// SPDX-License-Identifier: MIT
#include "platform/TButton.h"

#include "EventErrors.h"
#include "NativeText.h"

#include <commctrl.h>

TButton::TButton(TWinControl *parent, std::u16string_view caption)
    : TWinControl(parent)
{
    DefineWindow(L"BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, parent, caption);
}

TButton::~TButton()
{
    if (HasWindow())
        RemoveWindowSubclass(Window(), subclassProc, 0);
}

void TButton::WindowMade()
{
    SetWindowSubclass(Window(), subclassProc, 0, 0);
}

void TButton::Click()
{
    RunEventHandler(m_onClick);
}

void TButton::Notified(WORD code)
{
    if (code == BN_CLICKED)
        Click();
}

// A dialog's own procedure marks the focused push button as the default one; the form is no
// dialog, so the button does it itself, and keeps it while it has the focus, whatever the dialog
// manager resets. The dialog manager's Enter clicks the default button.
LRESULT CALLBACK TButton::subclassProc(
    HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == BM_SETSTYLE && (wParam & BS_TYPEMASK) == BS_PUSHBUTTON && GetFocus() == window)
        wParam = (wParam & ~WPARAM(BS_TYPEMASK)) | BS_DEFPUSHBUTTON;
    const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
    if (message == WM_SETFOCUS)
        SendMessageW(window, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    else if (message == WM_KILLFOCUS)
        SendMessageW(window, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    return result;
}
