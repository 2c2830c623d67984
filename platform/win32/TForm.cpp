// SPDX-License-Identifier: MIT
#include "platform/TForm.h"

#include "NativeText.h"
#include "ResourceIcon.h"
#include "core/ResourceName.h"

namespace {

constexpr DWORD FormStyle
    = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD FormExStyle = WS_EX_CONTROLPARENT;

} // namespace

TForm::TForm(std::u16string_view name)
    : TWinControl(nullptr)
{
    SetName(name);
    const std::wstring className = L"T" + Wide(name);
    static const HICON icon = IconFromResource(Resources::MainIcon, SM_CXICON);
    static const HICON smallIcon = IconFromResource(Resources::MainIcon, SM_CXSMICON);
    RegisterWindowClass(className.c_str(), GetSysColorBrush(COLOR_BTNFACE), icon, smallIcon);
    DefineWindow(className.c_str(), FormStyle, FormExStyle, nullptr);
}

void TForm::SetCaption(std::u16string_view caption)
{
    SetText(caption);
}

void TForm::SetClientSize(TSize size)
{
    RECT outer { 0, 0, size.Width, size.Height };
    AdjustWindowRectEx(&outer, FormStyle, FALSE, FormExStyle);
    TBounds bounds = Bounds();
    bounds.Width = outer.right - outer.left;
    bounds.Height = outer.bottom - outer.top;
    SetBounds(bounds);
}

void TForm::SetPosition(TPoint position)
{
    TBounds bounds = Bounds();
    bounds.Left = position.X;
    bounds.Top = position.Y;
    SetBounds(bounds);
}

// The dialog manager goes through the children of each window in their order (the Z order),
// into every window marked as a container, and round again; a group of arrow keys runs from a
// control marked as its start to the next one so marked.
void TForm::SetTabOrder(std::initializer_list<TWinControl *> controls)
{
    m_tabOrder.assign(controls);
    m_firstControl = m_tabOrder.empty() ? nullptr : m_tabOrder.front();
    if (HasWindow())
        applyTabOrder();
}

void TForm::applyTabOrder()
{
    TWinControl *previous = nullptr;
    for (TWinControl *control : m_tabOrder) {
        const HWND window = control->Window();
        const bool sameParent = previous && GetParent(previous->Window()) == GetParent(window);
        // Windows made in this order already stand in it; each change is a trip to the server.
        if (sameParent && GetWindow(previous->Window(), GW_HWNDNEXT) != window)
            SetWindowPos(
                window, previous->Window(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
        const LONG_PTR wanted = (sameParent ? style & ~WS_GROUP : style | WS_GROUP) | WS_TABSTOP;
        if (wanted != style)
            SetWindowLongPtrW(window, GWL_STYLE, wanted);
        previous = control;
    }
}

int TForm::PixelsPerInch()
{
    const HDC screen = GetDC(nullptr);
    const int pixelsPerInch = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen)
        ReleaseDC(nullptr, screen);
    return pixelsPerInch > 0 ? pixelsPerInch : 96;
}

int TForm::TextHeight(const TFontSpec &font)
{
    const HDC screen = GetDC(nullptr);
    if (!screen)
        return font.PixelHeight;
    const HFONT handle = CreateFontFrom(font);
    const HGDIOBJ previous = SelectObject(screen, handle);
    SIZE extent {};
    GetTextExtentPoint32W(screen, L"0", 1, &extent);
    SelectObject(screen, previous);
    DeleteObject(handle);
    ReleaseDC(nullptr, screen);
    return extent.cy;
}

TWindowHandle TForm::Handle() const
{
    return reinterpret_cast<TWindowHandle>(Window());
}

void TForm::focusWhereItWas()
{
    HWND target = m_lastFocus;
    if (!target || !IsWindow(target) || !IsChild(Window(), target) || !IsWindowVisible(target)
        || !IsWindowEnabled(target))
        target = m_firstControl ? m_firstControl->Window()
                                : GetNextDlgTabItem(Window(), nullptr, FALSE);
    if (target)
        SetFocus(target);
}

LRESULT TForm::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = GetFocus();
            if (focus && IsChild(Window(), focus))
                m_lastFocus = focus;
        } else if (!HIWORD(wParam)) {
            // Not while minimised: the focus waits for the window to come back.
            focusWhereItWas();
        }
        return 0;
    case WM_SETFOCUS:
        // The window itself takes no keys; its controls do.
        focusWhereItWas();
        return 0;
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
        if (m_onClose)
            m_onClose();
        return 0;
    default:
        return TWinControl::WindowProc(message, wParam, lParam);
    }
}
