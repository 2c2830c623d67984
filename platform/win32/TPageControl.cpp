// SPDX-License-Identifier: MIT
#include "platform/TPageControl.h"

#include "ControlAccessible.h"
#include "NativeText.h"
#include "platform/TTabSheet.h"

#include <commctrl.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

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

struct TPageControl::Native
{
    std::vector<TTabSheet *> pages;
    std::vector<std::wstring> captions;
};

TPageControl::TPageControl(TWinControl *parent)
    : TWinControl(parent)
    , m_native(std::make_unique<Native>())
{
    static const bool registered = [] {
        INITCOMMONCONTROLSEX controls { sizeof controls, ICC_TAB_CLASSES };
        return InitCommonControlsEx(&controls) != FALSE;
    }();
    static_cast<void>(registered);
    // The pages above it are not painted over.
    DefineWindow(WC_TABCONTROLW, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, 0, parent);
}

TPageControl::~TPageControl()
{
    if (HasWindow())
        RemoveWindowSubclass(Window(), tabsProc, 0);
}

int TPageControl::PageCount() const
{
    return static_cast<int>(m_native->pages.size());
}

TTabSheet *TPageControl::Page(int index) const
{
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
    SetWindowSubclass(Window(), tabsProc, 0, 0);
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
    MapWindowPoints(Window(), GetParent(Window()), reinterpret_cast<POINT *>(&area), 2);
    return area;
}

void TPageControl::placePages()
{
    const RECT area = PageArea();
    for (TTabSheet *page : m_native->pages)
        page->SetBounds({ area.left, area.top, area.right - area.left, area.bottom - area.top });
}
