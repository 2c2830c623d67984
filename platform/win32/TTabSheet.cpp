// SPDX-License-Identifier: MIT
#include "TTabSheet.h"

#include "TPageControl.h"

TTabSheet::TTabSheet(TPageControl *pageControl, std::u16string_view caption)
    : TWinControl(pageControl)
{
    RegisterWindowClass(L"TTabSheet", GetSysColorBrush(COLOR_BTNFACE));
    // A container for the dialog manager, which goes through its controls in their turn.
    CreateWindowOf(L"TTabSheet", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
        WS_EX_CONTROLPARENT, GetParent(pageControl->Window()));
    pageControl->AddPage(this, caption);
}
