// SPDX-License-Identifier: MIT
#include "TestSupport.h"
#include "documents/ExtractAndOpen.h"
#include "platform/TButton.h"
#include "platform/TImage.h"
#include "platform/TPageControl.h"
#include "platform/TTabSheet.h"
#include "platform/win32/NativeAccess.h"
#include "tests/shared/KeyboardRules.h"
#include "tests/shared/Printing.h"
#include "ui/Layout.h"
#include "ui/LayoutScale.h"
#include "ui/TForm1.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <oleacc.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A window that uses the system font answers WM_GETFONT with null. The structure then stays
// zeroed, and the comparisons of face and height fail.
LOGFONTW fontOf(HWND window)
{
    LOGFONTW font {};
    const auto handle = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    GetObjectW(handle, sizeof font, &font);
    return font;
}

// Holds at most 255 characters, and stays empty if the text cannot be read.
std::wstring textOf(HWND window)
{
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

// The height from which the window scales its layout, measured with the window font at this
// screen's resolution.
int measuredTextHeight()
{
    return TForm::TextHeight(WindowFontAt(TForm::PixelsPerInch()));
}

// COLORREF keeps red in its lowest byte, while the screenshots' pixels have it in the highest of
// three. Pure red, 0x0000FF as a COLORREF, becomes 0xFF0000.
std::uint32_t pageColour()
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    return (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
}

// The main window, shown and active, as the user finds it at start.
class MainWindowTest : public PrefixTest
{
protected:
    void SetUp() override
    {
        PrefixTest::SetUp();
        form = std::make_unique<TForm1>();
        form->MakeWindow();
        ShowWindow(WindowOf(form.get()), SW_SHOWNORMAL);
        SetForegroundWindow(WindowOf(form.get()));
        // Activation and focus arrive through messages, so both are waited for. Keystrokes typed
        // earlier would go to some other window.
        ASSERT_TRUE(PumpUntil([this] {
            return GetActiveWindow() == WindowOf(form.get()) && GetFocus();
        })) << "the window did not become active";
        PumpMessages(100);
    }

    void TearDown() override
    {
        // The window goes first and its last messages are handled before the base fixture clears
        // up.
        form.reset();
        PumpMessages();
        PrefixTest::TearDown();
    }

    // Finds a control by the name it carries, as the tables of cases give it. An unknown name
    // gives null, so a test has to check the result before comparing the focus with it: with no
    // focus at all, null would equal null.
    HWND control(const char *name) const
    {
        const std::string wanted = name;
        for (TWinControl *c : std::initializer_list<TWinControl *> { form->PageControl1,
                 form->TabSheet1, form->Buttons[0], form->Buttons[1], form->Buttons[2],
                 form->Buttons[3], form->Image1 }) {
            if (Utf8(WideOf(c->Name())) == wanted)
                return WindowOf(c);
        }
        return nullptr;
    }

    std::unique_ptr<TForm1> form;
};

} // namespace

TEST(MainWindowLayout, ControlsStandWhereTheLayoutPutsThemAtTheMeasuredTextHeight)
{
    const int t = measuredTextHeight();
    RecordProperty("TextHeight", t);
    const TLayoutScale scale(t);
    // The window is made but never shown; its layout must be complete by then.
    TForm1 form;
    form.MakeWindow();

    const struct
    {
        TWinControl *control;
        TBounds designed;
    } cases[] = {
        { form.PageControl1, Layout::PageControl },
        { form.Buttons[0], Layout::Buttons.at(0) },
        { form.Buttons[1], Layout::Buttons.at(1) },
        { form.Buttons[2], Layout::Buttons.at(2) },
        { form.Buttons[3], Layout::Buttons.at(3) },
        { form.Image1, Layout::Image },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Utf8(WideOf(c.control->Name())));
        EXPECT_EQ(BoundsInParent(WindowOf(c.control)), scale(c.designed));
        // As designed when the text is 13 pixels high, as with "MS Sans Serif" at 96 dpi.
        if (t == 13) {
            // Compares with the design itself, without TLayoutScale, so that a mistake in the
            // scaling cannot hide by being on both sides.
            EXPECT_EQ(BoundsInParent(WindowOf(c.control)), c.designed);
        }
    }
    RECT client {};
    GetClientRect(WindowOf(&form), &client);
    EXPECT_EQ(client.right, scale(477));
    EXPECT_EQ(client.bottom, scale(289));
    RECT outer {};
    GetWindowRect(WindowOf(&form), &outer);
    EXPECT_EQ(outer.left, 227) << "the position is not scaled";
    EXPECT_EQ(outer.top, 285);

    // The page fills the tab control's page area, lowered by 2 pixels, and lies above it.
    RECT area {};
    GetClientRect(WindowOf(form.PageControl1), &area);
    // With FALSE the message turns the control's own rectangle into the area left for the page,
    // below the tabs and inside the border.
    SendMessageW(
        WindowOf(form.PageControl1), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    // A RECT is two points, its corners; both are carried over into the form's coordinates,
    // because the page is a child of the form and not of the tab control.
    MapWindowPoints(
        WindowOf(form.PageControl1), WindowOf(&form), reinterpret_cast<POINT *>(&area), 2);
    // The top goes down by 2 and the height shrinks by 2, so the bottom edge stays where the tab
    // control has it.
    EXPECT_EQ(BoundsInParent(WindowOf(form.TabSheet1)),
        (TBounds { area.left, area.top + 2, area.right - area.left, area.bottom - area.top - 2 }));
    // GW_HWNDPREV gives the next window above in the stacking order. Were the page below its
    // sibling, the tab control would cover it.
    EXPECT_EQ(GetWindow(WindowOf(form.PageControl1), GW_HWNDPREV), WindowOf(form.TabSheet1));

    for (TButton *button : { form.Buttons[0], form.Buttons[1], form.Buttons[2], form.Buttons[3] })
        EXPECT_EQ(GetParent(WindowOf(button)), WindowOf(form.TabSheet1));
    EXPECT_EQ(GetParent(WindowOf(form.Image1)), WindowOf(form.TabSheet1));
}

