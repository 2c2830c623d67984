// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#ifdef _WIN32
#include <vector>
#else
#include <QImage>
#endif

// A JPEG picture held compressed, in place: loading reads only the header (width and height);
// the pixels are decoded the first time they are asked for, and kept.
class TJPEGImage
{
public:
    // The bytes must outlive the image (the cover lies in the executable's image). A picture
    // whose header cannot be read leaves the image empty; nothing is raised.
    void LoadFromMemory(const char *data, std::int64_t size);

    bool Empty() const { return m_width <= 0 || m_height <= 0; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Whether the pixels have been decoded and are kept; never true for a corrupt picture.
    bool Decoded() const;
    // Lets the decoded pixels go; the next Bitmap() decodes the bytes again.
    void Dormant();

private:
    // Empties the image: no bytes, no size, no pixels.
    void clear();

    const char *m_data = nullptr;
    std::int64_t m_dataSize = 0;
    int m_width = 0;
    int m_height = 0;

    // What is native: the decoded pixels in the form the platform draws them from. A picture
    // that turns out not to decode whole (cut short, or with bytes in its scans that are no scan
    // data) gives a null bitmap and leaves the image empty; bytes after its end marker are not
    // the picture's.
#ifdef _WIN32
public:
    // Pixels in 24-bit colour as a device-independent bitmap holds them: blue, green, red, each
    // row padded to four bytes; the top row first.
    struct TBitmap
    {
        int Width = 0;
        int Height = 0;
        std::vector<std::uint8_t> Pixels;

        bool Null() const { return Pixels.empty(); }
        int BytesPerLine() const { return (Width * 3 + 3) / 4 * 4; }
    };

    // The decoded pixels (stb_image), decoded on the first call.
    const TBitmap &Bitmap();

private:
    TBitmap m_bitmap;
#else
public:
    // The decoded pixels in 24-bit colour (libjpeg), decoded on the first call.
    const QImage &Bitmap();

private:
    QImage m_bitmap;
#endif
};
