// SPDX-License-Identifier: MIT
#pragma once

#include "platform/TWinControl.h"
#include "platform/TWindowHandle.h"

#include <string_view>
#include <vector>

// A top-level window of fixed size with a title bar, a window menu, and minimise and close
// boxes only, in the button-face colour.
//
// On Windows its window class bears the form's class name, "T" and its name ("TForm1" for
// "Form1"), and keyboard and focus work as a dialog's: the message loop hands keys to the dialog
// manager first. The focused push button is the default one; the focus goes to the first control
// in tab order at the first activation, and back where it was whenever the window is activated
// again.
class TForm : public TWinControl
{
public:
    // On Windows the tab order, the close handler and where the focus was, beside the window.
    struct Native;

    explicit TForm(std::u16string_view name);

    void SetCaption(std::u16string_view caption);
    // The client area, which the user cannot resize.
    void SetClientSize(TSize size);
    // The outer top-left corner on the screen, or as near to it as keeps the whole window in the
    // work area of the monitor it is on.
    void SetPosition(TPoint position);
    // For fitting the window to its screen, in the screen's own pixels (on a scaled Linux screen
    // its device pixels, DevicePixelRatio() of them to one of the layout's): the work area of the
    // monitor at the window's place as last given, and the outer size the window takes for a
    // client area of the given size in the layout's pixels.
    TBounds WorkArea() const;
    TSize OuterSizeFor(TSize client) const;
    double DevicePixelRatio() const;
    // The order in which Tab moves the focus, wrapping around after the last. Arrow keys move
    // among the buttons of one parent that follow each other here.
    void SetTabOrder(const std::vector<TWinControl *> &controls);

    // Makes the form's window and its controls' in the window system now, still hidden, with the
    // places, fonts and texts given meanwhile: made at once and then moved, restyled and
    // refonted, the controls would cost the window's start several times what making them
    // costs. The application does it when it takes the form. On Linux the toolkit makes the
    // widgets' windows itself when the form is first shown, and this makes the form's earlier.
    void MakeWindow();
    // The form's window in the window system, for what the desktop shows over it; 0 before the
    // window is made.
    TWindowHandle Handle() const;

    // The screen's resolution, in pixels per inch: the system's, which the window starts at.
    static int PixelsPerInch();
    // The height in pixels of the text "0" in that font on the screen, as the system measures
    // text (on Windows the font's whole line: 13 for "MS Sans Serif" 8 pt at 96 pixels per inch).
    static int TextHeight(const TFontSpec &font);

protected:
    // The window is on a monitor of another resolution than it was laid out for, at the start or
    // when it moves there (WM_DPICHANGED), or on Linux on another screen (Qt scales the window by
    // each screen's factor itself). It is placed afterwards, as near to where it was as keeps it
    // whole in the work area.
    virtual void ResolutionChanged(int pixelsPerInch) { static_cast<void>(pixelsPerInch); }
};