TEST(MainWindowLayout, WindowIsAFixedSizeTForm1WithMinimiseAndCloseOnly)
{
    TForm1 form;
    form.MakeWindow();
    const HWND window = WindowOf(&form);
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    EXPECT_STREQ(className, L"TForm1");
    EXPECT_EQ(textOf(window), L"Qorvane");

    const LONG style = GetWindowLongW(window, GWL_STYLE);
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX),
        WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    // Without them the system greys Maximise and Size in the window menu.
    EXPECT_EQ(style & (WS_MAXIMIZEBOX | WS_THICKFRAME), 0) << "no maximise box, no sizing frame";

    // The class brush paints the form's background, so it has to be the button face colour that
    // the page also shows.
    EXPECT_EQ(GetClassLongPtrW(window, GCLP_HBRBACKGROUND),
        reinterpret_cast<LONG_PTR>(GetSysColorBrush(COLOR_BTNFACE)));
    // Both sizes of icon are set on the class: the large one for switching between windows, the
    // small one for the title bar.
    EXPECT_NE(GetClassLongPtrW(window, GCLP_HICON), 0);
    EXPECT_NE(GetClassLongPtrW(window, GCLP_HICONSM), 0);
}

TEST(MainWindowLayout, PageHasOneTabAndTheButtonsTheRowsCaptions)
{
    TForm1 form;
    form.MakeWindow();
    const HWND tabs = WindowOf(form.PageControl1);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0);
    wchar_t tabText[32] = {};
    TCITEMW item {};
    item.mask = TCIF_TEXT;
    item.pszText = tabText;
    // The control writes the text into the buffer given here and needs its size to stay within it.
    item.cchTextMax = 32;
    SendMessageW(tabs, TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(tabText, L"- 1 -");
    EXPECT_FALSE(GetWindowLongW(tabs, GWL_STYLE) & (TCS_BUTTONS | TCS_MULTILINE | TCS_BOTTOM));

    // The window font's size at the screen's resolution, as every font of the window.
    const int pixels = WindowFontAt(TForm::PixelsPerInch()).PixelHeight;
    const LOGFONTW tabFont = fontOf(tabs);
    EXPECT_STREQ(tabFont.lfFaceName, L"MS Sans Serif");
    // A negative lfHeight asks for the height of the characters themselves; a positive one would
    // include the internal leading and give smaller letters.
    EXPECT_EQ(tabFont.lfHeight, -pixels);
    EXPECT_EQ(tabFont.lfWeight, FW_BOLD);

    const TButton *buttons[]
        = { form.Buttons[0], form.Buttons[1], form.Buttons[2], form.Buttons[3] };
    // Rows count from 1 and the array from 0, hence row - 1 below.
    for (int row = 1; row <= 4; ++row) {
        const HWND button = WindowOf(buttons[row - 1]);
        SCOPED_TRACE(row);
        EXPECT_EQ(textOf(button), WideOf(DocumentCatalogue.Row(row).ButtonCaption));
        // In a button's text an ampersand underlines the next letter and makes it an Alt shortcut.
        EXPECT_EQ(textOf(button).find(L'&'), std::wstring::npos) << "no accelerator";
        // The page's font, regular; no button is the default one at start.
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0)),
            FontOf(form.TabSheet1));
        const LOGFONTW font = fontOf(button);
        EXPECT_STREQ(font.lfFaceName, L"MS Sans Serif");
        EXPECT_EQ(font.lfHeight, -pixels);
        EXPECT_EQ(font.lfWeight, FW_NORMAL);
        EXPECT_EQ(GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
    }
    // Neither the picture nor the page may stop the Tab key; the focus goes among the tab control
    // and the four buttons.
    EXPECT_FALSE(GetWindowLongW(WindowOf(form.Image1), GWL_STYLE) & WS_TABSTOP);
    EXPECT_FALSE(GetWindowLongW(WindowOf(form.TabSheet1), GWL_STYLE) & WS_TABSTOP);
}

