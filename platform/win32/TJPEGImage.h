// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

// A JPEG picture held compressed, in place: loading reads only the header (width and height);
// the pixels are decoded the first time they are asked for, and kept.
class TJPEGImage
{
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

    // The bytes must outlive the image (the cover lies in the executable's image). A picture
    // whose header cannot be read leaves the image empty; nothing is raised.
    void LoadFromMemory(const char *data, std::int64_t size);

    bool Empty() const { return m_width <= 0 || m_height <= 0; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // The decoded pixels, decoded on the first call. A picture that turns out not to decode whole
    // (cut short, or with bytes in its scans that are no scan data) gives a null bitmap and
    // leaves the image empty; bytes after its end marker are not the picture's.
    const TBitmap &Bitmap();
    // Whether the pixels have been decoded and are kept.
    bool Decoded() const { return !m_bitmap.Null(); }
    // Lets the decoded pixels go; the next Bitmap() decodes the bytes again.
    void Dormant() { m_bitmap = TBitmap(); }

private:
    void clear();

    const char *m_data = nullptr;
    std::int64_t m_dataSize = 0;
    int m_width = 0;
    int m_height = 0;
    TBitmap m_bitmap;
};
