// SPDX-License-Identifier: MIT
#pragma once

#include "platform/TWinControl.h"

#ifdef _WIN32
#include <memory>
#include <string_view>

class TTabSheet;
#else
#include <QTabWidget>
#endif

// A page control: tabs at the top in one row, each as wide as its text, and one page shown.
#ifdef _WIN32
class TPageControl : public TWinControl
#else
class TPageControl : public QTabWidget, public TWinControl
#endif
{
#ifndef _WIN32
    Q_OBJECT
#endif
public:
    explicit TPageControl(TWinControl *parent);

    // What is native: on Windows the system's tab control, and each page a window of its own
    // that lies above it in the same parent, over its page area, so that the dialog manager
    // reaches both the tab control and the page's controls.
#ifdef _WIN32
    ~TPageControl() override;

    int PageCount() const;
    TTabSheet *Page(int index) const;
    TTabSheet *ActivePage() const;

    // For TTabSheet: adds the page with its tab's text.
    void AddPage(TTabSheet *page, std::u16string_view caption);
    // Where a page goes in the parent's client area: the tab control's page area as the control
    // computes it, lowered by 2 pixels.
    RECT PageArea() const;

protected:
    void WindowMade() override;
    void BoundsChanged() override
    {
        placePages();
    }
    void FontChanged() override
    {
        placePages();
    }

private:
    void insertTab(std::size_t index);
    void placePages();

    // The pages and their tabs' texts, in TPageControl.cpp.
    struct Native;
    std::unique_ptr<Native> m_native;
#endif
};
