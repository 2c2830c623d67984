// SPDX-License-Identifier: MIT
#pragma once

#include "platform/TJPEGImage.h"
#include "platform/TWinControl.h"

#ifdef _WIN32
#include <cstdint>
#include <vector>
#else
#include <QImage>
#include <QWidget>
#endif

// A box that shows a picture, never enlarged, stretched without smoothing into its place at the
// box's top-left corner (core/Geometry.h); the rest of the box shows its parent's background.
// The picture is decoded at the first paint, stretched once to the size it is shown at, and
// only that is kept. It takes no focus (and on Windows ends any group of arrow keys before it).
#ifdef _WIN32
class TImage : public TWinControl
#else
class TImage : public QWidget, public TWinControl
#endif
{
#ifndef _WIN32
    Q_OBJECT
#endif
public:
    explicit TImage(TWinControl *parent);

    // Handing the picture out for a change drops what was made of it for the screen.
    TJPEGImage &Picture();
    const TJPEGImage &Picture() const
    {
        return m_picture;
    }

private:
    void makeShown();

    TJPEGImage m_picture;

    // What is native: the picture as the box shows it, and the painting.
#ifdef _WIN32
public:
    // In 32-bit pixels (blue, green, red, unused), top row first; empty before the first paint.
    const std::vector<std::uint32_t> &Shown() const
    {
        return m_shown;
    }
    TSize ShownSize() const
    {
        return m_shownSize;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void paint(HDC dc);
    void eraseBeside(HDC dc);

    std::vector<std::uint32_t> m_shown;
    TSize m_shownSize;
#else
public:
    // Stretched to its place in device pixels, or null before the first paint.
    const QImage &Shown() const
    {
        return m_shown;
    }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QImage m_shown;
#endif
};
