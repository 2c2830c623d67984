// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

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

// Where a window of the given outer size goes when it is asked for at position on a screen whose
// work area (the part that no task bar covers) is given: at position when it fits there whole;
// else moved the least distance that makes it fit, and to the work area's left or top edge along
// a direction in which it is larger than the work area.
TPoint PlaceOnScreen(TPoint position, TSize window, TBounds workArea);

// The resolution, in pixels per inch, to lay a window out at on a screen of the given resolution,
// so that the whole window fits the work area of the given size: the screen's own when the outer
// size that outerSizeAt gives for it fits; else the largest below it, down to lowest, at which
// it fits; else lowest, and PlaceOnScreen keeps its top-left corner on the screen. A screen at or
// below lowest keeps its own resolution.
int ResolutionToFit(int screen, int lowest, TSize workArea,
    const std::function<TSize(int pixelsPerInch)> &outerSizeAt);
