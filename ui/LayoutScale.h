// SPDX-License-Identifier: MIT
#pragma once

#include "core/FontSpec.h"
#include "core/Geometry.h"

// The window font for a screen of the given resolution: at any other than 96 pixels per inch
// its pixel height follows the resolution, rounded to the nearest integer.
TFontSpec WindowFontAt(int pixelsPerInch);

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
