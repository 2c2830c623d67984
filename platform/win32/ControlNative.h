// SPDX-License-Identifier: MIT
#pragma once

#include "ScopedGdi.h"
#include "platform/TForm.h"
#include "platform/TPageControl.h"
#include "platform/TWinControl.h"

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TTabSheet;

// A font of the system's, made from the layout's description of it.
HFONT CreateFontFrom(const TFontSpec &font);

// A control's window: what it is made with, the window once it is made, and the hooks through
// which each kind of control hears of its window's messages. The window is made at one step,
// MakeWindow, for the form and all its controls; the property ControlProperty leads from the
// window back to it.
struct TWinControl::Native
{
    // Describes the window, which lies in windowParent's (null for a top-level window). A window
    // of a class of the program's goes through WindowProc; one of the system's (a button, a tab
    // control) keeps its own procedure.
    Native(TWinControl &owner, TWinControl *parent, const wchar_t *className, DWORD style,
        DWORD exStyle, TWinControl *windowParent, std::u16string_view text = {});
    virtual ~Native();
    Native(const Native &) = delete;
    Native &operator=(const Native &) = delete;

    // The window, or null before it is made and once it is destroyed.
    HWND Window() const { return m_window; }
    // Makes the window now if it is not yet, then those of the children, in their order.
    void MakeWindow();
    // The window text to make the window with, or to give the window now if it is made.
    void SetText(std::u16string_view text);
    const TBounds &Bounds() const { return m_bounds; }
    void SetBounds(const TBounds &bounds);
    void SetFont(const TFontSpec &font);
    HFONT Font() const { return m_font; }

    // The control whose window this is, if it is one of the program's.
    static TWinControl *FromWindow(HWND window);
    // Registers a class of the program's, once, whose windows go through WindowProc.
    static void RegisterWindowClass(const wchar_t *className, HBRUSH background,
        HICON icon = nullptr, HICON smallIcon = nullptr);

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // A notification the control sends its parent (WM_COMMAND), such as a button's click.
    virtual void Notified(WORD code) { static_cast<void>(code); }
    // Once the window is made: what the control does to it beside the window's own making; and
    // once the windows of its children are made too.
    virtual void WindowMade() { }
    virtual void ChildrenMade() { }
    // After a change of place or font of a window already made.
    virtual void BoundsChanged() { }
    virtual void FontChanged() { }
    // Whether the window shows its text to the user.
    virtual bool ShowsText() const { return false; }

    TWinControl &Owner;
    // The accessible name is the window's text, which the system's objects read; a control that
    // shows its text has it already. The description reaches assistive technology only where
    // the control answers for itself (the picture: ControlAccessible.h).
    std::u16string AccessibleDescription;

private:
    static LRESULT CALLBACK staticWindowProc(
        HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void attach(HWND window);
    void useFont(HFONT font);

    HWND m_window = nullptr;
    TBounds m_bounds;
    // The font it uses: its own, or its parent's lent to it.
    HFONT m_font = nullptr;
    TGdiObject<HFONT> m_ownFont;
    std::wstring m_className;
    DWORD m_style;
    DWORD m_exStyle;
    TWinControl *m_windowParent;
    std::wstring m_text;
    // Kept only until the window is made: a destroyed window is not made again.
    bool m_defined = true;
};

// The form's window with the dialog manager's part: the tab order, where the focus was, and the
// end of the loop.
struct TForm::Native : TWinControl::Native
{
    Native(TForm &owner, std::u16string_view name);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void ChildrenMade() override;

    void ApplyTabOrder();
    void ChangeResolution(int pixelsPerInch, TPoint position);

    TForm &Form;
    std::vector<TWinControl *> TabOrder;
    // What closing the window does beside hiding it; the application object ends its loop.
    std::function<void()> OnClose;

private:
    void focusWhereItWas();
    void keepFocus(HWND window);

    // The control that had the focus when the window was last deactivated or minimised.
    HWND m_lastFocus = nullptr;
};

// The system's tab control, with the pages that lie above it and their tabs' texts.
struct TPageControl::Native : TWinControl::Native
{
    Native(TPageControl &owner, TWinControl *parent);
    ~Native() override;

    // For TTabSheet: adds the page with its tab's text.
    void AddPage(TTabSheet *page, std::u16string_view caption);
    // Where a page goes in the parent's client area: the tab control's page area as the control
    // computes it, lowered by 2 pixels.
    RECT PageArea() const;

    void WindowMade() override;
    void BoundsChanged() override { placePages(); }
    void FontChanged() override { placePages(); }

private:
    void insertTab(std::size_t index);
    void placePages();

    std::vector<TTabSheet *> m_pages;
    std::vector<std::wstring> m_captions;
};
