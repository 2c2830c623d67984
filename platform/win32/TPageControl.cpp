// SPDX-License-Identifier: MIT
#include "ControlNative.h"
#include "NativeText.h"
#include "platform/TTabSheet.h"

#include <commctrl.h>

#include <string>
#include <vector>

namespace {

// The system's tab control class, registered once.
const wchar_t *tabControlClass()
{
    static const bool registered = [] {
        INITCOMMONCONTROLSEX controls { sizeof controls, ICC_TAB_CLASSES };
        return InitCommonControlsEx(&controls) != FALSE;
    }();
    static_cast<void>(registered);
    return WC_TABCONTROLW;
}

} // namespace

// The pages above it are not painted over.
TPageControl::Native::Native(TPageControl &owner, TWinControl *parent)
    : TWinControl::Native(owner, parent, tabControlClass(),
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, 0, parent)
{ }

TPageControl::TPageControl(TWinControl *parent)
    : TWinControl(parent, std::make_unique<Native>(*this, parent))
{ }

void TPageControl::Native::AddPage(TTabSheet *page, std::u16string_view caption)
{
    m_pages.push_back(page);
    m_captions.push_back(Wide(caption));
    if (Window()) {
        insertTab(m_pages.size() - 1);
        placePages();
    }
}

void TPageControl::Native::insertTab(std::size_t index)
{
    TCITEMW item {};
    item.mask = TCIF_TEXT;
    item.pszText = m_captions.at(index).data();
    SendMessageW(Window(), TCM_INSERTITEMW, index, reinterpret_cast<LPARAM>(&item));
}

void TPageControl::Native::WindowMade()
{
    for (std::size_t index = 0; index < m_pages.size(); ++index)
        insertTab(index);
    placePages();
}

RECT TPageControl::Native::PageArea() const
{
    RECT area {};
    GetClientRect(Window(), &area);
    SendMessageW(Window(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    area.top += 2;
    MapWindowPoints(Window(), GetParent(Window()), reinterpret_cast<POINT *>(&area), 2);
    return area;
}

void TPageControl::Native::placePages()
{
    const RECT area = PageArea();
    for (TTabSheet *page : m_pages)
        page->SetBounds({ area.left, area.top, area.right - area.left, area.bottom - area.top });
}
