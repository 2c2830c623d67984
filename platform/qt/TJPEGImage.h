// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QSize>

// A JPEG picture held compressed, in place: loading reads only the header (width and height);
// the pixels are decoded with libjpeg the first time they are asked for, and kept.
class TJPEGImage
{
public:
    // The bytes must outlive the image (the cover lies in the executable's image). A picture
    // whose header cannot be read leaves the image empty; nothing is raised.
    void LoadFromMemory(const char *data, qint64 size);

    bool Empty() const { return m_size.isEmpty(); }
    int Width() const { return m_size.width(); }
    int Height() const { return m_size.height(); }

    // The decoded pixels in 24-bit colour, decoded on the first call. A picture that turns out
    // to be corrupt or truncated while decoding gives a null image and leaves the image empty.
    const QImage &Bitmap();
    // Whether the pixels have been decoded and are kept; never true for a corrupt picture.
    bool Decoded() const { return m_decoded; }
    // Lets the decoded pixels go; the next Bitmap() decodes the bytes again.
    void Dormant();

private:
    const char *m_data = nullptr;
    qint64 m_dataSize = 0;
    QSize m_size { 0, 0 }; // 0 x 0 while empty, so that Width() and Height() are 0
    QImage m_bitmap;
    bool m_decoded = false;
};