TEST(MainWindowLayout, BuildingTheWindowMakesTheExtractionFolderUnlessItCannot)
{
    RemoveTree(L"c:\\Qorvane");
    {
        // The constructor alone makes the folder; no window has been created here.
        const TForm1 form;
        EXPECT_TRUE(IsFolder(L"c:\\Qorvane"));
    }
    RemoveTree(L"c:\\Qorvane");
    ASSERT_TRUE(WriteWholeFile(L"c:\\Qorvane", "in the way"));
    // With a file in the way the folder cannot be made. That must not keep the window from
    // opening; the failure comes up when a button tries to write its document.
    EXPECT_NO_THROW(TForm1 form);
    RemoveTree(L"c:\\Qorvane");
}

// Where the window font resolves to a face of another text height, the layout follows it.
TEST(MainWindowLayout, ScalesWithTheTextHeight)
{
    for (const int pixels : { 8, 15, 20 }) {
        const TFontSpec windowFont { u"MS Sans Serif", pixels, false };
        const int t = TForm::TextHeight(windowFont);
        SCOPED_TRACE(t);
        // At a height of 13 the scaled layout equals the designed one, and a layout that never
        // scaled would pass as well.
        ASSERT_NE(t, 13) << "pick a font of another text height";
        const TLayoutScale scale(t);

        TForm1 form(windowFont);
        form.MakeWindow();
        RECT client {};
        GetClientRect(WindowOf(&form), &client);
        EXPECT_EQ(client.right, scale(477));
        EXPECT_EQ(client.bottom, scale(289));
        RECT outer {};
        GetWindowRect(WindowOf(&form), &outer);
        EXPECT_EQ(outer.left, 227) << "the position is not scaled";
        EXPECT_EQ(BoundsInParent(WindowOf(form.PageControl1)), scale(Layout::PageControl));
        EXPECT_EQ(BoundsInParent(WindowOf(form.Image1)), scale(Layout::Image));
        EXPECT_EQ(BoundsInParent(WindowOf(form.Buttons[1])), scale(Layout::Buttons.at(1)));
        EXPECT_EQ(BoundsInParent(WindowOf(form.Buttons[3])), scale(Layout::Buttons.at(3)));
        // The fonts are the window font's size, which the text height already measures.
        EXPECT_EQ(fontOf(WindowOf(form.PageControl1)).lfHeight, -pixels);
        EXPECT_EQ(fontOf(WindowOf(form.Buttons[0])).lfHeight, -pixels);
    }
}

TEST_F(MainWindowTest, CoverIsDrawnInProportionAtTheBoxTopLeft)
{
    const TImage &image = *form->Image1;
    const TBounds box = BoundsInParent(WindowOf(&image));
    ASSERT_FALSE(ShownPixels(image).empty()) << "the cover was not painted";
    const TSize drawn = ShownSize(image);
    // The smaller of the two ratios decides. In a box of 153 by 217 the height does: 261 * 217 /
    // 384 is 147.49, so the picture is 147 wide and leaves six columns free at the right.
    EXPECT_EQ(drawn,
        (TSize { ProportionalRect({ 261, 384 }, { box.Width, box.Height }).Width,
            ProportionalRect({ 261, 384 }, { box.Width, box.Height }).Height }));
    if (measuredTextHeight() == 13) {
        EXPECT_EQ(box, (TBounds { 288, 16, 153, 217 }));
        EXPECT_EQ(drawn, (TSize { 147, 217 }));
    }
    // Painting needs the full picture just once, to make the smaller one; after that only the
    // shrunken pixels may stay in memory.
    EXPECT_FALSE(form->Image1->Picture().Decoded()) << "the full-size pixels were kept";

    const Screenshot page = Capture(WindowOf(form->TabSheet1));
    const std::uint32_t face = pageColour();
    // Beside the picture, the last columns of the box, and around the box: the page's colour.
    for (int y = box.Top - 1; y <= box.Top + box.Height; ++y) {
        // In the designed layout these are columns 435 to 441: six inside the box, where the
        // picture has ended, and one just outside it.
        for (int x = box.Left + drawn.Width; x <= box.Left + box.Width; ++x)
            ASSERT_EQ(page.at(x, y), face) << "beside the picture at " << x << "," << y;
    }
    for (int x = box.Left - 1; x <= box.Left + box.Width; ++x) {
        ASSERT_EQ(page.at(x, box.Top - 1), face) << "above the box at " << x;
        ASSERT_EQ(page.at(x, box.Top + box.Height), face) << "below the box at " << x;
    }

    // Inside, the cover's own pixels, rows and columns dropped rather than blended.
    TJPEGImage cover;
    const std::string bytes = EmbeddedBytes(u"COVER", u"RT_RCDATA");
    cover.LoadFromMemory(bytes.data(), std::int64_t(bytes.size()));
    const TDibPixels &full = BitmapOf(cover);
    ASSERT_FALSE(full.Null());
    int samples = 0;
    int mismatches = 0;
    // Every fifth pixel in both directions is enough to find a shifted or blended picture. The
    // outermost pixels are left out.
    for (int y = 1; y < drawn.Height - 1; y += 5) {
        for (int x = 1; x < drawn.Width - 1; x += 5) {
            // The source pixel whose centre the stretch samples.
            const int sx = (2 * x + 1) * full.Width / (2 * drawn.Width);
            const int sy = (2 * y + 1) * full.Height / (2 * drawn.Height);
            // The rows run from the top down and each pixel is blue, green, red, the reverse of
            // the order in which the screenshot's value is taken apart below.
            const std::uint8_t *bgr = full.Pixels.data() + sy * full.BytesPerLine() + sx * 3;
            const std::uint32_t got = page.at(box.Left + x, box.Top + y);
            ++samples;
            // A sample counts as wrong when any one channel is off by more than 24 levels, which
            // leaves room for screens of fewer colours.
            if (std::abs(int(got >> 16 & 0xFF) - bgr[2]) > 24
                || std::abs(int(got >> 8 & 0xFF) - bgr[1]) > 24
                || std::abs(int(got & 0xFF) - bgr[0]) > 24)
                ++mismatches;
        }
    }
    // Fewer than one sample in twenty may differ.
    EXPECT_LT(mismatches * 20, samples) << mismatches << " of " << samples << " samples differ";
}

