// SPDX-License-Identifier: MIT
#pragma once

// What is native on Windows behind the shared declarations, for the platform's own code, its
// tests and its benchmarks: the controls' windows, the picture's pixels, the message loop.

#include "core/Geometry.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

class TApplication;
class TImage;
class TJPEGImage;
class TWinControl;

// The control's window; null before the form's windows are made (TForm::MakeWindow) and once it
// is destroyed.
HWND WindowOf(const TWinControl *control);
// The control whose window this is, if it is one of the program's.
TWinControl *ControlOf(HWND window);
// The font the control's window is given: its own, or its parent's.
HFONT FontOf(const TWinControl *control);
// What the control gave as its description; the picture's object announces it.
const std::u16string &AccessibleDescriptionOf(const TWinControl &control);

// Pixels in 24-bit colour as a device-independent bitmap holds them: blue, green, red, each row
// padded to four bytes; the top row first.
struct TDibPixels
{
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;

    bool Null() const { return Pixels.empty(); }
    int BytesPerLine() const { return (Width * 3 + 3) / 4 * 4; }
};
// The picture's decoded pixels (stb_image), decoded on the first call; null for a picture that
// does not decode whole.
const TDibPixels &BitmapOf(TJPEGImage &picture);

// The picture as the box shows it, in 32-bit pixels (blue, green, red, unused), top row first;
// empty before the first paint.
const std::vector<std::uint32_t> &ShownPixels(const TImage &image);
TSize ShownSize(const TImage &image);

// One message of the loop: keys for the focus go to the dialog manager of the window they are
// meant for, all else is dispatched. Enter with Shift, Ctrl or Alt held and Tab with Ctrl or Alt
// held are no keys for it.
void ProcessMessage(MSG &message);
