// SPDX-License-Identifier: MIT
#pragma once

#include "platform/TJPEGImage.h"
#include "platform/TWinControl.h"

// A box that shows a picture, never enlarged, stretched without smoothing into its place at the
// box's top-left corner (core/Geometry.h); the rest of the box shows its parent's background.
// The picture is decoded at the first paint, stretched once to the size it is shown at, and
// only that is kept. It takes no focus (and on Windows ends any group of arrow keys before it).
class TImage : public TWinControl
{
public:
    // The picture as the box shows it, and the painting.
    struct Native;

    explicit TImage(TWinControl *parent);

    // Handing the picture out for a change drops what was made of it for the screen.
    TJPEGImage &Picture();
    const TJPEGImage &Picture() const { return m_picture; }

private:
    TJPEGImage m_picture;
};
