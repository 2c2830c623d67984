// SPDX-License-Identifier: MIT
#pragma once

#include "core/FontSpec.h"
#include "core/Geometry.h"
#include "documents/DocumentCatalogue.h"

#include <array>
#include <string_view>

// The main window as designed, at 96 pixels per inch and text height 13. Every position is
// that of the control's top-left corner in its parent's client area.
namespace Layout {

inline constexpr std::u16string_view Caption = u"Qorvane";
inline constexpr TSize ClientSize { 477, 289 };
// The outer top-left corner on the screen; not scaled.
inline constexpr TPoint ScreenPosition { 227, 285 };

// The resolution and the text height of "0" the layout was made at.
inline constexpr int DesignPixelsPerInch = 96;
inline constexpr int DesignTextHeight = 13;

inline constexpr TFontSpec WindowFont { u"MS Sans Serif", 11, false };
// The page control's and the page's own fonts: they do not follow the window font.
inline constexpr TFontSpec PageControlFont { u"MS Sans Serif", 11, true };
inline constexpr TFontSpec TabSheetFont { u"MS Sans Serif", 11, false };

inline constexpr TBounds PageControl { 8, 8, 457, 273 };
inline constexpr std::u16string_view TabCaption = u"- 1 -";
// The buttons' tops are 48, 40 and 48 pixels apart, not evenly spaced.
inline constexpr auto Buttons = std::to_array<TBounds>({
    { 8, 16, 257, 25 },
    { 8, 64, 257, 25 },
    { 8, 104, 257, 25 },
    { 8, 152, 257, 25 },
});
static_assert(Buttons.size() == TDocumentCatalogue::Count, "one button per catalogue row");
inline constexpr TBounds Image { 288, 16, 153, 217 };

// What assistive technology announces for the controls that have no text of their own.
inline constexpr std::u16string_view PageName = u"Документы сборника";
inline constexpr std::u16string_view ImageName = u"Обложка сборника";
inline constexpr std::u16string_view ImageDescription
    = u"Обложка сборника «Планы счетов»: нормативные правовые акты о планах счетов";

} // namespace Layout
