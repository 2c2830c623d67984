// SPDX-License-Identifier: MIT
#include "ControlNative.h"
#include "NativeAccess.h"
#include "NativeText.h"
#include "ResourceIcon.h"
#include "ScopedGdi.h"
#include "core/ResourceName.h"
#include "platform/LibrarySymbols.h"

#include <string>
#include <vector>

namespace {

// What Windows 10 adds for a window whose monitors differ in resolution; on Windows 7 there is
// none, and the window stays at the system's resolution.
using GetDpiForWindowFunction = UINT(WINAPI *)(HWND);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI *)(RECT *, DWORD, BOOL, DWORD, UINT);

struct User32Functions
{
    GetDpiForWindowFunction dpiForWindow = nullptr;
    AdjustWindowRectExForDpiFunction adjustForDpi = nullptr;
};

const User32Functions &user32()
{
    static const User32Functions functions = [] {
        User32Functions found;
        LibrarySymbols symbols("user32.dll", LibrarySymbols::TLoading::IfLoaded);
        symbols.ResolveIfThere(found.dpiForWindow, "GetDpiForWindow");
        symbols.ResolveIfThere(found.adjustForDpi, "AdjustWindowRectExForDpi");
        return found;
    }();
    return functions;
}

GetDpiForWindowFunction dpiForWindow()
{
    return user32().dpiForWindow;
}

constexpr DWORD FormStyle
    = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD FormExStyle = WS_EX_CONTROLPARENT;

// The window class bears the form's class name.
std::wstring formClass(std::u16string_view name)
{
    const std::wstring className = L"T" + Wide(name);
    static const HICON icon = IconFromResource(Resources::MainIcon, SM_CXICON);
    static const HICON smallIcon = IconFromResource(Resources::MainIcon, SM_CXSMICON);
    TWinControl::Native::RegisterWindowClass(
        className.c_str(), GetSysColorBrush(COLOR_BTNFACE), icon, smallIcon);
    return className;
}

TForm::Native &nativeOf(const TForm &form)
{
    return static_cast<TForm::Native &>(form.NativePart());
}

} // namespace

TForm::Native::Native(TForm &owner, std::u16string_view name)
    : TWinControl::Native(owner, nullptr, formClass(name).c_str(), FormStyle, FormExStyle, nullptr)
    , Form(owner)
{ }

TForm::TForm(std::u16string_view name)
    : TWinControl(nullptr, std::make_unique<Native>(*this, name))
{
    SetName(name);
}

void TForm::SetCaption(std::u16string_view caption)
{
    NativePart().SetText(caption);
}

void TForm::SetClientSize(TSize size)
{
    const TSize outer = OuterSizeFor(size);
    TBounds bounds = NativePart().Bounds();
    bounds.Width = outer.Width;
    bounds.Height = outer.Height;
    SetBounds(bounds);
}

TSize TForm::OuterSizeFor(TSize client) const
{
    RECT outer { 0, 0, client.Width, client.Height };
    // The frame the window has at its monitor's resolution, once it is made.
    const auto adjustForDpi = user32().adjustForDpi;
    const HWND window = NativePart().Window();
    const UINT frameDpi = window && dpiForWindow() ? dpiForWindow()(window) : 0;
    if (frameDpi && adjustForDpi)
        adjustForDpi(&outer, FormStyle, FALSE, FormExStyle, frameDpi);
    else
        AdjustWindowRectEx(&outer, FormStyle, FALSE, FormExStyle);
    return { outer.right - outer.left, outer.bottom - outer.top };
}

TBounds TForm::WorkArea() const
{
    const TBounds &b = NativePart().Bounds();
    const RECT place { b.Left, b.Top, b.Left + b.Width, b.Top + b.Height };
    MONITORINFO monitor {};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromRect(&place, MONITOR_DEFAULTTONEAREST), &monitor))
        return { 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
    const RECT &work = monitor.rcWork;
    return { work.left, work.top, work.right - work.left, work.bottom - work.top };
}

double TForm::DevicePixelRatio() const
{
    return 1.0;
}

