// SPDX-License-Identifier: MIT
#pragma once

#include "core/FontSpec.h"
#include "core/Geometry.h"

#include <string_view>

#ifdef _WIN32
#include <windows.h>

#include <memory>
#include <string>

// A font of the system's, made from the layout's description of it.
HFONT CreateFontFrom(const TFontSpec &font);
#else
#include <QFont>

class QWidget;

// The layout's description of a font, as Qt takes it.
QFont QtFont(const TFontSpec &font);
#endif

// What every control of the window offers the program, and the type of a control's parent: a
// name, a place, a font, and the texts assistive technology announces. Each platform builds it
// on its own window system: beside a Qt widget on Linux (each control is its widget too), as a
// window of the system's on Windows.
class TWinControl
{
public:
    TWinControl(const TWinControl &) = delete;
    TWinControl &operator=(const TWinControl &) = delete;

    void SetName(std::u16string_view name);
    // The place in the client area of the window it lies in.
    void SetBounds(const TBounds &bounds);
    // On Windows the control's children use it too, until they are given one of their own.
    void SetFont(const TFontSpec &font);
    // What assistive technology announces for the control.
    void SetAccessibleName(std::u16string_view text);
    void SetAccessibleDescription(std::u16string_view text);

    // What is native: on Linux the control's widget; on Windows the control's window, owned by
    // its parent control, which deletes it.
    //
    // The system's window is made when it is first needed (at the latest when the form is shown),
    // with the place, font and text given meanwhile: made at once and then moved, restyled and
    // refonted, the controls would cost the window's start several times what making them costs.
#ifdef _WIN32
    virtual ~TWinControl();

    const std::u16string &Name() const
    {
        return m_name;
    }
    HFONT Font() const
    {
        return m_font;
    }

    // The accessible name is the window's text, which the system's objects read; a control that
    // shows its text has it already. The description reaches assistive technology only where
    // the control answers for itself (the picture: platform/win32/ControlAccessible.h).
    const std::u16string &AccessibleDescription() const
    {
        return m_description;
    }

    // The system's window, made now if it was not yet; null once it is destroyed.
    HWND Window() const;
    // Whether the system's window has been made (and not destroyed since).
    bool HasWindow() const
    {
        return m_window != nullptr;
    }
    TWinControl *Parent() const
    {
        return m_parent;
    }
    // The control whose window this is, if it is one of the program's.
    static TWinControl *FromWindow(HWND window);

protected:
    // parent owns the new control and lends it its font; null for a top-level window.
    explicit TWinControl(TWinControl *parent);

    // Describes the control's window, which lies in windowParent's (null for a top-level window)
    // and is made when first needed. A window of a class of the program's goes through
    // WindowProc; one of the system's (a button, a tab control) keeps its own procedure.
    void DefineWindow(const wchar_t *className, DWORD style, DWORD exStyle,
        TWinControl *windowParent, std::u16string_view text = {});
    // Makes the window now, then those of the children, in their order.
    void MakeWindow();
    // The window's place as the program last gave it.
    const TBounds &Bounds() const
    {
        return m_bounds;
    }
    // The window text to make the window with, or to give the window now if it is made.
    void SetText(std::u16string_view text);
    // Registers a class of the program's, once, whose windows go through WindowProc.
    static void RegisterWindowClass(const wchar_t *className, HBRUSH background,
        HICON icon = nullptr, HICON smallIcon = nullptr);

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // A notification the control sends its parent (WM_COMMAND), such as a button's click.
    virtual void Notified(WORD code)
    {
        static_cast<void>(code);
    }
    // Once the window is made: what the control does to it beside the window's own making; and
    // once the windows of its children are made too.
    virtual void WindowMade() { }
    virtual void ChildrenMade() { }
    // After a change of place or font of a window already made.
    virtual void BoundsChanged() { }
    virtual void FontChanged() { }
    // Whether the window shows its text to the user.
    virtual bool ShowsText() const
    {
        return false;
    }

private:
    static LRESULT CALLBACK StaticWindowProc(
        HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void attach(HWND window);
    void useFont(HFONT font);

    TWinControl *m_parent;
    HWND m_window = nullptr;
    TBounds m_bounds;
    std::u16string m_name;
    std::u16string m_description;
    HFONT m_font = nullptr;
    // The children, what the window is made with and the font of the control's own, in
    // TWinControl.cpp.
    struct Native;
    std::unique_ptr<Native> m_native;
#else
    // The widget the control is, or null for none; Qt owns it, and deletes it with its parent.
    static QWidget *WidgetOf(const TWinControl *control)
    {
        return control ? control->m_widget : nullptr;
    }

protected:
    explicit TWinControl(QWidget *widget)
        : m_widget(widget)
    { }
    ~TWinControl() = default;

private:
    QWidget *m_widget;
#endif
};
