// SPDX-License-Identifier: MIT
#include "ui/LayoutScale.h"

#include "Printing.h"
#include "ui/Layout.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>

namespace {

// The whole window at one text height, written out: a rule copied into the test would pass
// with the same fault as the program's.
struct ScaledLayout
{
    int textHeight;
    TSize client;
    TBounds pageControl;
    TBounds image;
    std::array<TBounds, 4> buttons;
};

void PrintTo(const ScaledLayout &c, std::ostream *out)
{
    *out << "T = " << c.textHeight;
}

const ScaledLayout scaledLayouts[] = {
    { 13, { 477, 289 }, { 8, 8, 457, 273 }, { 288, 16, 153, 217 },
        { { { 8, 16, 257, 25 }, { 8, 64, 257, 25 }, { 8, 104, 257, 25 }, { 8, 152, 257, 25 } } } },
    // Edges are scaled, not sizes: buttons of the same height end up 15 and 16 pixels high.
    { 8, { 294, 178 }, { 5, 5, 281, 168 }, { 177, 10, 94, 133 },
        { { { 5, 10, 158, 15 }, { 5, 39, 158, 16 }, { 5, 64, 158, 15 }, { 5, 94, 158, 15 } } } },
    { 11, { 404, 245 }, { 7, 7, 386, 231 }, { 244, 14, 129, 183 },
        { { { 7, 14, 217, 21 }, { 7, 54, 217, 21 }, { 7, 88, 217, 21 }, { 7, 129, 217, 21 } } } },
    { 15, { 550, 333 }, { 9, 9, 528, 315 }, { 332, 18, 177, 251 },
        { { { 9, 18, 297, 29 }, { 9, 74, 297, 29 }, { 9, 120, 297, 29 }, { 9, 175, 297, 29 } } } },
    { 16, { 587, 356 }, { 10, 10, 562, 336 }, { 354, 20, 189, 267 },
        { { { 10, 20, 316, 30 }, { 10, 79, 316, 31 }, { 10, 128, 316, 31 },
            { 10, 187, 316, 31 } } } },
    { 20, { 734, 445 }, { 12, 12, 703, 420 }, { 443, 25, 235, 333 },
        { { { 12, 25, 396, 38 }, { 12, 98, 396, 39 }, { 12, 160, 396, 38 },
            { 12, 234, 396, 38 } } } },
};

class LayoutAtTextHeight : public testing::TestWithParam<ScaledLayout>
{
};

} // namespace

TEST_P(LayoutAtTextHeight, ScalesEveryEdgeByTheTextHeightOver13)
{
    const ScaledLayout &c = GetParam();
    const TLayoutScale scale(c.textHeight);
    EXPECT_EQ(scale(Layout::ClientSize), c.client);
    EXPECT_EQ(scale(Layout::PageControl), c.pageControl);
    EXPECT_EQ(scale(Layout::Image), c.image);
    for (std::size_t i = 0; i < c.buttons.size(); ++i)
        EXPECT_EQ(scale(Layout::Buttons.at(i)), c.buttons.at(i)) << "Button" << i + 1;
}

INSTANTIATE_TEST_SUITE_P(Layout, LayoutAtTextHeight, testing::ValuesIn(scaledLayouts),
    [](const testing::TestParamInfo<ScaledLayout> &c) {
        return "T" + std::to_string(c.param.textHeight);
    });

TEST(LayoutAsDesigned, HasTheWindowsValues)
{
    EXPECT_EQ(Layout::Caption, u"Qorvane");
    EXPECT_EQ(Layout::ScreenPosition, (TPoint { 227, 285 }));
    EXPECT_EQ(Layout::TabCaption, u"- 1 -");
    EXPECT_EQ(Layout::WindowFont, (TFontSpec { u"MS Sans Serif", 11, false }));
    EXPECT_EQ(Layout::PageControlFont, (TFontSpec { u"MS Sans Serif", 11, true }));
    EXPECT_EQ(Layout::TabSheetFont, (TFontSpec { u"MS Sans Serif", 11, false }));
    // The page control is not centred: margins of 8 left, 8 top, 12 right and 8 bottom.
    EXPECT_EQ(Layout::ClientSize.Width - Layout::PageControl.Left - Layout::PageControl.Width, 12);
    EXPECT_EQ(Layout::ClientSize.Height - Layout::PageControl.Top - Layout::PageControl.Height, 8);
}

TEST(WindowFont, FollowsTheScreensResolution)
{
    const struct
    {
        int pixelsPerInch;
        int pixels;
    } cases[] = { { 96, 11 }, { 120, 14 }, { 144, 17 }, { 72, 8 }, { 192, 22 }, { 0, 11 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pixelsPerInch);
        const TFontSpec font = WindowFontAt(c.pixelsPerInch);
        EXPECT_EQ(font.PixelHeight, c.pixels);
        EXPECT_EQ(font.Name, u"MS Sans Serif");
        EXPECT_FALSE(font.Bold);
    }
}

// Every font grows as the window font does, once: the text height that the layout grows by is
// measured in the window font, so scaling a font by it as well would grow it twice.
TEST(LayoutFonts, GrowAsTheWindowFontAndNoFurther)
{
    const struct
    {
        const char *name;
        TFontSpec windowFont;
        int pixels;
    } cases[] = {
        { "96 dpi", WindowFontAt(96), 11 },
        { "120 dpi", WindowFontAt(120), 14 },
        { "144 dpi", WindowFontAt(144), 17 },
        { "192 dpi", WindowFontAt(192), 22 },
        { "another face at 96 dpi, text 15 high", { u"Tahoma", 11, false }, 11 },
        { "a smaller window font", { u"MS Sans Serif", 8, false }, 8 },
        { "a larger window font", { u"MS Sans Serif", 20, false }, 20 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TFontSpec page = FontBeside(Layout::PageControlFont, c.windowFont);
        EXPECT_EQ(page, (TFontSpec { u"MS Sans Serif", c.pixels, true }));
        const TFontSpec sheet = FontBeside(Layout::TabSheetFont, c.windowFont);
        EXPECT_EQ(sheet, (TFontSpec { u"MS Sans Serif", c.pixels, false }));
    }
}
