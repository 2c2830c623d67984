// SPDX-License-Identifier: MIT
#include "platform/qt/IconImages.h"

#include "platform/TResourceStream.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Builds icon files in memory and checks the images ReadIconImages makes of them. The encoder
// bitmapEntry and the expected image from shownImage draw the same pattern, given by indexAt and
// maskedAt, so a change to the colours or alpha of one needs the same change in the other. The
// function iconFile puts the directory in front of the entries. Results are compared with the
// expected image and, where the two readers follow the same rule, with Qt's; the last test alters
// one thing at a time in a good file and expects no images.
void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// Bits must be 1, 4, 8, 24 or 32, as the encoder lays out any other depth with four bytes a pixel.
struct IconBitmap
{
    int width;
    int height;
    int bits;
    bool alphaChannel = false; // 32 bits only: a real alpha channel, else all alpha bytes 0
};

// A colour index or colour for each pixel, and a mask that leaves a diagonal band transparent.
int indexAt(int x, int y, int bits)
{
    // The value fits the depth and never exceeds 255, so deeper bitmaps can use it as their red
    // byte. At (5, 2) the sum is 41: index 1 at 1 bit, 9 at 4 bits and 41 from 8 bits up.
    return (x * 7 + y * 3) % (1 << qMin(bits, 8));
}
bool maskedAt(int x, int y)
{
    return (x + y) % 5 == 0;
}

// One bitmap entry as Windows stores it: header, colour table, colour rows and mask rows,
// bottom-up, each row padded to four bytes.
QByteArray bitmapEntry(const IconBitmap &b)
{
    QByteArray out;
    const int colours = b.bits <= 8 ? 1 << b.bits : 0;
    put32(out, 40);
    put32(out, static_cast<quint32>(b.width));
    // The header counts the colour rows and the mask rows together, so 32 rows are stored as 64.
    put32(out, static_cast<quint32>(b.height * 2));
    put16(out, 1);
    put16(out, static_cast<quint16>(b.bits));
    // Compression, image size, two resolutions and two colour counts, which completes the 40
    // bytes. A count of 0 colours stands for the full table of the depth.
    for (int i = 0; i < 6; ++i)
        put32(out, 0);
    // The multipliers must match those in shownImage. Entry 2 is blue 74, green 182 and red 106.
    for (int i = 0; i < colours; ++i) {
        out.append(char(i * 37 % 256)); // blue
        out.append(char(i * 91 % 256)); // green
        out.append(char(i * 53 % 256)); // red
        out.append('\0');
    }
    // Rounds the row up to whole 32-bit units. A row of 17 pixels takes 4 bytes at 1 bit, 12 at 4
    // bits and 52 at 24 bits, where the pixels fill 51.
    const int colourStride = (b.width * b.bits + 31) / 32 * 4;
    for (int y = b.height - 1; y >= 0; --y) {
        QByteArray row(colourStride, '\0');
        for (int x = 0; x < b.width; ++x) {
            const int v = indexAt(x, y, b.bits);
            switch (b.bits) {
            case 1:
                // The leftmost pixel is the highest bit: x = 10 goes to bit 5 of byte 1.
                row[x / 8] = char(row[x / 8] | (v << (7 - x % 8)));
                break;
            case 4:
                // Two pixels share a byte, the even one in the high half.
                row[x / 2] = char(row[x / 2] | (v << (x % 2 == 0 ? 4 : 0)));
                break;
            case 8:
                row[x] = char(v);
                break;
            case 24:
                // Bytes are in the order blue, green, red. Products above 255 keep their low byte,
                // so x = 31 gives 279 and is stored as 23; shownImage does the same with % 256.
                row[x * 3] = char(x * 9);
                row[x * 3 + 1] = char(y * 5);
                row[x * 3 + 2] = char(v);
                break;
            default:
                row[x * 4] = char(x * 9);
                row[x * 4 + 1] = char(y * 5);
                row[x * 4 + 2] = char(v);
                // Alpha runs from 40 to 239 outside the mask, so a shown pixel is neither clear
                // nor opaque; x = 10 gives 170. Without an alpha channel each of these bytes is 0
                // and only the mask tells what is transparent.
                row[x * 4 + 3]
                    = b.alphaChannel ? char(maskedAt(x, y) ? 0 : 40 + (x * 13) % 200) : '\0';
                break;
            }
        }
        out.append(row);
    }
    // One bit a pixel at every depth, a set bit meaning transparent. 32-bit bitmaps carry the mask
    // as well.
    const int maskStride = (b.width + 31) / 32 * 4;
    for (int y = b.height - 1; y >= 0; --y) {
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < b.width; ++x) {
            if (maskedAt(x, y))
                row[x / 8] = char(row[x / 8] | (1 << (7 - x % 8)));
        }
        out.append(row);
    }
    return out;
}

