// SPDX-License-Identifier: MIT
#include "LayoutScale.h"

#include "Layout.h"

#include <cmath>

// Fits the designed fonts and coordinates to the actual screen: fonts grow by ratios of resolution
// or pixel height, coordinates by measured over designed text height. A resolution of zero or less
// keeps the designed window font.
TFontSpec WindowFontAt(int pixelsPerInch)
{
    TFontSpec font = Layout::WindowFont;
    if (pixelsPerInch > 0 && pixelsPerInch != Layout::DesignPixelsPerInch)
        font.PixelHeight = static_cast<int>(
            std::lround(double(font.PixelHeight) * pixelsPerInch / Layout::DesignPixelsPerInch));
    return font;
}

TFontSpec FontBeside(const TFontSpec &designed, const TFontSpec &windowFont)
{
    TFontSpec font = designed;
    font.PixelHeight = static_cast<int>(std::lround(
        double(designed.PixelHeight) * windowFont.PixelHeight / Layout::WindowFont.PixelHeight));
    return font;
}

TLayoutScale::TLayoutScale(int textHeight)
    : m_textHeight(textHeight)
{ }

int TLayoutScale::operator()(int value) const
{
    return static_cast<int>(std::lround(double(value) * m_textHeight / Layout::DesignTextHeight));
}

TBounds TLayoutScale::operator()(const TBounds &b) const
{
    // Scaling the edges keeps controls that share an edge touching. At text height 16, left 3 and
    // width 3 give edges 4 and 7, so width 3; the width scaled alone would be 4.
    const int left = (*this)(b.Left);
    const int top = (*this)(b.Top);
    return { left, top, (*this)(b.Left + b.Width) - left, (*this)(b.Top + b.Height) - top };
}

TSize TLayoutScale::operator()(const TSize &size) const
{
    return { (*this)(size.Width), (*this)(size.Height) };
}
