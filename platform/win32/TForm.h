// SPDX-License-Identifier: MIT
#pragma once

#include "TWinControl.h"
#include "TWindowHandle.h"

#include <functional>
#include <initializer_list>
#include <vector>

// A top-level window of fixed size with a title bar, a window menu, and minimise and close
// boxes only, in the button-face colour. Its window class bears the form's class name, "T" and
// its name ("TForm1" for "Form1").
//
// Keyboard and focus as a dialog's: the message loop hands keys to the dialog manager first
// (TApplication::ProcessMessage). The focused push button is the default one; the focus goes to
// the first control in tab order at the first activation, and back where it was whenever the
// window is activated again.
class TForm : public TWinControl
{
public:
    explicit TForm(std::u16string_view name);

    void SetCaption(std::u16string_view caption);
    // The client area, which the user cannot resize.
    void SetClientSize(TSize size);
    // The outer top-left corner on the screen, or as near to it as keeps the whole window in the
    // work area of the monitor it is on.
    void SetPosition(TPoint position);
    // The order in which Tab moves the focus, wrapping around after the last. Arrow keys move
    // among the controls of one parent that follow each other here.
    void SetTabOrder(std::initializer_list<TWinControl *> controls);

    // The screen's resolution, in pixels per inch: the system's, which the window starts at.
    static int PixelsPerInch();
    // The height in pixels of the text "0" in that font on the screen, as the system measures
    // text: the font's whole line, 13 for "MS Sans Serif" 8 pt at 96 pixels per inch.
    static int TextHeight(const TFontSpec &font);

    TWindowHandle Handle() const { return reinterpret_cast<TWindowHandle>(Window()); }

    // What closing the window does beside hiding it; the application object ends its loop.
    void SetOnClose(std::function<void()> handler) { m_onClose = std::move(handler); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void ChildrenMade() override;
    // The window is on a monitor of another resolution than it was laid out for: at the start
    // or when it moves there. It is placed and sized afterwards.
    virtual void ResolutionChanged(int pixelsPerInch) { static_cast<void>(pixelsPerInch); }

private:
    void applyTabOrder();
    void focusWhereItWas();
    void keepFocus(HWND window);
    void changeResolution(int pixelsPerInch, TPoint position);

    std::vector<TWinControl *> m_tabOrder;
    std::function<void()> m_onClose;
    TWinControl *m_firstControl = nullptr;
    // The control that had the focus when the window was last deactivated or minimised.
    HWND m_lastFocus = nullptr;
};