namespace {

// The key a stroke of the shared table gives on this platform. The grey arrows and the keypad's
// Enter are extended keys; the keypad's arrows with Num Lock off are not.
Key keyOf(const KeyStroke &stroke)
{
    using enum AbstractKey;
    Key key { 0 };
    switch (stroke.key) {
    case Tab:
        key = { VK_TAB };
        break;
    case Return:
        key = { VK_RETURN };
        break;
    case Space:
        key = { VK_SPACE };
        break;
    case Escape:
        key = { VK_ESCAPE };
        break;
    case Up:
        // The last value marks the key as extended, the flag by which Windows tells the grey
        // arrows from those of the keypad.
        key = { VK_UP, false, false, false, true };
        break;
    case Down:
        key = { VK_DOWN, false, false, false, true };
        break;
    case Left:
        key = { VK_LEFT, false, false, false, true };
        break;
    case Right:
        key = { VK_RIGHT, false, false, false, true };
        break;
    case KeypadUp:
        // The same virtual key as the grey arrow but without the extended flag, so both must move
        // the focus alike if the rules say so.
        key = { VK_UP };
        break;
    case KeypadDown:
        key = { VK_DOWN };
        break;
    case KeypadLeft:
        key = { VK_LEFT };
        break;
    case KeypadRight:
        key = { VK_RIGHT };
        break;
    case KeypadEnter:
        // Here it is the keypad's key that is extended, and the main Enter key that is not.
        key = { VK_RETURN, false, false, false, true };
        break;
    case LetterP:
        key = { 'P' };
        break;
    }
    // Set after the switch, so each case above chooses just the key and its extended flag.
    key.shift = stroke.shift;
    key.control = stroke.control;
    key.alt = stroke.alt;
    return key;
}

class Keyboard : public MainWindowTest, public testing::WithParamInterface<KeyboardRule>
{
};

} // namespace

