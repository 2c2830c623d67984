// SPDX-License-Identifier: MIT
#include "core/Geometry.h"

#include "Printing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

// The cover is narrower for its height than its box: 217/384 is 0.565 and 153/261 is 0.586, so the
// height sets the scale and some width stays free.
constexpr TSize coverSize { 261, 384 };
constexpr TSize coverBox { 153, 217 };

struct FitCase
{
    const char *name;
    TSize picture;
    TSize box;
    TSize expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of FitCase.
// Without it a failure would print the raw bytes of the case.
void PrintTo(const FitCase &c, std::ostream *out)
{
    *out << c.name;
}

class ProportionalRectTest : public testing::TestWithParam<FitCase>
{
};

// The side that needs the stronger shrinking fills the box and the other follows, its fraction
// dropped: 261 * 217 / 384 is 147.49, giving 147, and one row less, 261 * 216 / 384 = 146.81,
// gives 146, where rounding would give 147. A picture that fits keeps its size, and a box lacking
// either side yields 0 x 0.
const FitCase fitCases[] = {
    { "CoverInItsBox", coverSize, coverBox, { 147, 217 } },
    { "CoverOnePixelWiderKeepsTheHeight", { 262, 384 }, coverBox, { 148, 217 } },
    { "CoverInABoxOneRowShorter", coverSize, { 153, 216 }, { 146, 216 } },
    { "FitsInALargerBox", coverSize, { 300, 400 }, coverSize },
    { "FitsInABoxOfItsOwnSize", coverSize, coverSize, coverSize },
    { "SmallPictureIsNeverEnlarged", { 10, 20 }, coverBox, { 10, 20 } },
    { "WideHeightFits", { 400, 200 }, { 100, 100 }, { 100, 50 } },
    { "WideHeightTooBig", { 400, 300 }, { 200, 100 }, { 133, 100 } },
    { "WideOnlyTooTall", { 350, 300 }, { 400, 290 }, { 338, 290 } },
    { "WideOnlyTooWide", { 400, 100 }, coverBox, { 153, 38 } },
    { "TallWidthFits", { 200, 400 }, { 100, 100 }, { 50, 100 } },
    { "TallWidthTooBig", { 300, 400 }, { 100, 200 }, { 100, 133 } },
    { "TallOnlyTooTall", { 100, 400 }, coverBox, { 54, 217 } },
    { "CoverTurnedOnItsSide", { 384, 261 }, { 217, 153 }, { 217, 147 } },
    { "SquareInATallBox", { 300, 300 }, coverBox, { 153, 153 } },
    { "SquareInAWideBox", { 300, 300 }, { 217, 153 }, { 153, 153 } },
    // The box 153 x 217 scaled for text 15 and 11 pixels high instead of 13, rounded; the
    // widths 169.92 and 125.06 are cut, not rounded.
    { "CoverInABoxForLargerText", coverSize, { 177, 250 }, { 169, 250 } },
    { "CoverInABoxForSmallerText", coverSize, { 129, 184 }, { 125, 184 } },
    { "CoverInAnEmptyBox", coverSize, { 0, 0 }, { 0, 0 } },
    { "WideInAnEmptyBox", { 400, 200 }, { 0, 0 }, { 0, 0 } },
    { "CoverInABoxWithoutWidth", coverSize, { 0, 217 }, { 0, 0 } },
    { "CoverInABoxWithoutHeight", coverSize, { 153, 0 }, { 0, 0 } },
    { "EmptyPicture", { 0, 0 }, coverBox, { 0, 0 } },
    { "NegativeBoxCountsAsEmpty", coverSize, { -1, -1 }, { 0, 0 } },
};

} // namespace

TEST_P(ProportionalRectTest, StartsAtTheBoxCornerWithTheRuleSize)
{
    const FitCase c = GetParam();
    const TBounds rect = ProportionalRect(c.picture, c.box);
    EXPECT_EQ(rect.Left, 0);
    EXPECT_EQ(rect.Top, 0);
    // The parentheses around the braced TSize are needed: the preprocessor would otherwise take
    // its comma as a separator between macro arguments.
    EXPECT_EQ((TSize { rect.Width, rect.Height }), c.expected)
        << c.picture.Width << " x " << c.picture.Height << " in " << c.box.Width << " x "
        << c.box.Height << " gave " << rect.Width << " x " << rect.Height;
}

