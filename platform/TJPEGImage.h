// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>

// A JPEG picture held compressed, in place: loading reads only the header (width and height);
// the pixels are decoded the first time they are asked for, and kept.
class TJPEGImage
{
public:
    // The decoded pixels in the form the platform draws them from. A picture that turns out not
    // to decode whole (cut short, or with bytes in its scans that are no scan data) gives a null
    // bitmap and leaves the image empty; bytes after its end marker are not the picture's.
    struct Native;

    TJPEGImage();
    ~TJPEGImage();
    TJPEGImage(const TJPEGImage &) = delete;
    TJPEGImage &operator=(const TJPEGImage &) = delete;

    // The bytes must outlive the image (the cover lies in the executable's image). A picture
    // whose header cannot be read leaves the image empty; nothing is raised.
    void LoadFromMemory(const char *data, std::int64_t size);

    bool Empty() const { return m_width <= 0 || m_height <= 0; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Whether the pixels have been decoded and are kept; never true for a corrupt picture.
    bool Decoded() const;
    // Lets the decoded pixels go; the next decoding reads the bytes again.
    void Dormant();

    Native &NativePart() const { return *m_native; }

private:
    // Empties the image: no bytes, no size, no pixels.
    void clear();
    // The size the picture's header gives; false when the header cannot be read.
    static bool readSize(const char *data, std::int64_t size, int &width, int &height);

    const char *m_data = nullptr;
    std::int64_t m_dataSize = 0;
    int m_width = 0;
    int m_height = 0;
    std::unique_ptr<Native> m_native;
};
