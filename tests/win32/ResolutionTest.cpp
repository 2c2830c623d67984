// SPDX-License-Identifier: MIT
// The window at the screen resolution of the test's Wine prefix (the registry's LogPixels,
// QORVANE_TEST_DPI), as a user there sees it: every caption readable inside its control.
#include "TestSupport.h"
#include "platform/TButton.h"
#include "platform/TImage.h"
#include "platform/TPageControl.h"
#include "platform/TTabSheet.h"
#include "platform/win32/NativeAccess.h"
#include "tests/shared/Printing.h"
#include "ui/Layout.h"
#include "ui/LayoutScale.h"
#include "ui/TForm1.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace {

constexpr int PrefixDpi = QORVANE_TEST_DPI;

TSize clientSizeOf(HWND window)
{
    RECT r {};
    GetClientRect(window, &r);
    return { r.right, r.bottom };
}

HFONT fontHandleOf(HWND window)
{
    return reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
}

TFontSpec fontOf(HWND window, std::wstring &face)
{
    LOGFONTW font {};
    GetObjectW(fontHandleOf(window), sizeof font, &font);
    face = font.lfFaceName;
    return { u"", -font.lfHeight, font.lfWeight >= FW_BOLD };
}

// The extent of the text as the control draws it, in the font it really uses.
SIZE extentIn(HWND window, const std::wstring &text)
{
    const HDC dc = GetDC(window);
    const HGDIOBJ previous = SelectObject(dc, fontHandleOf(window));
    SIZE extent {};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return extent;
}

std::wstring textOf(HWND window)
{
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

void show(TForm1 &form)
{
    form.MakeWindow();
    ShowWindow(WindowOf(&form), SW_SHOWNOACTIVATE);
    UpdateWindow(WindowOf(&form));
    PumpMessages(100);
}

// A window font of another text height than 13 at the same resolution, as where "MS Sans Serif"
// resolves to another face; nothing for the window font at the screen's resolution itself.
struct FaceCase
{
    const char *name;
    std::optional<int> pixels;
};

void PrintTo(const FaceCase &c, std::ostream *out)
{
    *out << c.name;
}

const FaceCase faceCases[] = {
    { "AtTheScreensResolution", std::nullopt },
    { "SmallerFace", 8 },
    { "LargerFace", 15 },
    { "MuchLargerFace", 20 },
};

class WindowAtTheResolution : public PrefixTest, public testing::WithParamInterface<FaceCase>
{
};

} // namespace

TEST(PrefixResolution, IsTheOneTheTestAsksFor)
{
    EXPECT_EQ(TForm::PixelsPerInch(), PrefixDpi);
}

TEST_P(WindowAtTheResolution, ShowsEveryCaptionWholeInsideItsControl)
{
    const FaceCase &c = GetParam();
    // The other faces' heights are given at 96 dpi.
    const TFontSpec windowFont = c.pixels
        ? TFontSpec { Layout::WindowFont.Name, MulDiv(*c.pixels, PrefixDpi, 96), false }
        : WindowFontAt(PrefixDpi);
    const int t = TForm::TextHeight(windowFont);
    RecordProperty("TextHeight", t);
    if (c.pixels) {
        ASSERT_NE(t, 13) << "pick a font of another text height";
    }
    const auto form = c.pixels ? std::make_unique<TForm1>(windowFont) : std::make_unique<TForm1>();
    show(*form);

    // Every font is the window font's size: grown with the resolution once, not again with the
    // text height that the layout grows by.
    std::wstring face;
    EXPECT_EQ(fontOf(WindowOf(form->PageControl1), face).PixelHeight, windowFont.PixelHeight);
    EXPECT_TRUE(fontOf(WindowOf(form->PageControl1), face).Bold);
    for (TButton *button :
        { form->Buttons[0], form->Buttons[1], form->Buttons[2], form->Buttons[3] }) {
        SCOPED_TRACE(Utf8(WideOf(button->Name())));
        const HWND window = WindowOf(button);
        EXPECT_EQ(fontOf(window, face).PixelHeight, windowFont.PixelHeight);
        EXPECT_EQ(face, L"MS Sans Serif");
        // A push button draws a frame of 2 pixels and, inside it, the focus rectangle 1 pixel
        // further in: the caption keeps clear of both.
        const SIZE extent = extentIn(window, textOf(window));
        const TSize size = clientSizeOf(window);
        EXPECT_LE(extent.cx, size.Width - 2 * 3)
            << "the caption is " << extent.cx << " pixels wide in a button " << size.Width
            << " wide";
        EXPECT_LE(extent.cy, size.Height - 2 * 2)
            << "the caption is " << extent.cy << " pixels high in a button " << size.Height
            << " high";
    }

    // "- 1 -" in its tab, and the tab row leaves the page room for every control on it.
    const HWND tabs = WindowOf(form->PageControl1);
    RECT tab {};
    ASSERT_TRUE(SendMessageW(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab)));
    const SIZE tabText = extentIn(tabs, L"- 1 -");
    EXPECT_LE(tabText.cx, tab.right - tab.left - 2 * 3);
    EXPECT_LE(tabText.cy, tab.bottom - tab.top - 2);
    const TSize page = clientSizeOf(WindowOf(form->TabSheet1));
    for (TWinControl *control : { static_cast<TWinControl *>(form->Buttons[3]),
             static_cast<TWinControl *>(form->Image1) }) {
        const TBounds b = BoundsInParent(WindowOf(control));
        EXPECT_LE(b.Top + b.Height, page.Height) << Utf8(WideOf(control->Name())) << " is cut";
        EXPECT_LE(b.Left + b.Width, page.Width) << Utf8(WideOf(control->Name())) << " is cut";
    }

    // The cover in its scaled box, never larger than its own 261 x 384.
    const TBounds box = BoundsInParent(WindowOf(form->Image1));
    const TBounds fit = ProportionalRect({ 261, 384 }, { box.Width, box.Height });
    EXPECT_EQ(ShownSize(*form->Image1), (TSize { fit.Width, fit.Height }));
    if (PrefixDpi == 96 && !c.pixels) {
        EXPECT_EQ(clientSizeOf(WindowOf(form.get())), (TSize { 477, 289 }));
        EXPECT_EQ(ShownSize(*form->Image1), (TSize { 147, 217 }));
    }
}

