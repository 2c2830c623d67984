// SPDX-License-Identifier: MIT
#include "platform/TTabSheet.h"

#include "ControlNative.h"
#include "NativeAccess.h"
#include "NativeText.h"
#include "platform/TPageControl.h"

#include <QPalette>

namespace {

QWidget *pageWidget()
{
    auto *page = new QWidget;
    // The page's own text colour is the menu highlight, which no text on the page shows:
    // buttons draw theirs in the button-text colour.
    QPalette palette = page->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Highlight));
    page->setPalette(palette);
    return page;
}

} // namespace

TTabSheet::TTabSheet(TPageControl *pageControl, std::u16string_view caption)
    : TWinControl(pageControl, std::make_unique<TWinControl::Native>(pageWidget()))
{
    WidgetOf(pageControl)->addTab(WidgetOf(this), QtString(caption));
}
