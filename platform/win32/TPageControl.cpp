// SPDX-License-Identifier: MIT
#include "ControlAccessible.h"
#include "ControlNative.h"
#include "NativeText.h"
#include "platform/TTabSheet.h"

#include <commctrl.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

// The system's tab control class, registered once.
const wchar_t *tabControlClass()
{
    // The static's initialiser runs on the first call only, and before the class name is returned,
    // so the class is registered by the time a window is created with it.
    static const bool registered = [] {
        INITCOMMONCONTROLSEX controls { sizeof controls, ICC_TAB_CLASSES };
        return InitCommonControlsEx(&controls) != FALSE;
    }();
    static_cast<void>(registered);
    return WC_TABCONTROLW;
}

// Empty when no tab is selected (the control answers -1) or the item cannot be read; a caption
// longer than 255 characters is cut to fit the buffer.
std::wstring selectedTabText(HWND tabs)
{
    const auto selected = SendMessageW(tabs, TCM_GETCURSEL, 0, 0);
    if (selected < 0)
        return {};
    wchar_t text[256] = {};
    TCITEMW item {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = static_cast<int>(std::size(text));
    if (!SendMessageW(
            tabs, TCM_GETITEMW, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(&item))
        || !item.pszText)
        return {};
    // The control may point pszText at its own text instead of filling the buffer, so the pointer
    // is read back here, not the array.
    return item.pszText;
}

// The tab list has no text of its own to be read: without a name given to it, it is named by
// its selected tab, as on Linux.
LRESULT CALLBACK tabsProc(
    HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_GETOBJECT && static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT)) {
        std::wstring name
            = GetWindowTextLengthW(window) > 0 ? std::wstring() : selectedTabText(window);
        if (const LRESULT answer = ControlAccessible::Answer(
                window, wParam, { ROLE_SYSTEM_PAGETABLIST, std::move(name), {}, true }))
            return answer;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

} // namespace

// The pages above it are not painted over.
TPageControl::Native::Native(TPageControl &owner, TWinControl *parent)
    : TWinControl::Native(owner, parent, tabControlClass(),
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, 0, parent)
{ }

// Procedure and id must be the pair that WindowMade installed, since together they identify the
// subclass.
TPageControl::Native::~Native()
{
    if (Window())
        RemoveWindowSubclass(Window(), tabsProc, 0);
}

TPageControl::TPageControl(TWinControl *parent)
    : TWinControl(parent, std::make_unique<Native>(*this, parent))
{ }

// Works before the window exists too: page and caption are then only recorded, at the same index
// in both lists, and WindowMade inserts the tabs later.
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
    SetWindowSubclass(Window(), tabsProc, 0, 0);
    // Tabs go in before the pages are placed, because the height of the tab row decides where the
    // page area begins.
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
    // Pages are siblings of the tab control, so the two corners are converted to the parent's
    // coordinates. With the control's client origin at (8, 8) and a display area from y = 22, the
    // top becomes 24, then 32.
    MapWindowPoints(Window(), GetParent(Window()), reinterpret_cast<POINT *>(&area), 2);
    return area;
}

// Every page gets the same rectangle, so they lie stacked on one another.
void TPageControl::Native::placePages()
{
    const RECT area = PageArea();
    for (TTabSheet *page : m_pages)
        page->SetBounds({ area.left, area.top, area.right - area.left, area.bottom - area.top });
}
