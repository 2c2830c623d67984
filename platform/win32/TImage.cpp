// SPDX-License-Identifier: MIT
#include "platform/TImage.h"

#include "ControlAccessible.h"
#include "ControlNative.h"
#include "NativeAccess.h"
#include "NativeText.h"
#include "ScopedGdi.h"
#include "core/Geometry.h"

#include <cstring>

namespace {

// Shows a JPEG picture scaled into a child window, drawn from a cached 32-bit copy of the size
// shown. A paint that finds the cache empty has makeShown build it, while WM_SIZE and the
// non-const Picture() empty it and invalidate the window. The erase handler fills just the strips
// beside and below the picture, so painting and erasing must agree on its place: both get it from
// ProportionalRect with the same arguments. The negated height in topDownInfo makes row 0 the top
// row.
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

// No background of its own: what the picture leaves free shows the parent's.
const wchar_t *imageClass()
{
    TWinControl::Native::RegisterWindowClass(L"TImage", nullptr);
    return L"TImage";
}

} // namespace

// The box's window, which paints the picture as it was stretched for it.
struct TImage::Native : TWinControl::Native
{
    Native(TImage &owner, TWinControl *parent)
        : TWinControl::Native(
            owner, parent, imageClass(), WS_CHILD | WS_VISIBLE | WS_GROUP, 0, parent)
        , Image(owner)
    { }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Drops the picture as it was shown.
    void Forget();

    TImage &Image;
    // In 32-bit pixels (blue, green, red, unused), top row first; empty before the first paint.
    std::vector<std::uint32_t> Shown;
    TSize ShownSize;

private:
    void makeShown();
    void paint(HDC dc);
    void eraseBeside(HDC dc);
};

namespace {

TImage::Native &nativeOf(const TImage &image)
{
    return static_cast<TImage::Native &>(image.NativePart());
}

} // namespace

TImage::TImage(TWinControl *parent)
    : TWinControl(parent, std::make_unique<Native>(*this, parent))
{ }

TJPEGImage &TImage::Picture()
{
    nativeOf(*this).Forget();
    return m_picture;
}

void TImage::Native::Forget()
{
    Shown.clear();
    ShownSize = {};
    if (Window())
        InvalidateRect(Window(), nullptr, TRUE);
}

const std::vector<std::uint32_t> &ShownPixels(const TImage &image)
{
    return nativeOf(image).Shown;
}

TSize ShownSize(const TImage &image)
{
    return nativeOf(image).ShownSize;
}

void TImage::Native::makeShown()
{
    TJPEGImage &picture = Image.m_picture;
    Shown.clear();
    ShownSize = {};
    if (picture.Empty())
        return;
    RECT client {};
    GetClientRect(Window(), &client);
    const TBounds place
        = ProportionalRect({ picture.Width(), picture.Height() }, { client.right, client.bottom });
    if (place.Width <= 0 || place.Height <= 0)
        return;
    // The picture is decoded here, the first time it is shown.
    const TDibPixels &bitmap = BitmapOf(picture);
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
        Shown.resize(
            static_cast<std::size_t>(place.Width) * static_cast<std::size_t>(place.Height));
        std::memcpy(Shown.data(), bits, Shown.size() * sizeof(std::uint32_t));
        ShownSize = { place.Width, place.Height };
    }
    // The compressed bytes stay where they are; the full-size pixels are not needed again.
    picture.Dormant();
}

void TImage::Native::paint(HDC dc)
{
    if (Shown.empty())
        makeShown();
    if (Shown.empty())
        return;
    const BITMAPINFO info = topDownInfo(ShownSize.Width, ShownSize.Height, 32);
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(ShownSize.Width),
        static_cast<DWORD>(ShownSize.Height), 0, 0, 0, static_cast<UINT>(ShownSize.Height),
        Shown.data(), &info, DIB_RGB_COLORS);
}

// The part of the box beside and below the picture, in the parent's own background.
void TImage::Native::eraseBeside(HDC dc)
{
    const TJPEGImage &picture = Image.m_picture;
    RECT client {};
    GetClientRect(Window(), &client);
    const TBounds place = picture.Empty()
        ? TBounds {}
        : ProportionalRect({ picture.Width(), picture.Height() }, { client.right, client.bottom });
    const auto brush
        = reinterpret_cast<HBRUSH>(GetClassLongPtrW(GetParent(Window()), GCLP_HBRBACKGROUND));
    if (!brush)
        return;
    const RECT right { place.Width, 0, client.right, client.bottom };
    const RECT below { 0, place.Height, place.Width, client.bottom };
    FillRect(dc, &right, brush);
    FillRect(dc, &below, brush);
}

LRESULT TImage::Native::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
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
        Forget();
        return 0;
    case WM_GETOBJECT:
        // A graphic with the name and description the program gave it; it takes no focus.
        if (static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT)) {
            if (const LRESULT answer = ControlAccessible::Answer(Window(), wParam,
                    { ROLE_SYSTEM_GRAPHIC, {}, Wide(AccessibleDescription), false }))
                return answer;
        }
        return TWinControl::Native::WindowProc(message, wParam, lParam);
    default:
        return TWinControl::Native::WindowProc(message, wParam, lParam);
    }
}
