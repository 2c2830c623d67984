// SPDX-License-Identifier: MIT
#include "platform/TTabSheet.h"

#include "NativeText.h"
#include "platform/TPageControl.h"

#include <QPalette>

TTabSheet::TTabSheet(TPageControl *pageControl, std::u16string_view caption)
    : TWinControl(this)
{
    // The page's own text colour is the menu highlight, which no text on the page shows:
    // buttons draw theirs in the button-text colour.
    QPalette page = palette();
    page.setColor(QPalette::WindowText, page.color(QPalette::Highlight));
    setPalette(page);
    pageControl->addTab(this, QtString(caption));
}
