// SPDX-License-Identifier: MIT
#include "platform/TTabSheet.h"

#include "platform/TPageControl.h"

TTabSheet::TTabSheet(TPageControl *pageControl, std::u16string_view caption)
    : TWinControl(pageControl)
{
    RegisterWindowClass(L"TTabSheet", GetSysColorBrush(COLOR_BTNFACE));
    // A container for the dialog manager, which goes through its controls in their turn.
    DefineWindow(L"TTabSheet", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
        WS_EX_CONTROLPARENT, pageControl->Parent());
    pageControl->AddPage(this, caption);
}

void TTabSheet::WindowMade()
{
    // Above the tab control, whose page area it covers.
    SetWindowPos(Window(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}