// Every rule starts from a new window with the focus where it is at start, so a rule's keys are
// the whole way to its result.
TEST_P(Keyboard, MovesTheFocusAndClicksAsDesigned)
{
    const KeyboardRule &c = GetParam();
    for (const KeyStroke &stroke : c.keys)
        Type(keyOf(stroke));

    const HWND expected = control(c.focus);
    ASSERT_NE(expected, nullptr);
    const HWND focus = GetFocus();
    // Looked up for the failure message; it is null when the focus lies on no control of the
    // window.
    const TWinControl *focused = ControlOf(focus);
    EXPECT_EQ(focus, expected) << "the focus is on "
                               << (focused ? Utf8(WideOf(focused->Name())) : "another window");
    // There is a single tab, and no key may leave the control without a selected one.
    EXPECT_EQ(SendMessageW(WindowOf(form->PageControl1), TCM_GETCURSEL, 0, 0), 0);

    // The focused button, and only it, is drawn as the default push button.
    for (TButton *button :
        { form->Buttons[0], form->Buttons[1], form->Buttons[2], form->Buttons[3] }) {
        const bool isDefault
            = (GetWindowLongW(WindowOf(button), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        // With the focus on PageControl1 the expected window is no button at all, so none of the
        // four may have the default look.
        EXPECT_EQ(isDefault, WindowOf(button) == expected) << Utf8(WideOf(button->Name()));
    }

    // Row 0 stands for keys that press no button.
    if (c.pressedRow == 0) {
        EXPECT_TRUE(Entries(L"c:\\Qorvane").empty()) << "a document was written";
        // That nothing was opened can be seen only by waiting a while for a line that does not
        // come.
        EXPECT_TRUE(WaitForHandlerLines(1, 500).empty());
    } else {
        const TDocumentEntry &entry = DocumentCatalogue.Row(c.pressedRow);
        const std::vector<std::string> lines = WaitForHandlerLines(1);
        // Exactly one: a key that pressed the button both when going down and when coming up would
        // leave two.
        ASSERT_EQ(lines.size(), 1u);
        // The line holds the path and the size of the opened file, so a document cut short while
        // it was written would show here.
        EXPECT_EQ(lines.front(),
            HandlerLine(TargetPath(entry), std::int64_t(EmbeddedBytes(entry.ResourceName).size())));
    }
}

INSTANTIATE_TEST_SUITE_P(MainWindow, Keyboard, testing::ValuesIn(KeyboardRules()),
    [](const testing::TestParamInfo<KeyboardRule> &rule) { return std::string(rule.param.name); });

// What a dialog's code asks of the window (WM_NEXTDLGCTL): the previous or the next control in
// the tab order, or a given one. Tab and Shift+Tab do not pass through it.
TEST_F(MainWindowTest, NextControlMessageMovesTheFocusBackForwardOrToTheControlNamed)
{
    const struct
    {
        const char *from;
        const char *request; // "previous", "next", or the control to focus
        const char *to;
    } cases[] = {
        { "PageControl1", "previous", "Button4" },
        { "PageControl1", "next", "Button1" },
        { "Button2", "previous", "Button1" },
        { "Button2", "next", "Button3" },
        { "Button1", "previous", "PageControl1" },
        { "Button4", "next", "PageControl1" },
        { "Button1", "Button3", "Button3" },
        { "Button4", "PageControl1", "PageControl1" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.request);
        // Sets the focus directly, so that each row starts from its own control whatever the row
        // before it left.
        SetFocus(control(c.from));
        PumpMessages();
        ASSERT_EQ(GetFocus(), control(c.from));
        const std::string request = c.request;
        // The message has two forms. With FALSE last, wParam is a direction, nonzero for the
        // previous control; with TRUE last, wParam is the handle of the control to focus.
        if (request == "previous" || request == "next")
            SendMessageW(WindowOf(form.get()), WM_NEXTDLGCTL, request == "previous", FALSE);
        else
            SendMessageW(WindowOf(form.get()), WM_NEXTDLGCTL,
                reinterpret_cast<WPARAM>(control(c.request)), TRUE);
        PumpMessages();
        const TWinControl *focused = ControlOf(GetFocus());
        EXPECT_EQ(GetFocus(), control(c.to))
            << "the focus is on " << (focused ? Utf8(WideOf(focused->Name())) : "another window");
    }
}

TEST_F(MainWindowTest, EachButtonOpensItsRowWhenClicked)
{
    const TButton *buttons[]
        = { form->Buttons[0], form->Buttons[1], form->Buttons[2], form->Buttons[3] };
    for (int row = 1; row <= 4; ++row) {
        SCOPED_TRACE(row);
        SendMessageW(WindowOf(buttons[row - 1]), BM_CLICK, 0, 0);
        PumpMessages();
        const TDocumentEntry &entry = DocumentCatalogue.Row(row);
        // The lines add up over the loop: after the third click there must be three, and the
        // newest is the last.
        const std::vector<std::string> lines = WaitForHandlerLines(std::size_t(row));
        ASSERT_EQ(lines.size(), std::size_t(row));
        EXPECT_EQ(lines.back(),
            HandlerLine(TargetPath(entry), std::int64_t(EmbeddedBytes(entry.ResourceName).size())));
    }
}

TEST_F(MainWindowTest, FocusComesBackWhereItWasWhenTheWindowIsActivatedAgain)
{
    // The focus starts on PageControl1, so three Tabs pass Button1 and Button2 and end on Button3.
    // It is neither the first nor the last control, so a reset to either end would show.
    for (int i = 0; i < 3; ++i)
        Type({ VK_TAB });
    ASSERT_EQ(GetFocus(), WindowOf(form->Buttons[2]));

    // A bare window of the system's STATIC class, enough to take the activation away from the
    // form.
    const HWND other
        = CreateWindowExW(0, L"STATIC", L"Another window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600,
            100, 200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    SetForegroundWindow(other);
    EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == other; }));
    // The focus must really have left, or its return below would prove nothing.
    EXPECT_NE(GetFocus(), WindowOf(form->Buttons[2]));

    SetForegroundWindow(WindowOf(form.get()));
    EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == WindowOf(form.get()); }));
    EXPECT_EQ(GetFocus(), WindowOf(form->Buttons[2]));
    DestroyWindow(other);
}

TEST_F(MainWindowTest, ClickingThePictureOrTheTabRunsNothing)
{
    for (const HWND window : { WindowOf(form->Image1), WindowOf(form->PageControl1) }) {
        // The point is 20 by 8 in each window's own coordinates. Sent straight to the window, the
        // click does not depend on what lies above it on the screen.
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 8));
        SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(20, 8));
        PumpMessages();
    }
    EXPECT_EQ(SendMessageW(WindowOf(form->PageControl1), TCM_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(Entries(L"c:\\Qorvane").empty());
    EXPECT_TRUE(WaitForHandlerLines(1, 500).empty());
}

namespace {

class MinimiseAndRestore : public MainWindowTest, public testing::WithParamInterface<const char *>
{
};

// A click of the mouse, through the system's input queue, at this point of the screen.
void clickAt(POINT point)
{
    SetCursorPos(point.x, point.y);
    // Press and release go in with one call, so no other input can come between them.
    INPUT inputs[2] {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, inputs, sizeof(INPUT));
    PumpMessages(60);
}

// The middle of the window's minimise box, found as the system tells the mouse where it is.
std::optional<POINT> minimiseBoxOf(HWND window)
{
    RECT outer {};
    GetWindowRect(window, &outer);
    RECT client {};
    GetClientRect(window, &client);
    // Both corners are turned into screen coordinates, in which the window's outer rectangle
    // already is.
    MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT *>(&client), 2);
    // Halfway between the window's top and the top of its client area, which is within the title
    // bar.
    const int y = (outer.top + client.top) / 2;
    int first = -1;
    int last = -1;
    // Walks from the right edge to the left and asks the window what lies at each point. The first
    // hit is the box's right end, later ones move its left end, and the first point past it ends
    // the search. Hits from 600 to 620 would give 610.
    for (int x = outer.right - 1; x >= outer.left; --x) {
        const LRESULT hit = SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y));
        if (hit == HTMINBUTTON) {
            last = last < 0 ? x : last;
            first = x;
        } else if (last >= 0) {
            break;
        }
    }
    // No point answered as a minimise box, so the window has none.
    if (last < 0)
        return std::nullopt;
    return POINT { (first + last) / 2, y };
}

} // namespace

