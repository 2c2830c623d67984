// SPDX-License-Identifier: MIT
#pragma once

#include "core/FontSpec.h"
#include "core/Geometry.h"

// The window font for a screen of the given resolution: at any other than 96 pixels per inch
// its pixel height follows the resolution, rounded to the nearest integer.
TFontSpec WindowFontAt(int pixelsPerInch);

// One of the layout's fonts (its designed face, height and weight) beside the given window font:
// it grows as the window font grew from its designed height, and no further. The text height
// measured in the window font already says how much that is, and the layout grows by it too; a
// font scaled again by it would outgrow its controls.
TFontSpec FontBeside(const TFontSpec &designed, const TFontSpec &windowFont);

// The layout at the text height measured on the screen: a control's left and top and its right
// and bottom edges are multiplied by T / 13 and rounded, and its size is what lies between the
// scaled edges. At T = 13 nothing changes.
class TLayoutScale
{
public:
    explicit TLayoutScale(int textHeight);

    int operator()(int value) const;
    TBounds operator()(const TBounds &bounds) const;
    TSize operator()(const TSize &size) const;

private:
    int m_textHeight;
};
