// SPDX-License-Identifier: MIT
// The floor for the start-up benchmark under Wine: the program's window as plain Win32, with the
// same caption, class, tab page, fonts and four buttons with the same captions and places, an
// empty box where the picture goes, and nothing behind it: no resources read, no picture, no
// folder, no title.
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <initializer_list>

namespace {

// Builds one window by hand and runs its message loop until it is closed. The entry point
// registers three window classes that share windowProc, creates the form, and then fills it
// through child, which also gives each control its font. The tab control comes before the page
// because the page's place is computed from the tab control's answer. Closing the form posts the
// quit message that ends the loop.
HFONT font(bool bold)
{
    // A negative height asks for characters 11 pixels high; a positive one would be the cell
    // height, which includes internal leading.
    return CreateFontW(-11, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
        DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
        DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif");
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        // The window isn't destroyed here: the quit message ends the loop in wWinMain, and the
        // window goes with the process.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The rectangle is not used as four edges: r.right and r.bottom carry the width and height, so {
// 8, 16, 257, 25 } is 257 wide and 25 high.
HWND child(const wchar_t *className, const wchar_t *text, DWORD style, DWORD exStyle, RECT r,
    HWND parent, HFONT withFont)
{
    const HWND window = CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | style,
        r.left, r.top, r.right, r.bottom, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(withFont), FALSE);
    return window;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    INITCOMMONCONTROLSEX controls { sizeof controls, ICC_TAB_CLASSES };
    InitCommonControlsEx(&controls);
    for (const wchar_t *className : { L"TForm1", L"TTabSheet", L"TImage" }) {
        WNDCLASSEXW windowClass {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = windowProc;
        windowClass.hInstance = instance;
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        windowClass.lpszClassName = className;
        RegisterClassExW(&windowClass);
    }
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    RECT outer { 0, 0, 477, 289 };
    // Grows the client area to the outer size. Left and top become negative, so the width and
    // height below must be taken as differences.
    AdjustWindowRectEx(&outer, style, FALSE, WS_EX_CONTROLPARENT);
    const HWND form = CreateWindowExW(WS_EX_CONTROLPARENT, L"TForm1", L"Qorvane", style, 227, 285,
        outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, instance, nullptr);

    const HWND tabs = child(
        WC_TABCONTROLW, L"", WS_TABSTOP | WS_CLIPSIBLINGS, 0, { 8, 8, 457, 273 }, form, font(true));
    wchar_t tabText[] = L"- 1 -";
    TCITEMW item {};
    item.mask = TCIF_TEXT;
    item.pszText = tabText;
    SendMessageW(tabs, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    RECT area { 0, 0, 457, 273 };
    // With FALSE, the message turns the tab control's window rectangle into its display area,
    // below the tabs.
    SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    const HFONT pageFont = font(false);
    // The page is a child of the form, not of the tab control, so the control's offset of 8 is
    // added back.
    const HWND page
        = child(L"TTabSheet", L"", WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT,
            { 8 + area.left, 8 + area.top + 2, area.right - area.left, area.bottom - area.top - 2 },
            form, pageFont);
    // The page overlaps its sibling, the tab control, and must lie above it to be seen.
    SetWindowPos(page, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    const wchar_t *captions[] = {
        L"Постановление правления НБ РК № 79",
        L"Постановление правления НБ РК № 251",
        L"Постановление правления НБ РК № 152",
        L"Приказ министра финансов РК № 281",
    };
    const int tops[] = { 16, 64, 104, 152 };
    // WS_GROUP on the first button opens a group that the picture box's own WS_GROUP ends, so
    // arrow keys stay among the four buttons.
    for (int i = 0; i < 4; ++i)
        child(L"BUTTON", captions[i], WS_TABSTOP | BS_PUSHBUTTON | (i == 0 ? WS_GROUP : 0), 0,
            { 8, tops[i], 257, 25 }, page, pageFont);
    child(L"TImage", L"", WS_GROUP, 0, { 288, 16, 153, 217 }, page, pageFont);

    ShowWindow(form, SW_SHOWNORMAL);
    SetFocus(tabs);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // A message handled here, such as Tab moving the focus, must not be dispatched again.
        if (!IsDialogMessageW(form, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return 0;
}
