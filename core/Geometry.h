// SPDX-License-Identifier: MIT
#pragma once

// Positions and sizes in pixels, as the window's layout gives them.
struct TPoint
{
    int X = 0;
    int Y = 0;
    friend constexpr bool operator==(const TPoint &, const TPoint &) = default;
};

struct TSize
{
    int Width = 0;
    int Height = 0;
    friend constexpr bool operator==(const TSize &, const TSize &) = default;
};

// A control's place in its parent's client area: its top-left corner and its size.
struct TBounds
{
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    friend constexpr bool operator==(const TBounds &, const TBounds &) = default;
};

// Where a picture of the given size is drawn in a box of the given size when it is shown in
// proportion: its own size when it fits, else scaled down to the box keeping its aspect (each
// side cut toward zero), anchored at the box's top-left corner.
TBounds ProportionalRect(TSize picture, TSize box);
