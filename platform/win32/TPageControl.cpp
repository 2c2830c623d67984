// SPDX-License-Identifier: MIT
#include "platform/TPageControl.h"

#include "NativeText.h"
#include "platform/TTabSheet.h"

#include <commctrl.h>

#include <string>
#include <vector>

// Keeps the list of pages behind a system tab control and lays them all over its page area. A page
// may be added before or after the window exists: before, it is just recorded, and WindowMade
// later inserts the tabs in order and places the pages. The two vectors run in parallel, and a
// page's index in them is also its tab's position.
struct TPageControl::Native
{
    std::vector<TTabSheet *> pages;
    std::vector<std::wstring> captions;
};

TPageControl::TPageControl(TWinControl *parent)
    : TWinControl(parent)
    , m_native(std::make_unique<Native>())
{
    // The static makes this run once, at the first construction; the tab class has to be
    // registered before a window of it is created.
    static const bool registered = [] {
        INITCOMMONCONTROLSEX controls { sizeof controls, ICC_TAB_CLASSES };
        return InitCommonControlsEx(&controls) != FALSE;
    }();
    static_cast<void>(registered);
    // The pages above it are not painted over.
    DefineWindow(WC_TABCONTROLW, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, 0, parent);
}

TPageControl::~TPageControl() = default;

int TPageControl::PageCount() const
{
    return static_cast<int>(m_native->pages.size());
}

TTabSheet *TPageControl::Page(int index) const
{
    // A negative index turns into a huge unsigned one, so at() throws std::out_of_range for it as
    // well.
    return m_native->pages.at(static_cast<std::size_t>(index));
}

TTabSheet *TPageControl::ActivePage() const
{
    return m_native->pages.empty() ? nullptr : m_native->pages.front();
}

void TPageControl::AddPage(TTabSheet *page, std::u16string_view caption)
{
    m_native->pages.push_back(page);
    m_native->captions.push_back(Wide(caption));
    if (HasWindow()) {
        insertTab(m_native->pages.size() - 1);
        placePages();
    }
}

void TPageControl::insertTab(std::size_t index)
{
    TCITEMW item {};
    item.mask = TCIF_TEXT;
    item.pszText = m_native->captions.at(index).data();
    SendMessageW(Window(), TCM_INSERTITEMW, index, reinterpret_cast<LPARAM>(&item));
}

void TPageControl::WindowMade()
{
    for (std::size_t index = 0; index < m_native->pages.size(); ++index)
        insertTab(index);
    placePages();
}

RECT TPageControl::PageArea() const
{
    RECT area {};
    GetClientRect(Window(), &area);
    SendMessageW(Window(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    area.top += 2;
    // Pages are siblings of the tab control, so the rectangle's two corners are mapped to the
    // parent's coordinates. With the control at y 10 and an adjusted top of 24, the page starts at
    // 24 + 2 + 10 = 36.
    MapWindowPoints(Window(), GetParent(Window()), reinterpret_cast<POINT *>(&area), 2);
    return area;
}

void TPageControl::placePages()
{
    const RECT area = PageArea();
    for (TTabSheet *page : m_native->pages)
        page->SetBounds({ area.left, area.top, area.right - area.left, area.bottom - area.top });
}
