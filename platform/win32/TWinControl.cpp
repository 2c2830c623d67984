// SPDX-License-Identifier: MIT
#include "ControlNative.h"
#include "EventErrors.h"
#include "NativeAccess.h"
#include "NativeText.h"
#include "core/Exception.h"

#include <exception>
#include <vector>

namespace {

// The window property that leads from a window to its control's native part.
constexpr const wchar_t *ControlProperty = L"Qorvane.TWinControl";

// The property holds a plain Native pointer that owns nothing, so it must be gone before the
// native part is. A null window, or one without the property, gives null.
TWinControl::Native *nativeOf(HWND window)
{
    return window ? static_cast<TWinControl::Native *>(GetPropW(window, ControlProperty)) : nullptr;
}

} // namespace

// The caller owns the font and has to delete it; SetFont does so through m_ownFont.
HFONT CreateFontFrom(const TFontSpec &font)
{
    // A negative height asks for the height of the characters rather than of the line cell: a
    // PixelHeight of 16 is passed as -16 and gives a 16-pixel em, without the internal leading.
    return CreateFontW(-font.PixelHeight, 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
        FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
        DEFAULT_PITCH | FF_DONTCARE, Wide(font.Name).c_str());
}

// Only records what CreateWindowExW will need. The window waits for MakeWindow, since virtual
// calls made from here would not reach a derived native part. The parent's font is borrowed, not
// owned.
TWinControl::Native::Native(TWinControl &owner, TWinControl *parent, const wchar_t *className,
    DWORD style, DWORD exStyle, TWinControl *windowParent, std::u16string_view text)
    : Owner(owner)
    , m_font(parent ? parent->NativePart().m_font : nullptr)
    , m_className(className)
    , m_style(style)
    , m_exStyle(exStyle)
    , m_windowParent(windowParent)
    , m_text(Wide(text))
{ }

// The delete stands where Native is a complete type, so that code knowing only its declaration can
// hold the owning pointer.
void TWinControl::NativeDeleter::operator()(Native *native) const
{
    delete native;
}

TWinControl::Native::~Native()
{
    // The window's last messages no longer reach the half-destroyed control.
    if (m_window && IsWindow(m_window)) {
        // Must come before DestroyWindow, which sends WM_DESTROY and WM_NCDESTROY at once: without
        // the property, staticWindowProc hands both to DefWindowProcW.
        RemovePropW(m_window, ControlProperty);
        DestroyWindow(m_window);
    }
}

TWinControl *TWinControl::Native::FromWindow(HWND window)
{
    Native *native = nativeOf(window);
    return native ? &native->Owner : nullptr;
}

void TWinControl::Native::attach(HWND window)
{
    m_window = window;
    SetPropW(window, ControlProperty, this);
}

void TWinControl::Native::RegisterWindowClass(
    const wchar_t *className, HBRUSH background, HICON icon, HICON smallIcon)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing {};
    existing.cbSize = sizeof existing;
    // The first registration stands; a later call with another background or icon changes nothing.
    if (GetClassInfoExW(instance, className, &existing))
        return;
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = staticWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = icon;
    windowClass.hIconSm = smallIcon;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);
}

// Makes the window from the recorded style, text and bounds, then those of the children.
// WindowMade runs before the children have windows, ChildrenMade after. With its window already
// there, it only goes on to the children.
void TWinControl::Native::MakeWindow()
{
    const bool making = !m_window && m_defined;
    if (making) {
        // The window parent need not be the owner: a tab sheet belongs to its page control but
        // lies in that control's parent.
        Native *parent = m_windowParent ? m_windowParent->m_native.get() : nullptr;
        // The parent's window first, which makes this one too.
        if (parent && !parent->m_window) {
            parent->MakeWindow();
            if (m_window)
                return;
        }
        const HWND window = CreateWindowExW(m_exStyle, m_className.c_str(), m_text.c_str(), m_style,
            m_bounds.Left, m_bounds.Top, m_bounds.Width, m_bounds.Height,
            parent ? parent->m_window : nullptr, nullptr, GetModuleHandleW(nullptr), this);
        // After a failure m_defined is still true, so a later call tries again. Once a window has
        // been made it is false, and a destroyed window is not made anew.
        if (window == nullptr)
            throw EWindowHandleError();
        // A window of the program's own class was attached while it was being made.
        if (m_window != window)
            attach(window);
        m_defined = false;
        if (m_font)
            SendMessageW(m_window, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
        WindowMade();
    }
    // Walks a copy, so that a control added to m_children meanwhile cannot invalidate the loop.
    for (TWinControl *child : std::vector<TWinControl *>(Owner.m_children))
        child->m_native->MakeWindow();
    if (making)
        ChildrenMade();
}

void TWinControl::Native::SetText(std::u16string_view text)
{
    m_text = Wide(text);
    if (m_window)
        SetWindowTextW(m_window, m_text.c_str());
}

LRESULT CALLBACK TWinControl::Native::staticWindowProc(
    HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto *create = reinterpret_cast<const CREATESTRUCTW *>(lParam);
        if (auto *native = static_cast<Native *>(create->lpCreateParams))
            native->attach(window);
    }
    Native *native = nativeOf(window);
    // Some messages come before WM_NCCREATE has attached the window, such as a top-level window's
    // first WM_GETMINMAXINFO, and some after the property is removed.
    if (native == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);

    // Stays 0 when WindowProc throws. For WM_NCCREATE that refuses the window, and MakeWindow then
    // throws EWindowHandleError.
    LRESULT result = 0;
    // No exception may travel through the system's dispatch of a message.
    try {
        result = native->WindowProc(message, wParam, lParam);
    } catch (...) {
        ReportEventError(std::current_exception());
    }
    // The window's last message. The handle is cleared only after WindowProc, which still passes
    // it to DefWindowProcW.
    if (message == WM_NCDESTROY) {
        RemovePropW(window, ControlProperty);
        native->m_window = nullptr;
    }
    return result;
}

