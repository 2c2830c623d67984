// SPDX-License-Identifier: MIT
#include "platform/TImage.h"

#include "ScopedGdi.h"
#include "core/Geometry.h"

#include <cstring>

namespace {

BITMAPINFO topDownInfo(int width, int height, WORD bits)
{
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bits;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

} // namespace

TImage::TImage(TWinControl *parent)
    : TWinControl(parent)
{
    // No background of its own: what the picture leaves free shows the parent's.
    RegisterWindowClass(L"TImage", nullptr);
    DefineWindow(L"TImage", WS_CHILD | WS_VISIBLE | WS_GROUP, 0, parent);
}

TJPEGImage &TImage::Picture()
{
    m_shown.clear();
    m_shownSize = {};
    if (HasWindow())
        InvalidateRect(Window(), nullptr, TRUE);
    return m_picture;
}

void TImage::makeShown()
{
    m_shown.clear();
    m_shownSize = {};
    if (m_picture.Empty())
        return;
    RECT client {};
    GetClientRect(Window(), &client);
    const TBounds place = ProportionalRect(
        { m_picture.Width(), m_picture.Height() }, { client.right, client.bottom });
    if (place.Width <= 0 || place.Height <= 0)
        return;
    // The picture is decoded here, the first time it is shown.
    const TJPEGImage::TBitmap &bitmap = m_picture.Bitmap();
    if (bitmap.Null())
        return;

    // Stretched once into a bitmap of the shown size: whole rows and columns dropped, or on a
    // screen of 256 colours or fewer halftoned.
    const BITMAPINFO shownInfo = topDownInfo(place.Width, place.Height, 32);
    void *bits = nullptr;
    const TWindowDC screen(Window());
    const bool fewColours
        = GetDeviceCaps(screen.Get(), BITSPIXEL) * GetDeviceCaps(screen.Get(), PLANES) <= 8;
    const TMemoryDC memory(screen.Get());
    const TGdiObject<HBITMAP> target(
        CreateDIBSection(memory.Get(), &shownInfo, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (target && bits) {
        const TSelection selected(memory.Get(), target.Get());
        SetStretchBltMode(memory.Get(), fewColours ? HALFTONE : COLORONCOLOR);
        const BITMAPINFO pictureInfo = topDownInfo(bitmap.Width, bitmap.Height, 24);
        StretchDIBits(memory.Get(), 0, 0, place.Width, place.Height, 0, 0, bitmap.Width,
            bitmap.Height, bitmap.Pixels.data(), &pictureInfo, DIB_RGB_COLORS, SRCCOPY);
        GdiFlush();
        m_shown.resize(
            static_cast<std::size_t>(place.Width) * static_cast<std::size_t>(place.Height));
        std::memcpy(m_shown.data(), bits, m_shown.size() * sizeof(std::uint32_t));
        m_shownSize = { place.Width, place.Height };
    }
    // The compressed bytes stay where they are; the full-size pixels are not needed again.
    m_picture.Dormant();
}

void TImage::paint(HDC dc)
{
    if (m_shown.empty())
        makeShown();
    if (m_shown.empty())
        return;
    const BITMAPINFO info = topDownInfo(m_shownSize.Width, m_shownSize.Height, 32);
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(m_shownSize.Width),
        static_cast<DWORD>(m_shownSize.Height), 0, 0, 0, static_cast<UINT>(m_shownSize.Height),
        m_shown.data(), &info, DIB_RGB_COLORS);
}

// The part of the box beside and below the picture, in the parent's own background.
void TImage::eraseBeside(HDC dc)
{
    RECT client {};
    GetClientRect(Window(), &client);
    const TBounds place = m_picture.Empty()
        ? TBounds {}
        : ProportionalRect(
            { m_picture.Width(), m_picture.Height() }, { client.right, client.bottom });
    const auto brush
        = reinterpret_cast<HBRUSH>(GetClassLongPtrW(GetParent(Window()), GCLP_HBRBACKGROUND));
    if (!brush)
        return;
    const RECT right { place.Width, 0, client.right, client.bottom };
    const RECT below { 0, place.Height, place.Width, client.bottom };
    FillRect(dc, &right, brush);
    FillRect(dc, &below, brush);
}

LRESULT TImage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        eraseBeside(reinterpret_cast<HDC>(wParam));
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        const HDC dc = BeginPaint(Window(), &ps);
        paint(dc);
        EndPaint(Window(), &ps);
        return 0;
    }
    case WM_SIZE:
        m_shown.clear();
        m_shownSize = {};
        InvalidateRect(Window(), nullptr, TRUE);
        return 0;
    default:
        return TWinControl::WindowProc(message, wParam, lParam);
    }
}
