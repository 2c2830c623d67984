// SPDX-License-Identifier: MIT
#pragma once

#include "TWinControl.h"

#include <vector>

class TTabSheet;

// A page control: the system's tab control, tabs at the top in one row, each as wide as its
// text, with one page shown. A page is a window of its own that lies above the tab control in
// the same parent, over the tab control's page area, so that the dialog manager reaches both
// the tab control and the page's controls.
class TPageControl : public TWinControl
{
public:
    explicit TPageControl(TWinControl *parent);

    int PageCount() const { return static_cast<int>(m_pages.size()); }
    TTabSheet *Page(int index) const { return m_pages.at(static_cast<std::size_t>(index)); }
    TTabSheet *ActivePage() const { return m_pages.empty() ? nullptr : m_pages.front(); }

    // For TTabSheet: adds the page with its tab's text.
    void AddPage(TTabSheet *page, std::u16string_view caption);
    // Where a page goes in the parent's client area: the tab control's page area as the control
    // computes it, lowered by 2 pixels.
    RECT PageArea() const;

protected:
    void WindowMade() override;
    void BoundsChanged() override { placePages(); }
    void FontChanged() override { placePages(); }

private:
    void insertTab(std::size_t index);
    void placePages();

    std::vector<TTabSheet *> m_pages;
    std::vector<std::wstring> m_captions;
};
