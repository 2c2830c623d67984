// SPDX-License-Identifier: MIT
#include "IconImages.h"

#include <QtEndian>

namespace {

// Decodes the bitmaps of an icon file into images. ReadIconImages checks the file's directory,
// cuts out each entry's bytes and hands them to readBitmap, which works out where palette, colour
// rows and mask rows lie, and that they fit, before it reads a pixel. One refused entry empties
// the whole result, so the caller never gets only some of the sizes. The helpers u16 and u32 check
// no bounds: the length must be tested before they are called.
constexpr qsizetype DirectorySize = 6;
constexpr qsizetype EntrySize = 16;
constexpr quint32 InfoHeaderSize = 40;

quint16 u16(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.data() + at);
}

quint32 u32(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.data() + at);
}

// One entry's bitmap: a BITMAPINFOHEADER, its colour table, the colour rows and the mask rows,
// rows bottom-up and padded to four bytes.
QImage readBitmap(QByteArrayView bitmap)
{
    // The size is tested first so that the header's fields can be read. A PNG entry is refused
    // here, as its first four bytes do not read as 40.
    if (bitmap.size() < InfoHeaderSize || u32(bitmap, 0) != InfoHeaderSize)
        return {};
    const qint32 width = static_cast<qint32>(u32(bitmap, 4));
    // The header counts colour and mask rows together: a 32 by 32 image has 64 here.
    const qint32 doubleHeight = static_cast<qint32>(u32(bitmap, 8));
    const int bits = u16(bitmap, 14);
    const quint32 compression = u32(bitmap, 16);
    const quint32 coloursUsed = u32(bitmap, 32);
    const int height = doubleHeight / 2;
    // A negative height, which marks rows stored top-down, is refused too. The limit of 256 keeps
    // the sizes computed below small.
    if (width <= 0 || width > 256 || height <= 0 || height > 256 || compression != 0
        || !(bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32))
        return {};

    // Zero colours used means a full palette, 256 entries at 8 bits; 24 and 32 bits are read
    // without one.
    const qsizetype colours = bits <= 8 ? (coloursUsed != 0 ? coloursUsed : 1u << bits) : 0;
    if (colours > (qsizetype(1) << bits))
        return {};
    const qsizetype paletteAt = InfoHeaderSize;
    // Rounds the row's bits up to whole 32-bit units: 17 pixels of 4 bits are 68 bits, so 3 units
    // or 12 bytes.
    const qsizetype colourStride = ((qsizetype(width) * bits + 31) / 32) * 4;
    const qsizetype maskStride = ((qsizetype(width) + 31) / 32) * 4;
    const qsizetype colourAt = paletteAt + colours * 4;
    const qsizetype maskAt = colourAt + colourStride * height;
    // This one test covers every row read below. A 16 by 16 image of 4 bits needs 40 + 64 + 128 +
    // 64 = 296 bytes.
    if (maskAt + maskStride * height > bitmap.size())
        return {};

    const auto *data = reinterpret_cast<const uchar *>(bitmap.data());
    auto paletteColour = [&](qsizetype index) -> QRgb {
        // A palette may be shorter than the pixel values allow; an index past its end gives black
        // instead of bytes from the colour rows.
        if (index >= colours)
            return qRgb(0, 0, 0);
        const uchar *bgr = data + paletteAt + index * 4;
        return qRgb(bgr[2], bgr[1], bgr[0]);
    };

    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        const uchar *row = data + colourAt + colourStride * (height - 1 - y);
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            switch (bits) {
            case 1:
                // The leftmost pixel is the highest bit: x = 9 is bit 6 of byte 1.
                out[x] = paletteColour((row[x / 8] >> (7 - x % 8)) & 1);
                break;
            case 4:
                out[x] = paletteColour((row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F);
                break;
            case 8:
                out[x] = paletteColour(row[x]);
                break;
            case 24:
                out[x] = qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
                break;
            default: // 32
                out[x] = qRgba(row[x * 4 + 2], row[x * 4 + 1], row[x * 4], row[x * 4 + 3]);
                // If this stays false, the alpha bytes are all zero and the mask decides instead;
                // otherwise the image would be wholly invisible.
                anyAlpha = anyAlpha || row[x * 4 + 3] != 0;
                break;
            }
        }
    }
    // A 32-bit image with an alpha channel of its own ignores the mask; every other takes it.
    if (!(bits == 32 && anyAlpha)) {
        for (int y = 0; y < height; ++y) {
            const uchar *mask = data + maskAt + maskStride * (height - 1 - y);
            auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const bool transparent = (mask[x / 8] >> (7 - x % 8)) & 1;
                // A set mask bit means transparent. The others are made opaque, since 32-bit
                // pixels arrive here with alpha 0.
                out[x] = transparent ? qRgba(0, 0, 0, 0) : (out[x] | 0xFF000000u);
            }
        }
    }
    return image;
}

} // namespace

QList<QImage> ReadIconImages(QByteArrayView ico)
{
    if (ico.size() < DirectorySize || u16(ico, 0) != 0 || u16(ico, 2) != 1)
        return {};
    const int count = u16(ico, 4);
    if (count == 0 || DirectorySize + EntrySize * count > ico.size())
        return {};

    QList<QImage> images;
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = DirectorySize + EntrySize * i;
        const quint32 size = u32(ico, entry + 8);
        const quint32 offset = u32(ico, entry + 12);
        // Subtracting, once the offset is known to fit, avoids the overflow that offset + size
        // could have in 32 bits.
        if (offset > quint64(ico.size()) || size > quint64(ico.size()) - offset)
            return {};
        const QImage image = readBitmap(ico.sliced(offset, size));
        if (image.isNull())
            return {};
        images.append(image);
    }
    return images;
}