INSTANTIATE_TEST_SUITE_P(MainWindow, WindowAtTheResolution, testing::ValuesIn(faceCases),
    [](const testing::TestParamInfo<FaceCase> &c) { return std::string(c.param.name); });

namespace {

// What a user sees of the window: its client area, each control's place and font, the page,
// and the picture as drawn.
struct Look
{
    TSize client;
    std::vector<TBounds> places;
    std::vector<TFontSpec> fonts;
    std::vector<std::wstring> faces;
    TSize picture;
};

Look lookOf(const TForm1 &form)
{
    Look look;
    look.client = clientSizeOf(WindowOf(&form));
    for (TWinControl *control :
        std::initializer_list<TWinControl *> { form.PageControl1, form.TabSheet1, form.Buttons[0],
            form.Buttons[1], form.Buttons[2], form.Buttons[3], form.Image1 }) {
        look.places.push_back(BoundsInParent(WindowOf(control)));
        std::wstring face;
        look.fonts.push_back(fontOf(WindowOf(control), face));
        look.faces.push_back(face);
    }
    look.picture = ShownSize(*form.Image1);
    return look;
}

void expectSameLook(const Look &got, const Look &expected)
{
    EXPECT_EQ(got.client, expected.client);
    ASSERT_EQ(got.places.size(), expected.places.size());
    for (std::size_t i = 0; i < got.places.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got.places.at(i), expected.places.at(i));
        EXPECT_EQ(got.fonts.at(i).PixelHeight, expected.fonts.at(i).PixelHeight);
        EXPECT_EQ(got.fonts.at(i).Bold, expected.fonts.at(i).Bold);
        EXPECT_EQ(got.faces.at(i), expected.faces.at(i));
    }
    EXPECT_EQ(got.picture, expected.picture);
}

class ResolutionChange : public PrefixTest
{
};

} // namespace

// The system tells the window that it is now on a monitor of another resolution, and where to
// go: it looks as a window started at that resolution does, and back again.
TEST_F(ResolutionChange, LaysTheWindowOutAsIfItHadStartedThere)
{
    TForm1 form;
    show(form);
    const Look atStart = lookOf(form);
    const int other = PrefixDpi == 144 ? 96 : 144;
    for (const int dpi : { other, PrefixDpi }) {
        SCOPED_TRACE(dpi);
        RECT suggested { 300, 200, 900, 700 };
        SendMessageW(WindowOf(&form), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
            reinterpret_cast<LPARAM>(&suggested));
        UpdateWindow(WindowOf(&form));
        PumpMessages(100);
        RECT outer {};
        GetWindowRect(WindowOf(&form), &outer);
        EXPECT_EQ(outer.left, 300) << "the suggested place";
        EXPECT_EQ(outer.top, 200);

        if (dpi == PrefixDpi) {
            expectSameLook(lookOf(form), atStart);
        } else {
            // Built as the window is at the start on a screen of that resolution.
            TForm1 there(WindowFontAt(dpi));
            show(there);
            expectSameLook(lookOf(form), lookOf(there));
        }
    }
}