// Minimised and restored: the focus is where it was when the window went, not where it was at an
// earlier deactivation (Button3 here) nor on the first control, however the window went: with
// its minimise box, its system menu, or by another program's word (as the task bar's).
TEST_P(MinimiseAndRestore, GivesTheFocusBackToTheControlThatHadIt)
{
    const HWND target = control(GetParam());
    ASSERT_NE(target, nullptr);
    const struct
    {
        const char *how;
        std::function<void()> minimise;
    } ways[] = {
        { "a click on the minimise box",
            [&] {
                const std::optional<POINT> box = minimiseBoxOf(WindowOf(form.get()));
                // ASSERT leaves just this lambda. The test itself then stops at its wait for the
                // window to be minimised.
                ASSERT_TRUE(box) << "no minimise box";
                clickAt(*box);
            } },
        { "the system menu's command",
            [&] { SendMessageW(WindowOf(form.get()), WM_SYSCOMMAND, SC_MINIMIZE, 0); } },
        { "the system menu from the keyboard",
            [&] {
                // In one go: the menu's own loop reads the second key.
                INPUT keys[6] {};
                // Alt and Space open the window's system menu, and N is the letter of Minimise in
                // the English menu, so this way needs a system in that language.
                const WORD codes[6] = { VK_MENU, VK_SPACE, VK_SPACE, VK_MENU, 'N', 'N' };
                for (int i = 0; i < 6; ++i) {
                    keys[i].type = INPUT_KEYBOARD;
                    keys[i].ki.wVk = codes[i];
                    // Entries 2, 3 and 5 are releases: Space, Alt and N come up again, and no key
                    // stays held for the next way.
                    keys[i].ki.dwFlags = i == 2 || i == 3 || i == 5 ? KEYEVENTF_KEYUP : 0;
                }
                SendInput(6, keys, sizeof(INPUT));
                PumpMessages(60);
            } },
        { "another program, minimising it",
            [&] { ShowWindow(WindowOf(form.get()), SW_MINIMIZE); } },
        { "another program, minimising it without activating the next window",
            [&] { ShowWindow(WindowOf(form.get()), SW_SHOWMINNOACTIVE); } },
        { "another program, minimising it behind the active window",
            [&] {
                const HWND active = CreateWindowExW(0, L"STATIC", L"Active window",
                    WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 100, 200, 100, nullptr, nullptr,
                    GetModuleHandleW(nullptr), nullptr);
                SetForegroundWindow(active);
                // The form has lost the activation before it is minimised, so the control to
                // return to must have been noted at the deactivation and not at the minimising.
                ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == active; }));
                ShowWindow(WindowOf(form.get()), SW_SHOWMINNOACTIVE);
                PumpMessages(100);
                // Destroyed here, so that the window does not stay active and stand in the way of
                // the restoring below.
                DestroyWindow(active);
            } },
    };
    // Where the three Tabs of every round have to begin in order to end on Button3.
    const HWND atStart = GetFocus();
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        Type({ VK_TAB });
        Type({ VK_TAB });
        Type({ VK_TAB });
        // This detour makes the window remember Button3 at a deactivation. The focus then moves on
        // to the target, so a memory that was not renewed at the minimising gives itself away by
        // returning to Button3.
        const HWND other
            = CreateWindowExW(0, L"STATIC", L"Another window", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                600, 100, 200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(other, nullptr);
        SetForegroundWindow(other);
        ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == other; }));
        SetForegroundWindow(WindowOf(form.get()));
        ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == WindowOf(form.get()); }));
        ASSERT_EQ(GetFocus(), WindowOf(form->Buttons[2]));
        DestroyWindow(other);

        // The focus moves by message and not by typing, so it reaches any target in one step and
        // presses nothing.
        SendMessageW(WindowOf(form.get()), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(target), TRUE);
        PumpMessages();
        ASSERT_EQ(GetFocus(), target);

        way.minimise();
        ASSERT_TRUE(PumpUntil([&] { return IsIconic(WindowOf(form.get())) != FALSE; }))
            << "the window was not minimised";
        PumpMessages(100);
        SendMessageW(WindowOf(form.get()), WM_SYSCOMMAND, SC_RESTORE, 0);
        SetForegroundWindow(WindowOf(form.get()));
        // Being restored and being active are separate states that arrive by separate messages;
        // the focus is settled only after both.
        ASSERT_TRUE(PumpUntil([&] {
            return !IsIconic(WindowOf(form.get())) && GetActiveWindow() == WindowOf(form.get());
        }));
        PumpMessages(100);
        const TWinControl *focused = ControlOf(GetFocus());
        EXPECT_EQ(GetFocus(), target)
            << "the focus is on " << (focused ? Utf8(WideOf(focused->Name())) : "another window");
        // The next way starts where the focus was at start.
        SendMessageW(WindowOf(form.get()), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(atStart), TRUE);
        PumpMessages();
    }
}

