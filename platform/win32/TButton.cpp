// SPDX-License-Identifier: MIT
#include "platform/TButton.h"

#include "ControlNative.h"

#include <commctrl.h>

// The system's push button, whose click its parent hears of; its window is subclassed for the
// default look.
struct TButton::Native : TWinControl::Native
{
    Native(TButton &owner, TWinControl *parent, std::u16string_view caption)
        : TWinControl::Native(owner, parent, L"BUTTON",
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, parent, caption)
        , Button(owner)
    { }
    ~Native() override
    {
        if (Window())
            RemoveWindowSubclass(Window(), subclassProc, 0);
    }

    void Notified(WORD code) override
    {
        if (code == BN_CLICKED)
            Button.Click();
    }
    void WindowMade() override { SetWindowSubclass(Window(), subclassProc, 0, 0); }
    bool ShowsText() const override { return true; }

    TButton &Button;

private:
    static LRESULT CALLBACK subclassProc(
        HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data);
};

TButton::TButton(TWinControl *parent, std::u16string_view caption)
    : TWinControl(parent, std::make_unique<Native>(*this, parent, caption))
{ }

// A dialog's own procedure marks the focused push button as the default one; the form is no
// dialog, so the button does it itself, and keeps it while it has the focus, whatever the dialog
// manager resets. The dialog manager's Enter clicks the default button.
LRESULT CALLBACK TButton::Native::subclassProc(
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
