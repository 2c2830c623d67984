// SPDX-License-Identifier: MIT
#include "Geometry.h"

#include <algorithm>

TBounds ProportionalRect(TSize picture, TSize box)
{
    // Sizes below zero count as zero, so that the ratio below is never 0 / 0.
    const int w = std::max(picture.Width, 0);
    const int h = std::max(picture.Height, 0);
    const int cw = std::max(box.Width, 0);
    const int ch = std::max(box.Height, 0);
    if (w <= cw && h <= ch)
        return { 0, 0, w, h };

    // The casts to int cut toward zero.
    const double a = double(w) / double(h);
    int width = 0;
    int height = 0;
    if (w > h) {
        width = cw;
        height = static_cast<int>(cw / a);
        if (height > ch) {
            height = ch;
            width = static_cast<int>(ch * a);
        }
    } else {
        height = ch;
        width = static_cast<int>(ch * a);
        if (width > cw) {
            width = cw;
            height = static_cast<int>(cw / a);
        }
    }
    return { 0, 0, width, height };
}

namespace {

// The start of a span of the given length, moved the least distance that puts it inside the
// area's span, or to the area's start when it is longer.
int placeInSpan(int start, int length, int areaStart, int areaLength)
{
    if (length >= areaLength)
        return areaStart;
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

} // namespace

TPoint PlaceOnScreen(TPoint position, TSize window, TBounds workArea)
{
    return { placeInSpan(position.X, window.Width, workArea.Left, workArea.Width),
        placeInSpan(position.Y, window.Height, workArea.Top, workArea.Height) };
}

int ResolutionToFit(int screen, int lowest, TSize workArea,
    const std::function<TSize(int pixelsPerInch)> &outerSizeAt)
{
    // Tried one by one from the top: the measured text height need not shrink evenly with it.
    for (int pixelsPerInch = screen; pixelsPerInch > lowest; --pixelsPerInch) {
        const TSize outer = outerSizeAt(pixelsPerInch);
        if (outer.Width <= workArea.Width && outer.Height <= workArea.Height)
            return pixelsPerInch;
    }
    // At lowest the window is laid out whether it fits or not.
    return std::min(screen, lowest);
}