LRESULT TWinControl::Native::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A child's notification goes to the child's control, such as a button's click to its
    // handler; so does a click the dialog manager makes for the focused button.
    if (message == WM_COMMAND && lParam != 0) {
        // A sender without a native part falls through to DefWindowProcW, as do menu and
        // accelerator commands, whose lParam is 0.
        if (Native *child = nativeOf(reinterpret_cast<HWND>(lParam))) {
            child->Notified(HIWORD(wParam));
            return 0;
        }
    }
    // The system tells only top-level windows that its colours or settings changed, as at a
    // switch to high contrast; the common controls inside hear of it from their parent.
    if (message == WM_SYSCOLORCHANGE || message == WM_SETTINGCHANGE) {
        // Reaches direct children only; those whose messages come to this procedure pass it on to
        // their own.
        for (HWND child = GetWindow(m_window, GW_CHILD); child;
             child = GetWindow(child, GW_HWNDNEXT))
            SendMessageW(child, message, wParam, lParam);
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

void TWinControl::Native::SetBounds(const TBounds &b)
{
    m_bounds = b;
    // Without a window the bounds are just kept for CreateWindowExW, and BoundsChanged is not
    // called.
    if (!m_window)
        return;
    SetWindowPos(
        m_window, nullptr, b.Left, b.Top, b.Width, b.Height, SWP_NOZORDER | SWP_NOACTIVATE);
    BoundsChanged();
}

void TWinControl::Native::SetFont(const TFontSpec &font)
{
    // The old font goes once nobody uses it any more.
    TGdiObject<HFONT> own(CreateFontFrom(font));
    // The swap leaves the previous font in own, which lives until the function returns, after
    // useFont has given the windows the new one.
    std::swap(m_ownFont, own);
    useFont(m_ownFont.Get());
}

void TWinControl::Native::useFont(HFONT font)
{
    m_font = font;
    if (m_window)
        SendMessageW(m_window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    // A child with a font of its own stops the descent, and everything below it keeps that font.
    // FontChanged runs for the children before their parent.
    for (TWinControl *child : Owner.m_children) {
        if (!child->m_native->m_ownFont)
            child->m_native->useFont(font);
    }
    if (m_window)
        FontChanged();
}

void TWinControl::SetName(std::u16string_view name)
{
    m_name = name;
}

void TWinControl::SetBounds(const TBounds &bounds)
{
    m_native->SetBounds(bounds);
}

void TWinControl::SetFont(const TFontSpec &font)
{
    m_native->SetFont(font);
}

void TWinControl::SetAccessibleName(std::u16string_view text)
{
    // The name is set as the window's text, so for a control that shows its text it would replace
    // what the user sees.
    if (!m_native->ShowsText())
        m_native->SetText(text);
}

void TWinControl::SetAccessibleDescription(std::u16string_view text)
{
    m_native->AccessibleDescription = text;
}

HWND WindowOf(const TWinControl *control)
{
    return control ? control->NativePart().Window() : nullptr;
}

TWinControl *ControlOf(HWND window)
{
    return TWinControl::Native::FromWindow(window);
}

HFONT FontOf(const TWinControl *control)
{
    return control ? control->NativePart().Font() : nullptr;
}

// The reference is to the control's own string: it lasts no longer than the control and follows
// later changes.
const std::u16string &AccessibleDescriptionOf(const TWinControl &control)
{
    return control.NativePart().AccessibleDescription;
}