// Each parameter is both the control's name, as control() looks it up, and the ending of the
// test's name.
INSTANTIATE_TEST_SUITE_P(MainWindow, MinimiseAndRestore,
    testing::Values("PageControl1", "Button1", "Button2", "Button3", "Button4"),
    [](const testing::TestParamInfo<const char *> &c) { return std::string(c.param); });

// A screen reader may keep the picture's object after the window is gone: it then says so, and
// names nothing.
TEST(MainWindowAccessibility, ThePictureKeptAfterItsWindowIsGoneSaysItIsNoLongerThere)
{
    auto form = std::make_unique<TForm1>();
    form->MakeWindow();
    // A counted reference of the test's own, which keeps the object alive after the form has been
    // destroyed.
    IAccessible *picture = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(WindowOf(form->Image1), static_cast<DWORD>(OBJID_CLIENT),
                  __uuidof(IAccessible), reinterpret_cast<void **>(&picture)),
        S_OK);
    ASSERT_NE(picture, nullptr);
    // An IAccessible can answer for its parts as well; CHILDID_SELF asks about the picture itself.
    VARIANT self {};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT role {};
    EXPECT_EQ(picture->get_accRole(self, &role), S_OK);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_GRAPHIC);
    BSTR name = nullptr;
    EXPECT_EQ(picture->get_accName(self, &name), S_OK);
    EXPECT_EQ(name ? std::wstring(name) : std::wstring(), WideOf(Layout::ImageName));
    SysFreeString(name);

    form.reset();
    PumpMessages();
    // The old string has been freed, and the check below would otherwise see its stale pointer and
    // not what the failed call left.
    name = nullptr;
    EXPECT_EQ(picture->get_accName(self, &name), CO_E_OBJNOTCONNECTED);
    EXPECT_EQ(name, nullptr);
    BSTR description = nullptr;
    EXPECT_EQ(picture->get_accDescription(self, &description), CO_E_OBJNOTCONNECTED);
    // Every question gets the same answer, the role included, though that could be told without
    // the window.
    EXPECT_EQ(picture->get_accRole(self, &role), CO_E_OBJNOTCONNECTED);
    picture->Release();
}

