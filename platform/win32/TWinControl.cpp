// SPDX-License-Identifier: MIT
#include "TWinControl.h"

#include "EventErrors.h"
#include "Wide.h"
#include "core/Exception.h"

#include <algorithm>
#include <exception>

namespace {

// The window property that leads from a window to its control.
constexpr const wchar_t *ControlProperty = L"Qorvane.TWinControl";

} // namespace

HFONT CreateFontFrom(const TFontSpec &font)
{
    return CreateFontW(-font.PixelHeight, 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
        FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
        DEFAULT_PITCH | FF_DONTCARE, Wide(font.Name).c_str());
}

TWinControl::TWinControl(TWinControl *parent)
    : m_parent(parent)
{
    if (m_parent) {
        m_parent->m_children.push_back(this);
        m_font = m_parent->m_font;
    }
}

TWinControl::~TWinControl()
{
    // Children first, newest first; then the window, whose messages no longer reach the
    // half-destroyed control.
    const std::vector<TWinControl *> children = std::move(m_children);
    m_children.clear();
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        delete *child;
    if (m_parent)
        std::erase(m_parent->m_children, this);
    if (m_window && IsWindow(m_window)) {
        RemovePropW(m_window, ControlProperty);
        DestroyWindow(m_window);
    }
}

TWinControl *TWinControl::FromWindow(HWND window)
{
    return window ? static_cast<TWinControl *>(GetPropW(window, ControlProperty)) : nullptr;
}

void TWinControl::attach(HWND window)
{
    m_window = window;
    SetPropW(window, ControlProperty, this);
}

void TWinControl::RegisterWindowClass(
    const wchar_t *className, HBRUSH background, HICON icon, HICON smallIcon)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing {};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(instance, className, &existing))
        return;
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = StaticWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = icon;
    windowClass.hIconSm = smallIcon;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);
}

void TWinControl::CreateWindowOf(
    const wchar_t *className, DWORD style, DWORD exStyle, HWND windowParent, const wchar_t *text)
{
    const HWND window = CreateWindowExW(exStyle, className, text, style, 0, 0, 0, 0, windowParent,
        nullptr, GetModuleHandleW(nullptr), this);
    if (window == nullptr)
        throw Exception(u"Error creating window handle");
    // A window of the program's own class was attached while it was being created.
    if (m_window != window)
        attach(window);
    if (m_font)
        SendMessageW(m_window, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
}

LRESULT CALLBACK TWinControl::StaticWindowProc(
    HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto *create = reinterpret_cast<const CREATESTRUCTW *>(lParam);
        if (auto *control = static_cast<TWinControl *>(create->lpCreateParams))
            control->attach(window);
    }
    TWinControl *control = FromWindow(window);
    if (control == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);

    LRESULT result = 0;
    // No exception may travel through the system's dispatch of a message.
    try {
        result = control->WindowProc(message, wParam, lParam);
    } catch (...) {
        ReportEventError(std::current_exception());
    }
    if (message == WM_NCDESTROY) {
        RemovePropW(window, ControlProperty);
        control->m_window = nullptr;
    }
    return result;
}

LRESULT TWinControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A child's notification goes to the child's control, such as a button's click to its
    // handler; so does a click the dialog manager makes for the focused button.
    if (message == WM_COMMAND && lParam != 0) {
        if (TWinControl *control = FromWindow(reinterpret_cast<HWND>(lParam))) {
            control->Notified(HIWORD(wParam));
            return 0;
        }
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

void TWinControl::SetBounds(const TBounds &b)
{
    SetWindowPos(
        m_window, nullptr, b.Left, b.Top, b.Width, b.Height, SWP_NOZORDER | SWP_NOACTIVATE);
    BoundsChanged();
}

void TWinControl::SetFont(const TFontSpec &font)
{
    // The old font goes once nobody uses it any more.
    std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter> own(CreateFontFrom(font));
    m_ownFont.swap(own);
    useFont(m_ownFont.get());
}

void TWinControl::useFont(HFONT font)
{
    m_font = font;
    if (m_window)
        SendMessageW(m_window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    for (TWinControl *child : m_children) {
        if (!child->m_ownFont)
            child->useFont(font);
    }
    FontChanged();
}

void TWinControl::SetAccessibleName(std::u16string_view text)
{
    if (!ShowsText())
        SetWindowTextW(m_window, Wide(text).c_str());
}
