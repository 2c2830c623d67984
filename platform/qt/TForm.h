// SPDX-License-Identifier: MIT
#pragma once

#include "TControl.h"
#include "TWindowHandle.h"

#include <QWidget>

#include <initializer_list>

// A top-level window of fixed size with a title bar, a window menu, and minimise and close
// boxes only, in the button-face colour.
class TForm : public TControl<QWidget>
{
    Q_OBJECT
public:
    explicit TForm(std::u16string_view name);

    void SetCaption(std::u16string_view caption);
    // The client area, which the user cannot resize.
    void SetClientSize(TSize size);
    // The outer top-left corner on the screen, or as near to it as keeps the whole window in the
    // screen's available area.
    void SetPosition(TPoint position);
    // The order in which Tab moves the focus, wrapping around after the last.
    void SetTabOrder(std::initializer_list<TWinControl *> controls);

    // The screen's resolution, in pixels per inch.
    static int PixelsPerInch();
    // The height in pixels of the text "0" in that font on the screen.
    static int TextHeight(const TFontSpec &font);

    TWindowHandle Handle() const { return static_cast<TWindowHandle>(winId()); }

protected:
    // Qt lays the window out in pixels of its own, which it scales to each screen's resolution
    // itself: the window is never laid out again, and this is not called.
    virtual void ResolutionChanged(int pixelsPerInch) { Q_UNUSED(pixelsPerInch); }
};