// Both lists must run in step: shape i describes entry i.
QByteArray iconFile(const QList<QByteArray> &entries, const QList<IconBitmap> &shapes)
{
    QByteArray out;
    put16(out, 0);
    put16(out, 1);
    put16(out, static_cast<quint16>(entries.size()));
    // The first entry begins right after the 6-byte header and the 16-byte directory records: at
    // 22 for one entry, at 54 for three.
    quint32 offset = 6 + 16 * static_cast<quint32>(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // The size has one byte, and 256 is stored as 0.
        out.append(char(shapes[i].width % 256));
        out.append(char(shapes[i].height % 256));
        // The colour count is a byte too: 2 or 16 for the low depths, and 0 from 8 bits up, as 256
        // would not fit.
        out.append(char(shapes[i].bits <= 4 ? 1 << shapes[i].bits : 0));
        out.append('\0');
        put16(out, 1);
        put16(out, static_cast<quint16>(shapes[i].bits));
        put32(out, static_cast<quint32>(entries[i].size()));
        put32(out, offset);
        offset += static_cast<quint32>(entries[i].size());
    }
    for (const QByteArray &entry : entries)
        out.append(entry);
    return out;
}

// Qt's own reader of the format, the reference the images are compared with.
QList<QImage> readWithQt(const QByteArray &ico)
{
    QByteArray bytes = ico;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    QList<QImage> images;
    // The first image is read before any jump; the loop ends when there is no next one. Images
    // that fail to read are left out, so they show up in the count.
    do {
        const QImage image = reader.read();
        if (!image.isNull())
            images.append(image);
    } while (reader.jumpToNextImage());
    return images;
}

// Equal as shown: colour where opaque, nothing where transparent.
::testing::AssertionResult sameAsShown(const QImage &a, const QImage &b)
{
    // Premultiplying turns each pixel of alpha 0 into plain 0, so colours left behind in
    // transparent places do not count as differences.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (x.size() != y.size())
        return ::testing::AssertionFailure() << "sizes differ";
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            if (x.pixel(col, row) != y.pixel(col, row))
                return ::testing::AssertionFailure()
                    << "pixel " << col << "," << row << ": " << std::hex << x.pixel(col, row)
                    << " against " << y.pixel(col, row);
        }
    }
    return ::testing::AssertionSuccess();
}

// What Windows shows for the bitmap: the colour where the mask is clear (or, with a real alpha
// channel, the colour at that alpha), nothing where it is set.
QImage shownImage(const IconBitmap &b)
{
    QImage image(b.width, b.height, QImage::Format_ARGB32);
    for (int y = 0; y < b.height; ++y) {
        for (int x = 0; x < b.width; ++x) {
            const int v = indexAt(x, y, b.bits);
            QRgb colour = b.bits <= 8 ? qRgb(v * 53 % 256, v * 91 % 256, v * 37 % 256)
                                      : qRgb(v, (y * 5) % 256, (x * 9) % 256);
            // The alpha channel is asked first, since its 0 already stands where the mask is set;
            // the mask decides for all other bitmaps.
            if (b.bits == 32 && b.alphaChannel)
                colour = qRgba(qRed(colour), qGreen(colour), qBlue(colour),
                    maskedAt(x, y) ? 0 : 40 + (x * 13) % 200);
            else if (maskedAt(x, y))
                colour = qRgba(0, 0, 0, 0);
            image.setPixel(x, y, colour);
        }
    }
    return image;
}

class IconBitmapTest : public testing::TestWithParam<IconBitmap>
{
};

} // namespace

TEST(IconImages, EmbeddedIconReadsAsQtReadsIt)
{
    const TResourceStream stream(u"MAINICON", u"RT_GROUP_ICON");
    const QByteArray ico(stream.Memory(), stream.Size());
    const QList<QImage> ours = ReadIconImages(ico);
    const QList<QImage> qt = readWithQt(ico);
    ASSERT_EQ(ours.size(), 1);
    ASSERT_EQ(qt.size(), 1);
    EXPECT_EQ(ours[0].size(), QSize(32, 32));
    EXPECT_TRUE(sameAsShown(ours[0], qt[0]));
    EXPECT_TRUE(ours[0].hasAlphaChannel());
}

TEST_P(IconBitmapTest, ReadsAsWindowsShowsIt)
{
    const IconBitmap shape = GetParam();
    const QByteArray ico = iconFile({ bitmapEntry(shape) }, { shape });
    const QList<QImage> ours = ReadIconImages(ico);
    const QList<QImage> qt = readWithQt(ico);
    ASSERT_EQ(ours.size(), 1);
    ASSERT_EQ(qt.size(), 1);
    EXPECT_EQ(ours[0].size(), QSize(shape.width, shape.height));
    EXPECT_TRUE(sameAsShown(ours[0], shownImage(shape)));
    // Qt's reader agrees, but where it leaves Windows' rule: it ignores the mask of a 24-bit
    // bitmap, and takes a 32-bit one whose alpha bytes are all 0 as wholly transparent.
    if (shape.bits <= 8 || shape.alphaChannel) {
        EXPECT_TRUE(sameAsShown(ours[0], qt[0]));
    }
}

