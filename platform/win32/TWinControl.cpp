// SPDX-License-Identifier: MIT
#include "platform/TWinControl.h"

#include "EventErrors.h"
#include "NativeText.h"
#include "ScopedGdi.h"
#include "core/Exception.h"

#include <algorithm>
#include <exception>
#include <type_traits>
#include <vector>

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

struct TWinControl::Native
{
    std::vector<TWinControl *> children;
    // What the window is made with.
    std::wstring className;
    DWORD style = 0;
    DWORD exStyle = 0;
    TWinControl *windowParent = nullptr;
    std::wstring text;
    bool defined = false;
    TGdiObject<HFONT> ownFont;
};

TWinControl::TWinControl(TWinControl *parent)
    : m_parent(parent)
    , m_native(std::make_unique<Native>())
{
    if (m_parent) {
        m_parent->m_native->children.push_back(this);
        m_font = m_parent->m_font;
    }
}

TWinControl::~TWinControl()
{
    // Children first, newest first; then the window, whose messages no longer reach the
    // half-destroyed control.
    const std::vector<TWinControl *> children = std::move(m_native->children);
    m_native->children.clear();
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        delete *child;
    if (m_parent)
        std::erase(m_parent->m_native->children, this);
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

void TWinControl::DefineWindow(const wchar_t *className, DWORD style, DWORD exStyle,
    TWinControl *windowParent, std::u16string_view text)
{
    Native &native = *m_native;
    native.className = className;
    native.style = style;
    native.exStyle = exStyle;
    native.windowParent = windowParent;
    native.text = Wide(text);
    native.defined = true;
}

HWND TWinControl::Window() const
{
    if (!m_window && m_native->defined)
        const_cast<TWinControl *>(this)->MakeWindow();
    return m_window;
}

void TWinControl::MakeWindow()
{
    Native &native = *m_native;
    const bool making = !m_window && native.defined;
    if (making) {
        const HWND parentWindow = native.windowParent ? native.windowParent->Window() : nullptr;
        // Making the parent's window made this one too.
        if (m_window)
            return;
        const HWND window = CreateWindowExW(native.exStyle, native.className.c_str(),
            native.text.c_str(), native.style, m_bounds.Left, m_bounds.Top, m_bounds.Width,
            m_bounds.Height, parentWindow, nullptr, GetModuleHandleW(nullptr), this);
        if (window == nullptr)
            throw EWindowHandleError();
        // A window of the program's own class was attached while it was being made.
        if (m_window != window)
            attach(window);
        // The definition is kept only until then: a destroyed window is not made again.
        native.defined = false;
        if (m_font)
            SendMessageW(m_window, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
        WindowMade();
    }
    for (TWinControl *child : std::vector<TWinControl *>(native.children))
        child->MakeWindow();
    if (making)
        ChildrenMade();
}

void TWinControl::SetText(std::u16string_view text)
{
    m_native->text = Wide(text);
    if (m_window)
        SetWindowTextW(m_window, m_native->text.c_str());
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
    m_bounds = b;
    if (!m_window)
        return;
    SetWindowPos(
        m_window, nullptr, b.Left, b.Top, b.Width, b.Height, SWP_NOZORDER | SWP_NOACTIVATE);
    BoundsChanged();
}

void TWinControl::SetFont(const TFontSpec &font)
{
    // The old font goes once nobody uses it any more.
    TGdiObject<HFONT> own(CreateFontFrom(font));
    std::swap(m_native->ownFont, own);
    useFont(m_native->ownFont.Get());
}

void TWinControl::useFont(HFONT font)
{
    m_font = font;
    if (m_window)
        SendMessageW(m_window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    for (TWinControl *child : m_native->children) {
        if (!child->m_native->ownFont)
            child->useFont(font);
    }
    if (m_window)
        FontChanged();
}

void TWinControl::SetName(std::u16string_view name)
{
    m_name = name;
}

void TWinControl::SetAccessibleName(std::u16string_view text)
{
    if (!ShowsText())
        SetText(text);
}

void TWinControl::SetAccessibleDescription(std::u16string_view text)
{
    m_description = text;
}