namespace {

// The control's window rectangle in the form's client area.
RECT rectInClient(HWND form, HWND control)
{
    RECT r {};
    GetWindowRect(control, &r);
    MapWindowPoints(HWND_DESKTOP, form, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

} // namespace

// Told that it is now on a monitor of 288 dpi, where the window would be 1431 pixels wide on a
// screen 1280 wide: it is laid out at the largest resolution at which it fits, at the place the
// system suggests or as near to it as keeps it whole, every control whole inside it.
TEST_F(ResolutionChange, ToAResolutionTooLargeForTheScreenFitsTheWholeWindow)
{
    TForm1 form;
    show(form);
    RECT suggested { 100, 50, 1600, 1000 };
    SendMessageW(
        WindowOf(&form), WM_DPICHANGED, MAKEWPARAM(288, 288), reinterpret_cast<LPARAM>(&suggested));
    UpdateWindow(WindowOf(&form));
    PumpMessages(100);

    RECT outer {};
    GetWindowRect(WindowOf(&form), &outer);
    MONITORINFO monitor {};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(
        GetMonitorInfoW(MonitorFromWindow(WindowOf(&form), MONITOR_DEFAULTTONEAREST), &monitor));
    const RECT &work = monitor.rcWork;
    EXPECT_GE(outer.left, work.left);
    EXPECT_GE(outer.top, work.top);
    EXPECT_LE(outer.right, work.right) << "the window is " << outer.right - outer.left << " wide";
    EXPECT_LE(outer.bottom, work.bottom) << "the window is " << outer.bottom - outer.top << " high";
    EXPECT_EQ(outer.left, std::min(100L, work.right - (outer.right - outer.left)));
    EXPECT_EQ(outer.top, std::min(50L, work.bottom - (outer.bottom - outer.top)));

    // Larger than at the prefix's resolution, smaller than at 288 dpi.
    const TSize client = clientSizeOf(WindowOf(&form));
    EXPECT_GT(client.Width,
        TLayoutScale(TForm::TextHeight(WindowFontAt(PrefixDpi)))(Layout::ClientSize).Width);
    EXPECT_LT(
        client.Width, TLayoutScale(TForm::TextHeight(WindowFontAt(288)))(Layout::ClientSize).Width);
    for (TWinControl *control : { static_cast<TWinControl *>(form.Buttons.back()),
             static_cast<TWinControl *>(form.Image1) }) {
        SCOPED_TRACE(Utf8(WideOf(control->Name())));
        const RECT r = rectInClient(WindowOf(&form), WindowOf(control));
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.right, client.Width);
        EXPECT_LE(r.bottom, client.Height);
    }
    // The picture in its box as the rule fits it, fonts as at that resolution.
    const TBounds box = BoundsInParent(WindowOf(form.Image1));
    const TBounds fit = ProportionalRect({ 261, 384 }, { box.Width, box.Height });
    EXPECT_EQ(ShownSize(*form.Image1), (TSize { fit.Width, fit.Height }));
}

// Made on a monitor of another resolution than the system's, the window lays itself out for that
// monitor, frame included: the frame the system gives a window there, not the one it gives at
// the system's resolution.
TEST_F(ResolutionChange, AWindowMadeOnAMonitorOfAnotherResolutionHasThatMonitorsFrame)
{
    const int monitor = PrefixDpi == 144 ? 96 : 144;
    using AdjustForDpi = BOOL(WINAPI *)(RECT *, DWORD, BOOL, DWORD, UINT);
    const auto adjustForDpi = reinterpret_cast<AdjustForDpi>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    ASSERT_NE(adjustForDpi, nullptr);
    // The layout at the monitor's resolution, made where the window's resolution is the system's.
    AnswerWindowResolution(0);
    TForm1 there(WindowFontAt(monitor));
    show(there);

    AnswerWindowResolution(monitor);
    TForm1 form;
    show(form);
    AnswerWindowResolution(0);

    const TSize client = clientSizeOf(WindowOf(&there));
    RECT expected { 0, 0, client.Width, client.Height };
    const HWND window = WindowOf(&form);
    ASSERT_TRUE(
        adjustForDpi(&expected, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
            static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)), static_cast<UINT>(monitor)));
    RECT outer {};
    GetWindowRect(window, &outer);
    EXPECT_EQ((TSize { outer.right - outer.left, outer.bottom - outer.top }),
        (TSize { expected.right - expected.left, expected.bottom - expected.top }))
        << "the frame is not the one of a window at " << monitor << " dpi";
    EXPECT_EQ(lookOf(form).places, lookOf(there).places);
}
