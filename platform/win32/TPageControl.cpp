// SPDX-License-Identifier: MIT
#include "TPageControl.h"

#include "TTabSheet.h"
#include "Wide.h"

#include <commctrl.h>

TPageControl::TPageControl(TWinControl *parent)
    : TWinControl(parent)
{
    static const bool registered = [] {
        INITCOMMONCONTROLSEX controls { sizeof controls, ICC_TAB_CLASSES };
        return InitCommonControlsEx(&controls) != FALSE;
    }();
    static_cast<void>(registered);
    // The pages above it are not painted over.
    CreateWindowOf(
        WC_TABCONTROLW, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, 0, parent->Window());
}

void TPageControl::AddPage(TTabSheet *page, std::u16string_view caption)
{
    std::wstring text = Wide(caption);
    TCITEMW item {};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    SendMessageW(Window(), TCM_INSERTITEMW, m_pages.size(), reinterpret_cast<LPARAM>(&item));
    m_pages.push_back(page);
    placePages();
}

RECT TPageControl::PageArea() const
{
    RECT area {};
    GetClientRect(Window(), &area);
    SendMessageW(Window(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    area.top += 2;
    MapWindowPoints(Window(), GetParent(Window()), reinterpret_cast<POINT *>(&area), 2);
    return area;
}

void TPageControl::placePages()
{
    const RECT area = PageArea();
    for (TTabSheet *page : m_pages) {
        SetWindowPos(page->Window(), HWND_TOP, area.left, area.top, area.right - area.left,
            area.bottom - area.top, SWP_NOACTIVATE);
    }
}
