// SPDX-License-Identifier: MIT
#include "platform/TTabSheet.h"

#include "ControlNative.h"

// A container for the dialog manager, which goes through its controls in their turn; it lies
// in the page control's parent, above the tab control, whose page area it covers.
struct TTabSheet::Native : TWinControl::Native
{
    Native(TTabSheet &owner, TPageControl *pageControl)
        : TWinControl::Native(owner, pageControl, windowClass(),
            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT,
            pageControl->Parent())
    { }

    void WindowMade() override
    {
        SetWindowPos(Window(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }

private:
    static const wchar_t *windowClass()
    {
        RegisterWindowClass(L"TTabSheet", GetSysColorBrush(COLOR_BTNFACE));
        return L"TTabSheet";
    }
};

TTabSheet::TTabSheet(TPageControl *pageControl, std::u16string_view caption)
    : TWinControl(pageControl, std::make_unique<Native>(*this, pageControl))
{
    static_cast<TPageControl::Native &>(pageControl->NativePart()).AddPage(this, caption);
}
