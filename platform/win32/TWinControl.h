// SPDX-License-Identifier: MIT
#pragma once

#include "core/FontSpec.h"
#include "core/Geometry.h"

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// A font of the system's, made from the layout's description of it.
HFONT CreateFontFrom(const TFontSpec &font);

// What every control of the window is: a window of the system's, owned by its parent control,
// which deletes it; a name; a place; a font, its parent's until it is given one of its own.
class TWinControl
{
public:
    virtual ~TWinControl();

    TWinControl(const TWinControl &) = delete;
    TWinControl &operator=(const TWinControl &) = delete;

    void SetName(std::u16string_view name) { m_name = name; }
    const std::u16string &Name() const { return m_name; }

    // The place in the client area of the window it lies in.
    void SetBounds(const TBounds &bounds);
    void SetFont(const TFontSpec &font);
    HFONT Font() const { return m_font; }

    // What assistive technology announces: the window's text, which the system's accessibility
    // proxies read for a window of this kind; a control that shows its text has it already.
    void SetAccessibleName(std::u16string_view text);
    // The system's proxies announce no description for a plain window; it is kept for the
    // program's sake only.
    void SetAccessibleDescription(std::u16string_view text) { m_description = text; }
    const std::u16string &AccessibleDescription() const { return m_description; }

    // The system's window, or null once it is destroyed.
    HWND Window() const { return m_window; }
    TWinControl *Parent() const { return m_parent; }
    // The control whose window this is, if it is one of the program's.
    static TWinControl *FromWindow(HWND window);

protected:
    // parent owns the new control and lends it its font; null for a top-level window.
    explicit TWinControl(TWinControl *parent);

    // Creates the control's window. A window of a class of the program's goes through
    // WindowProc; one of the system's (a button, a tab control) keeps its own procedure.
    void CreateWindowOf(const wchar_t *className, DWORD style, DWORD exStyle, HWND windowParent,
        const wchar_t *text = L"");
    // Registers a class of the program's, once, whose windows go through WindowProc.
    static void RegisterWindowClass(const wchar_t *className, HBRUSH background,
        HICON icon = nullptr, HICON smallIcon = nullptr);

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // A notification the control sends its parent (WM_COMMAND), such as a button's click.
    virtual void Notified(WORD code) { static_cast<void>(code); }
    virtual void BoundsChanged() { }
    virtual void FontChanged() { }
    // Whether the window shows its text to the user.
    virtual bool ShowsText() const { return false; }

private:
    static LRESULT CALLBACK StaticWindowProc(
        HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void attach(HWND window);
    void useFont(HFONT font);

    struct FontDeleter
    {
        void operator()(HFONT font) const { DeleteObject(font); }
    };

    TWinControl *m_parent;
    std::vector<TWinControl *> m_children;
    HWND m_window = nullptr;
    std::u16string m_name;
    std::u16string m_description;
    std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter> m_ownFont;
    HFONT m_font = nullptr;
};