void TForm::SetPosition(TPoint position)
{
    TBounds bounds = NativePart().Bounds();
    const RECT wanted { position.X, position.Y, position.X + bounds.Width,
        position.Y + bounds.Height };
    MONITORINFO monitor {};
    monitor.cbSize = sizeof monitor;
    TPoint place = position;
    if (GetMonitorInfoW(MonitorFromRect(&wanted, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT &work = monitor.rcWork;
        place = PlaceOnScreen(position, { bounds.Width, bounds.Height },
            { work.left, work.top, work.right - work.left, work.bottom - work.top });
    }
    bounds.Left = place.X;
    bounds.Top = place.Y;
    SetBounds(bounds);
}

void TForm::MakeWindow()
{
    NativePart().MakeWindow();
}

TWindowHandle TForm::Handle() const
{
    return reinterpret_cast<TWindowHandle>(NativePart().Window());
}

// The dialog manager goes through the children of each window in their order (the Z order),
// into every window marked as a container, and round again; a group of arrow keys runs from a
// control marked as its start to the next one so marked.
void TForm::SetTabOrder(const std::vector<TWinControl *> &controls)
{
    nativeOf(*this).TabOrder = controls;
    if (NativePart().Window())
        nativeOf(*this).ApplyTabOrder();
}

int TForm::PixelsPerInch()
{
    const TWindowDC screen(nullptr);
    const int pixelsPerInch = screen.Get() ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 0;
    return pixelsPerInch > 0 ? pixelsPerInch : 96;
}

int TForm::TextHeight(const TFontSpec &font)
{
    const TWindowDC screen(nullptr);
    if (!screen.Get())
        return font.PixelHeight;
    const TGdiObject<HFONT> handle(CreateFontFrom(font));
    const TSelection selected(screen.Get(), handle.Get());
    SIZE extent {};
    GetTextExtentPoint32W(screen.Get(), L"0", 1, &extent);
    return extent.cy;
}

void TForm::Native::ChangeResolution(int pixelsPerInch, TPoint position)
{
    // Laid out for the work area of the monitor at the new place.
    TBounds there = Bounds();
    there.Left = position.X;
    there.Top = position.Y;
    Form.SetBounds(there);
    Form.ResolutionChanged(pixelsPerInch);
    Form.SetPosition(position);
}

void TForm::Native::ChildrenMade()
{
    ApplyTabOrder();
    // Made on a monitor of another resolution than the system's.
    const int pixelsPerInch = dpiForWindow() ? static_cast<int>(dpiForWindow()(Window())) : 0;
    if (pixelsPerInch > 0 && pixelsPerInch != PixelsPerInch())
        ChangeResolution(pixelsPerInch, { Bounds().Left, Bounds().Top });
}

// Only windows already made are ordered; the form makes them all before it orders them.
void TForm::Native::ApplyTabOrder()
{
    HWND previous = nullptr;
    for (TWinControl *control : TabOrder) {
        const HWND window = WindowOf(control);
        if (!window)
            continue;
        const bool sameParent = previous && GetParent(previous) == GetParent(window);
        // Windows made in this order already stand in it; each change is a trip to the server.
        if (sameParent && GetWindow(previous, GW_HWNDNEXT) != window)
            SetWindowPos(window, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
        const LONG_PTR wanted = (sameParent ? style & ~WS_GROUP : style | WS_GROUP) | WS_TABSTOP;
        if (wanted != style)
            SetWindowLongPtrW(window, GWL_STYLE, wanted);
        previous = window;
    }
}

void TForm::Native::keepFocus(HWND window)
{
    if (window && IsChild(Window(), window))
        m_lastFocus = window;
}

void TForm::Native::focusWhereItWas()
{
    HWND target = m_lastFocus;
    if (!target || !IsWindow(target) || !IsChild(Window(), target) || !IsWindowVisible(target)
        || !IsWindowEnabled(target))
        target = !TabOrder.empty() ? WindowOf(TabOrder.front())
                                   : GetNextDlgTabItem(Window(), nullptr, FALSE);
    if (target)
        SetFocus(target);
}

LRESULT TForm::Native::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE)
            keepFocus(GetFocus());
        else if (!HIWORD(wParam))
            // Not while minimised: the focus waits for the window to come back.
            focusWhereItWas();
        return 0;
    case WM_SETFOCUS:
        // The control that gave the focus to the window itself, as minimising does, had it last.
        keepFocus(reinterpret_cast<HWND>(wParam));
        // The window itself takes no keys; its controls do, once it is back.
        if (!IsIconic(Window()))
            focusWhereItWas();
        return 0;
    case WM_DPICHANGED: {
        // Laid out anew for the monitor's resolution, at the place the system suggests.
        const auto *suggested = reinterpret_cast<const RECT *>(lParam);
        ChangeResolution(HIWORD(wParam), { suggested->left, suggested->top });
        return 0;
    }
    case WM_NEXTDLGCTL: {
        // What a dialog's own procedure would do for the dialog manager.
        const HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                           : GetNextDlgTabItem(Window(), GetFocus(), wParam != 0);
        if (target)
            SetFocus(target);
        return 0;
    }
    case WM_CLOSE:
        ShowWindow(Window(), SW_HIDE);
        if (OnClose)
            OnClose();
        return 0;
    default:
        return TWinControl::Native::WindowProc(message, wParam, lParam);
    }
}