// Width 17 leaves part-filled bytes and padding in the rows, and 256 tests the size stored as 0.
INSTANTIATE_TEST_SUITE_P(Icon, IconBitmapTest,
    testing::Values(IconBitmap { 32, 32, 1 }, IconBitmap { 32, 32, 4 }, IconBitmap { 32, 32, 8 },
        IconBitmap { 32, 32, 24 }, IconBitmap { 32, 32, 32, false },
        IconBitmap { 32, 32, 32, true }, IconBitmap { 17, 5, 1 }, IconBitmap { 17, 5, 4 },
        IconBitmap { 17, 5, 24 }, IconBitmap { 48, 48, 8 }, IconBitmap { 256, 256, 32, true }),
    [](const testing::TestParamInfo<IconBitmap> &shape) {
        // Test names must be unique: 32x32x32 occurs twice, and the suffix tells the two apart.
        return std::to_string(shape.param.width) + "x" + std::to_string(shape.param.height) + "x"
            + std::to_string(shape.param.bits) + (shape.param.alphaChannel ? "Alpha" : "");
    });

TEST(IconImages, ReadsEveryEntry)
{
    // Entries of different lengths, so the second and third are found only by following their own
    // offsets.
    const QList<IconBitmap> shapes = { { 16, 16, 4 }, { 32, 32, 32, true }, { 48, 48, 8 } };
    QList<QByteArray> entries;
    for (const IconBitmap &shape : shapes)
        entries.append(bitmapEntry(shape));
    const QList<QImage> images = ReadIconImages(iconFile(entries, shapes));
    ASSERT_EQ(images.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(images[i].size(), QSize(shapes[i].width, shapes[i].height));
}

// What the reader leaves to a general one, or refuses, without reading past the bytes.
TEST(IconImages, LeavesWhatItCannotReadAlone)
{
    // This entry is 744 bytes long: a 40-byte header, a 64-byte colour table, 512 bytes of colour
    // rows and 128 of mask rows.
    const IconBitmap shape { 32, 32, 4 };
    const QByteArray entry = bitmapEntry(shape);
    const QByteArray good = iconFile({ entry }, { shape });
    auto withEntry = [&](QByteArray changed) { return iconFile({ changed }, { shape }); };
    // Changes four bytes at an offset within the entry, not the file. At 14 the value 16 sets the
    // two bytes of the depth and writes zeros over the low half of the compression field, which
    // was 0 already.
    auto patched = [&](qsizetype at, quint32 value) {
        QByteArray e = entry;
        qToLittleEndian(value, e.data() + at);
        return withEntry(e);
    };
    QByteArray pngEntry = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(200, 'x');
    QByteArray farOffset = good;
    qToLittleEndian<quint32>(1u << 30, farOffset.data() + 6 + 12);
    QByteArray hugeSize = good;
    // Added to the offset 22 in 32 bits, this size wraps round to 6, which would look as if it lay
    // inside the file.
    qToLittleEndian<quint32>(0xFFFFFFF0u, hugeSize.data() + 6 + 8);
    QByteArray noEntries = good.left(6);
    qToLittleEndian<quint16>(0, noEntries.data() + 4);
    QByteArray cursor = good;
    qToLittleEndian<quint16>(2, cursor.data() + 2);

    const struct
    {
        const char *what;
        QByteArray ico;
    } cases[] = {
        { "nothing", QByteArray() },
        { "a cut directory", good.left(10) },
        { "no entries", noEntries },
        { "a cursor file", cursor },
        { "an entry beyond the file", farOffset },
        { "an entry larger than the file", hugeSize },
        { "a PNG entry", withEntry(pngEntry) },
        { "an OS/2 bitmap header", patched(0, 12) },
        { "width 0", patched(4, 0) },
        { "width 300", patched(4, 300) },
        { "height 0", patched(8, 0) },
        { "16 bits per pixel", patched(14, 16) },
        { "run-length compressed", patched(16, 2) },
        { "more colours than the depth holds", patched(32, 17) },
        { "cut pixel rows", withEntry(entry.left(entry.size() - 100)) },
    };
    for (const auto &c : cases)
        EXPECT_TRUE(ReadIconImages(c.ico).isEmpty()) << c.what;
    // The unchanged file must still read, which shows that the refusals above come from the
    // changes.
    EXPECT_EQ(ReadIconImages(good).size(), 1);
}
