// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

// A font as the window's layout names it: a face, a height in pixels, and whether it is bold.
struct TFontSpec
{
    std::u16string_view Name;
    int PixelHeight = 0;
    bool Bold = false;
    friend constexpr bool operator==(const TFontSpec &, const TFontSpec &) = default;
};