namespace {

// What the system announces to top-level windows when the user changes its colours or
// settings, as a switch to high contrast does; each made through the system itself, and undone.
struct SystemChange
{
    const char *name;
    UINT message;
    // The value the message must carry; for WM_SETTINGCHANGE the system passes the action that
    // caused it.
    WPARAM wParam;
    // Called first with false to make the change and then with true to take it back; returns
    // whether the system accepted it.
    bool (*make)(bool undo);
};

// GoogleTest finds this by its name and prints the case's name with it; otherwise it would print
// the bytes of the structure.
void PrintTo(const SystemChange &change, std::ostream *out)
{
    *out << change.name;
}

bool changeHighlightColour(bool undo)
{
    // Static, so it is read once, at the first call, while the colour is still the user's. The
    // later call with undo puts that value back.
    static const COLORREF before = GetSysColor(COLOR_HIGHLIGHT);
    const INT element = COLOR_HIGHLIGHT;
    // Flipping all 24 colour bits gives a different colour whatever the user has chosen:
    // 0x00D77800 becomes 0x002887FF.
    const COLORREF colour = undo ? before : before ^ 0x00FFFFFF;
    return SetSysColors(1, &element, &colour) != FALSE;
}

bool announceDoubleClickTime(bool)
{
    // Sets the double-click time to the value it already has. The announcement is still sent, so
    // there is nothing to undo and both calls do the same.
    return SystemParametersInfoW(SPI_SETDOUBLECLICKTIME, GetDoubleClickTime(), nullptr,
               SPIF_UPDATEINIFILE | SPIF_SENDCHANGE)
        != FALSE;
}

const SystemChange systemChanges[] = {
    { "SystemColours", WM_SYSCOLORCHANGE, 0, changeHighlightColour },
    { "SystemSetting", WM_SETTINGCHANGE, SPI_SETDOUBLECLICKTIME, announceDoubleClickTime },
};

// The messages of a kind that reached a window, seen before its own procedure sees them.
class MessageRecorder
{
public:
    MessageRecorder(HWND window, UINT message)
        : m_window(window)
        , m_message(message)
    {
        // The window keeps the recorder's address as the subclass's data, so the recorder may
        // neither move nor be copied while it is attached. The call has to come from the window's
        // own thread.
        SetWindowSubclass(m_window, record, 0, reinterpret_cast<DWORD_PTR>(this));
    }
    // Procedure and number 0 must match those given at the start. Without this the window would go
    // on calling into a recorder that no longer exists.
    ~MessageRecorder() { RemoveWindowSubclass(m_window, record, 0); }

    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    const std::vector<WPARAM> &received() const { return m_received; }

private:
    static LRESULT CALLBACK record(
        HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
    {
        auto *recorder = reinterpret_cast<MessageRecorder *>(data);
        if (message == recorder->m_message)
            recorder->m_received.push_back(wParam);
        // Passes every message on, the recorded ones too, so the control behaves as it would
        // without the recorder.
        return DefSubclassProc(window, message, wParam, lParam);
    }

    HWND m_window;
    UINT m_message;
    std::vector<WPARAM> m_received;
};

class SystemChangeTest : public MainWindowTest, public testing::WithParamInterface<SystemChange>
{
};

} // namespace

TEST_P(SystemChangeTest, ReachesThePageControlAndTheButtons)
{
    const SystemChange &change = GetParam();
    // Held by pointer, so the recorders keep their addresses while the vector grows. They go at
    // the end of the test's body, before TearDown destroys the windows they are attached to.
    std::vector<std::unique_ptr<MessageRecorder>> recorders;
    for (const char *name : { "PageControl1", "Button1", "Button2", "Button3", "Button4" })
        recorders.push_back(std::make_unique<MessageRecorder>(control(name), change.message));
    ASSERT_TRUE(change.make(false)) << "the system refused the change";
    // The system tells top-level windows only; what a control receives, the form has passed on to
    // it.
    PumpMessages(100);
    // Undone before any further check can end the test, so the user's colours do not stay changed.
    const bool undone = change.make(true);
    PumpMessages(100);
    ASSERT_TRUE(undone);
    for (std::size_t i = 0; i < recorders.size(); ++i) {
        // The recorders stand in the order of the names above, so index 0 is the page control and
        // index i is Button i.
        SCOPED_TRACE(i == 0 ? std::string("PageControl1") : "Button" + std::to_string(i));
        // Once for the change and once for its undoing, as the system said it.
        EXPECT_EQ(recorders[i]->received(), std::vector<WPARAM>(2, change.wParam));
    }
}

INSTANTIATE_TEST_SUITE_P(MainWindow, SystemChangeTest, testing::ValuesIn(systemChanges),
    [](const testing::TestParamInfo<SystemChange> &c) { return std::string(c.param.name); });

// A parent deletes the children it still has, and a child deleted earlier must strike itself off
// its parent's list, or it would be deleted twice when the form goes.
TEST(Controls, GoWithTheirParentAndLeaveItWhenDeletedFirst)
{
    HWND first = nullptr;
    HWND second = nullptr;
    HWND page = nullptr;
    {
        TForm form(u"Owner");
        auto *pageControl = new TPageControl(&form);
        auto *sheet = new TTabSheet(pageControl, u"Page");
        auto *deletedFirst = new TButton(sheet, u"First");
        auto *kept = new TButton(sheet, u"Second");
        form.MakeWindow();
        // The handles are noted while the controls live, since afterwards there is no object left
        // to ask.
        first = WindowOf(deletedFirst);
        second = WindowOf(kept);
        page = WindowOf(sheet);
        ASSERT_TRUE(IsWindow(first));
        delete deletedFirst;
        EXPECT_FALSE(IsWindow(first)) << "the control's window outlived it";
        ASSERT_TRUE(IsWindow(second));
        // The sibling keeps its window and its link back to its object when the other one is
        // deleted.
        EXPECT_EQ(ControlOf(second), kept);
    }
    EXPECT_FALSE(IsWindow(second)) << "a control outlived its form";
    EXPECT_FALSE(IsWindow(page)) << "a page outlived its page control";
}

TEST(Controls, WindowsAreMadeAtOneStepAndNotBefore)
{
    TForm1 form;
    // The constructor builds the whole tree of controls but no window; until MakeWindow, handles
    // are null for the form and its children alike.
    EXPECT_EQ(form.Handle(), TWindowHandle {});
    EXPECT_EQ(WindowOf(&form), nullptr);
    EXPECT_EQ(WindowOf(form.Buttons[0]), nullptr);
    form.MakeWindow();
    // Handle() gives the same window as WindowOf, merely as the type that does not name HWND.
    EXPECT_EQ(form.Handle(), reinterpret_cast<TWindowHandle>(WindowOf(&form)));
    for (const TWinControl *control :
        std::initializer_list<const TWinControl *> { &form, form.PageControl1, form.TabSheet1,
            form.Buttons[0], form.Buttons[1], form.Buttons[2], form.Buttons[3], form.Image1 }) {
        EXPECT_TRUE(IsWindow(WindowOf(control))) << Utf8(WideOf(control->Name()));
        // The way back from a window to its object must hold for each control, because the focus
        // tests use it to name the control that has the focus.
        EXPECT_EQ(ControlOf(WindowOf(control)), control) << Utf8(WideOf(control->Name()));
    }
}