// The case name becomes part of the test's name, so it must be unique within its table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Image, ProportionalRectTest, testing::ValuesIn(fitCases),
    [](const testing::TestParamInfo<FitCase> &c) { return std::string(c.param.name); });

namespace {

struct PlaceCase
{
    const char *name;
    TSize window; // the outer size, at the screen's resolution
    // Left, top, width and height, not right and bottom: { -1280, 0, 1280, 984 } ends at x = 0.
    TBounds workArea;
    TPoint expected;
};

void PrintTo(const PlaceCase &c, std::ostream *out)
{
    *out << c.name;
}

// The window asked for at (227, 285): outer sizes as Windows 7 frames the client area at 96,
// 120, 144 and 192 dpi (477 x 289, 587 x 356, 734 x 445, 917 x 556).
constexpr TSize at96 { 483, 318 };
// The frame grows with the resolution too: it adds 6 x 29 at 96 dpi, 8 x 35 at 120, 10 x 41 at 144
// and 14 x 55 at 192.
constexpr TSize at120 { 595, 391 };
constexpr TSize at144 { 744, 486 };
constexpr TSize at192 { 931, 611 };

// At 96 dpi the window spans 227 + 483 = 710 by 285 + 318 = 603, the smallest area from (0, 0)
// that leaves it in place. Past the right or bottom edge it moves back just enough: 640 - 483 =
// 157. The left and top edges take precedence: 800 - 931 would be -131, so the window starts at 0.
const PlaceCase placeCases[] = {
    { "FitsAt96OnAFullHdScreenAndStays", at96, { 0, 0, 1920, 1040 }, { 227, 285 } },
    { "FitsAt192OnA4kScreenAndStays", at192, { 0, 0, 3840, 2080 }, { 227, 285 } },
    { "FitsExactlyToTheLastPixelAndStays", at96, { 0, 0, 710, 603 }, { 227, 285 } },
    { "OnePixelTooLowMovesUpByOne", at96, { 0, 0, 710, 602 }, { 227, 284 } },
    { "At96OnA640x480ScreenMovesLeftAndUp", at96, { 0, 0, 640, 480 }, { 157, 162 } },
    { "At150PercentOnA1366x768LaptopClearsTheTaskBar", at144, { 0, 0, 1366, 728 }, { 227, 242 } },
    { "At125PercentOnA1366x768LaptopStays", at120, { 0, 0, 1366, 728 }, { 227, 285 } },
    { "At200PercentOnA1366x768ScreenMovesUpOnly", at192, { 0, 0, 1366, 728 }, { 227, 117 } },
    { "WiderThanTheWorkAreaGoesToItsLeftEdge", at192, { 0, 0, 800, 728 }, { 0, 117 } },
    { "LargerThanTheWorkAreaGoesToItsTopLeft", at192, { 0, 0, 800, 600 }, { 0, 0 } },
    { "TaskBarOnTheLeftPushesItRight", at96, { 400, 0, 880, 1024 }, { 400, 285 } },
    { "TaskBarAtTheTopPushesItDown", at96, { 0, 300, 1280, 724 }, { 227, 300 } },
    { "MonitorLeftOfThePrimaryKeepsItsWorkArea", at96, { -1280, 0, 1280, 984 }, { -483, 285 } },
    { "AsLargeAsTheWorkAreaFillsIt", at96, { 10, 20, 483, 318 }, { 10, 20 } },
};

class PlaceOnScreenTest : public testing::TestWithParam<PlaceCase>
{
};

} // namespace

