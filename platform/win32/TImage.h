// SPDX-License-Identifier: MIT
#pragma once

#include "TJPEGImage.h"
#include "TWinControl.h"

#include <vector>

// A box that shows a picture, never enlarged, stretched without smoothing into its place at the
// box's top-left corner (core/Geometry.h); the rest of the box shows its parent's background. The
// picture is decoded at the first paint, stretched once to the size it is shown at, and only
// that is kept. It takes no focus and ends any group of arrow keys before it.
class TImage : public TWinControl
{
public:
    explicit TImage(TWinControl *parent);

    // Handing the picture out for a change drops what was made of it for the screen.
    TJPEGImage &Picture();
    const TJPEGImage &Picture() const { return m_picture; }

    // The picture as the box shows it, in 32-bit pixels (blue, green, red, unused), top row
    // first; empty before the first paint.
    const std::vector<std::uint32_t> &Shown() const { return m_shown; }
    TSize ShownSize() const { return m_shownSize; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void makeShown();
    void paint(HDC dc);
    void eraseBeside(HDC dc);

    TJPEGImage m_picture;
    std::vector<std::uint32_t> m_shown;
    TSize m_shownSize;
};