TEST_P(PlaceOnScreenTest, KeepsTheWindowWholeInTheWorkArea)
{
    const PlaceCase c = GetParam();
    const TPoint place = PlaceOnScreen({ 227, 285 }, c.window, c.workArea);
    EXPECT_EQ(place, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Window, PlaceOnScreenTest, testing::ValuesIn(placeCases),
    [](const testing::TestParamInfo<PlaceCase> &c) { return std::string(c.param.name); });

namespace {

// A window whose client area grows as 477 x 289 at 96 pixels per inch does, framed by the given
// number of the screen's pixels, on a screen of ratio device pixels to one of the layout's.
struct ScreenFitCase
{
    const char *name;
    int screen;
    // The result when nothing above it fits, even if the window is too large there as well. A
    // screen already below it keeps its own resolution.
    int lowest;
    TSize workArea;
    double ratio;
    // Both sides together, in device pixels, so it is added once and not multiplied by ratio.
    TSize frame;
    int expected;
    TSize expectedOuter;
};

void PrintTo(const ScreenFitCase &c, std::ostream *out)
{
    *out << c.name;
}

// Rounds to whole layout pixels first and to device pixels after. The order shows at 64 with ratio
// 1.5: 289 * 64 / 96 is 192.67, then 193, and 289.5 becomes 290; a single rounding would give 289.
TSize outerAt(const ScreenFitCase &c, int pixelsPerInch)
{
    const auto round = [](double value) { return static_cast<int>(std::lround(value)); };
    return { round(round(477.0 * pixelsPerInch / 96) * c.ratio) + c.frame.Width,
        round(round(289.0 * pixelsPerInch / 96) * c.ratio) + c.frame.Height };
}

constexpr TSize windowsFrame { 16, 39 };
constexpr TSize noFrame { 0, 0 };

// Each shrunken result is the last that fits. At 125 the width is 621 + 16 = 637 of 640, while 126
// gives 642; at 229 the height is 689 + 39 = 728 exactly, while 230 gives 731.
const ScreenFitCase screenFitCases[] = {
    { "FitsAtTheScreensResolutionAndKeepsIt", 144, 96, { 1920, 1040 }, 1, windowsFrame, 144,
        { 732, 473 } },
    { "At144On640x480ShrinksToTheWidestThatFits", 144, 96, { 640, 480 }, 1, windowsFrame, 125,
        { 637, 415 } },
    { "At240OnALaptopShrinksToTheTallestThatFits", 240, 96, { 1366, 728 }, 1, windowsFrame, 229,
        { 1154, 728 } },
    { "At192On800x600", 192, 96, { 800, 600 }, 1, windowsFrame, 157, { 796, 512 } },
    { "TooSmallEvenAt96StaysAt96", 144, 96, { 300, 200 }, 1, windowsFrame, 96, { 493, 328 } },
    { "BelowTheDesignResolutionKeepsItsOwn", 72, 96, { 640, 480 }, 1, windowsFrame, 72,
        { 374, 256 } },
    { "At96On640x480Stays", 96, 96, { 640, 480 }, 1, windowsFrame, 96, { 493, 328 } },
    { "ScaledBy1AndAHalfOn640x480", 96, 64, { 640, 480 }, 1.5, noFrame, 85, { 633, 384 } },
    { "ScaledBy1AndAHalfOn800x600Fits", 96, 64, { 800, 600 }, 1.5, noFrame, 96, { 716, 434 } },
    { "ScaledBy1AndAHalfTooSmallGoesDownToThe96DpiWindow", 96, 64, { 400, 300 }, 1.5, noFrame, 64,
        { 477, 290 } },
};

class ResolutionToFitTest : public testing::TestWithParam<ScreenFitCase>
{
};

} // namespace

TEST_P(ResolutionToFitTest, IsTheLargestAtWhichTheWholeWindowFits)
{
    const ScreenFitCase &c = GetParam();
    int asked = 0;
    // The callback may be asked only about resolutions above lowest and up to screen; lowest
    // itself is the fallback and needs no measuring.
    const int got = ResolutionToFit(c.screen, c.lowest, c.workArea, [&](int pixelsPerInch) {
        ++asked;
        EXPECT_LE(pixelsPerInch, c.screen);
        EXPECT_GT(pixelsPerInch, c.lowest);
        return outerAt(c, pixelsPerInch);
    });
    EXPECT_EQ(got, c.expected);
    // Measured afresh from the result, so this also checks the table's own resolution and size
    // against each other.
    EXPECT_EQ(outerAt(c, got), c.expectedOuter);
    // A window that fits at the screen's resolution is measured there alone.
    if (c.expected == c.screen && c.screen > c.lowest) {
        // Cases with screen at or below lowest are left out, since the bounds in the callback
        // leave no resolution to ask about.
        EXPECT_EQ(asked, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Window, ResolutionToFitTest, testing::ValuesIn(screenFitCases),
    [](const testing::TestParamInfo<ScreenFitCase> &c) { return std::string(c.param.name); });
