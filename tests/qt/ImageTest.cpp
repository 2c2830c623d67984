// SPDX-License-Identifier: MIT
#include "platform/TForm.h"
#include "platform/TImage.h"
#include "platform/TJPEGImage.h"
#include "platform/TResourceStream.h"
#include "platform/qt/NativeAccess.h"
#include "tests/shared/DamagedPictures.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Checks how TJPEGImage loads and decodes pictures and how TImage paints them. Loading takes the
// size from the header, the first call of Bitmap decodes, and Decoded tells the tests which of the
// two has happened. The picture reads the caller's bytes in place, so each test keeps its array
// alive and unchanged from loading to decoding, except the one that alters it on purpose. Pixels
// are compared with Qt's own JPEG decoder within a small tolerance, and painting is checked on a
// grabbed image of a coloured parent with the box inside it.
constexpr QSize coverSize(261, 384);
constexpr QSize coverBox(153, 217);

// The embedded cover, served in place.
QByteArray coverBytes()
{
    // Nothing is copied: the array still points at the resource after the stream is gone, so it
    // relies on the embedded data staying where it is.
    const TResourceStream stream(u"COVER", u"RT_RCDATA");
    return QByteArray::fromRawData(stream.Memory(), stream.Size());
}

// The tolerance is inclusive and applies to each colour channel by itself; alpha is not compared.
bool sameWithin(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The largest difference of any channel of any pixel; both images must be of the same size.
int largestDifference(const QImage &a, const QImage &b)
{
    // One common format lets an RGB888 picture be compared with whatever format Qt's decoder
    // chose. Two null images would give 0, a perfect match, so callers check the sizes first.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int largest = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row);
            const QRgb q = y.pixel(column, row);
            largest = qMax(largest, std::abs(qRed(p) - qRed(q)));
            largest = qMax(largest, std::abs(qGreen(p) - qGreen(q)));
            largest = qMax(largest, std::abs(qBlue(p) - qBlue(q)));
        }
    }
    return largest;
}

// Serves any case type with a name member. The name becomes part of the test's name, so it must be
// unique and made of letters, digits and underscores.
template<typename Case> std::string caseName(const testing::TestParamInfo<Case> &info)
{
    return info.param.name;
}

// libjpeg-turbo inside Qt's plugin and ours may pick other IDCT or upsampling methods.
constexpr int decoderTolerance = 4;

} // namespace

// The cover picture

TEST(JPEGImage, LoadingTheCoverReadsOnlyItsHeader)
{
    const QByteArray cover = coverBytes();
    TJPEGImage picture;
    picture.LoadFromMemory(cover.constData(), cover.size());
    // A picture counts as present once its header has been read; a failed decode can still make it
    // empty later, as the tests of damaged pictures show.
    EXPECT_FALSE(picture.Empty());
    EXPECT_EQ(picture.Width(), 261);
    EXPECT_EQ(picture.Height(), 384);
    EXPECT_FALSE(picture.Decoded());
}

TEST(JPEGImage, CoverIsDecodedOnceAndKept)
{
    const QByteArray cover = coverBytes();
    TJPEGImage picture;
    picture.LoadFromMemory(cover.constData(), cover.size());

    const QImage &first = BitmapOf(picture);
    EXPECT_TRUE(picture.Decoded());
    EXPECT_EQ(first.size(), coverSize);
    EXPECT_EQ(first.format(), QImage::Format_RGB888);
    const uchar *pixels = first.constBits();
    EXPECT_EQ(BitmapOf(picture).constBits(), pixels);
    EXPECT_FALSE(picture.Empty());
}

TEST(JPEGImage, DormantPictureLetsItsPixelsGoAndDecodesThemAgain)
{
    const QByteArray cover = coverBytes();
    TJPEGImage picture;
    picture.LoadFromMemory(cover.constData(), cover.size());
    const QImage decoded = BitmapOf(picture);

    picture.Dormant();
    EXPECT_FALSE(picture.Decoded());
    EXPECT_FALSE(picture.Empty());
    EXPECT_EQ(picture.Width(), 261);
    EXPECT_EQ(BitmapOf(picture), decoded);
    EXPECT_TRUE(picture.Decoded());
}

TEST(JPEGImage, CoverPixelsMatchAnIndependentDecoder)
{
    const QByteArray cover = coverBytes();
    TJPEGImage picture;
    picture.LoadFromMemory(cover.constData(), cover.size());
    const QImage reference = QImage::fromData(cover, "JPG");
    ASSERT_EQ(reference.size(), coverSize);
    ASSERT_EQ(BitmapOf(picture).size(), coverSize);
    EXPECT_LE(largestDifference(BitmapOf(picture), reference), decoderTolerance);
}

// The bytes are decoded where the caller keeps them, when the pixels are first asked for:
// ending the picture just after its scan header, in place, after loading spoils the decode.
TEST(JPEGImage, DecodesTheCallersBytesInPlace)
{
    QByteArray bytes = coverBytes();
    bytes.detach();
    TJPEGImage picture;
    picture.LoadFromMemory(bytes.constData(), bytes.size());
    const qsizetype scan = qsizetype(ScanDataStart(bytes.toStdString()));
    ASSERT_GT(scan, 0);
    const char *before = bytes.constData();
    bytes[scan] = '\xFF';
    bytes[scan + 1] = '\xD9';
    ASSERT_EQ(bytes.constData(), before);
    EXPECT_TRUE(BitmapOf(picture).isNull());
    EXPECT_TRUE(picture.Empty());
}

// Damaged pictures, as both platforms answer them

namespace {
class DamagedPictureTest : public testing::TestWithParam<DamagedPicture>
{
};
} // namespace

TEST_P(DamagedPictureTest, IsShownOnlyWhenItDecodesWhole)
{
    const DamagedPicture &c = GetParam();
    TJPEGImage picture;
    EXPECT_NO_THROW(picture.LoadFromMemory(c.bytes.data(), qint64(c.bytes.size())));
    EXPECT_EQ(picture.Empty(), c.answer == PictureAnswer::NoPicture);
    EXPECT_FALSE(picture.Decoded());

    if (c.answer == PictureAnswer::Shown) {
        EXPECT_EQ(BitmapOf(picture).size(), coverSize);
        EXPECT_TRUE(picture.Decoded());
        EXPECT_FALSE(picture.Empty());
        return;
    }
    EXPECT_NO_THROW(EXPECT_TRUE(BitmapOf(picture).isNull()));
    EXPECT_TRUE(picture.Empty());
    EXPECT_EQ(picture.Width(), 0);
    EXPECT_EQ(picture.Height(), 0);
    EXPECT_FALSE(picture.Decoded());
    EXPECT_TRUE(BitmapOf(picture).isNull());
}

INSTANTIATE_TEST_SUITE_P(Image, DamagedPictureTest,
    testing::ValuesIn(DamagedPictures(coverBytes().toStdString())), caseName<DamagedPicture>);

// Valid pictures of other kinds than the cover

namespace {
// The format is that of the image handed to the encoder, and so decides between a grey and a
// colour JPEG; the decoded bitmap is expected as RGB888 in either case.
struct OtherJpegCase
{
    const char *name;
    QSize size;
    QImage::Format format;
    bool progressive;
};

// GoogleTest finds this overload by the argument's type. Without it a failure would print the raw
// bytes of the struct, pointer included.
void PrintTo(const OtherJpegCase &c, std::ostream *out)
{
    *out << c.name;
}

class OtherJpegTest : public testing::TestWithParam<OtherJpegCase>
{
};

// JPEG codes blocks of 8 by 8 pixels. At 33 by 17 the last column and row of blocks are only
// partly used, and at 1 by 1 nearly the whole block is padding that must be cut off.
const OtherJpegCase otherJpegCases[] = {
    { "Progressive", QSize(120, 80), QImage::Format_RGB32, true },
    { "Greyscale", QSize(64, 48), QImage::Format_Grayscale8, false },
    { "SizeNotAWholeNumberOfBlocks", QSize(33, 17), QImage::Format_RGB32, false },
    { "OnePixel", QSize(1, 1), QImage::Format_RGB32, false },
};

QByteArray encodedJpeg(const OtherJpegCase &c)
{
    // Red grows from left to right and green from top to bottom, so swapped or shifted pixels
    // show. In a width of 120, x = 60 gives red 127.
    QImage source(c.size, QImage::Format_RGB32);
    for (int y = 0; y < c.size.height(); ++y) {
        for (int x = 0; x < c.size.width(); ++x)
            source.setPixel(x, y, qRgb(x * 255 / c.size.width(), y * 255 / c.size.height(), 128));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(c.progressive);
    // A failed write gives an empty array, which the test asserts against before it decodes.
    if (!writer.write(source.convertToFormat(c.format)))
        return {};
    return bytes;
}
} // namespace

TEST_P(OtherJpegTest, DecodesLikeAnIndependentDecoder)
{
    const OtherJpegCase c = GetParam();
    const QByteArray bytes = encodedJpeg(c);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_EQ(bytes.contains("\xFF\xC2"), c.progressive);

    TJPEGImage picture;
    picture.LoadFromMemory(bytes.constData(), bytes.size());
    EXPECT_EQ(QSize(picture.Width(), picture.Height()), c.size);
    const QImage &bitmap = BitmapOf(picture);
    ASSERT_EQ(bitmap.size(), c.size);
    EXPECT_EQ(bitmap.format(), QImage::Format_RGB888);
    EXPECT_TRUE(picture.Decoded());
    EXPECT_LE(largestDifference(bitmap, QImage::fromData(bytes, "JPG")), decoderTolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Image, OtherJpegTest, testing::ValuesIn(otherJpegCases), caseName<OtherJpegCase>);

// Painting the picture in its box

namespace {
const QColor parentColour(0x2E, 0x8B, 0x57);

enum class Content { Cover, CorruptCover, Nothing };

// The box is the size given to the image, drawn the part of it that the picture should cover; 0 by
// 0 means that nothing is painted.
struct PaintCase
{
    const char *name;
    Content content;
    QSize box;
    QSize drawn;
};

void PrintTo(const PaintCase &c, std::ostream *out)
{
    *out << c.name;
}

class ImagePaintTest : public testing::TestWithParam<PaintCase>
{
};

// The picture keeps its proportions, is rounded down and is never enlarged. In the 153 by 217 box
// the height is the limit: 261 * 217 / 384 = 147.49, so 147. At height 250 the width is 169.92, so
// 169. A box of 300 by 400 has room for the full 261 by 384.
const PaintCase paintCases[] = {
    { "CoverInItsBox", Content::Cover, coverBox, QSize(147, 217) },
    { "CoverInABoxForLargerText", Content::Cover, QSize(177, 250), QSize(169, 250) },
    { "CoverInALargerBoxIsNotEnlarged", Content::Cover, QSize(300, 400), coverSize },
    { "CorruptCoverPaintsNothing", Content::CorruptCover, coverBox, QSize(0, 0) },
    { "NoPicturePaintsNothing", Content::Nothing, coverBox, QSize(0, 0) },
};

// A parent of a known solid colour with the image box at an offset inside it.
struct Scene
{
    explicit Scene(QSize box)
    {
        QPalette palette = WidgetOf(&parent)->palette();
        palette.setColor(QPalette::Window, parentColour);
        WidgetOf(&parent)->setPalette(palette);
        WidgetOf(&parent)->setAutoFillBackground(true);
        WidgetOf(&parent)->resize(box + QSize(2 * margin.x(), 2 * margin.y()));
        WidgetOf(&image)->setGeometry(QRect(margin, box));
        // A palette of the image's own, so that any background it filled would show.
        QPalette own = WidgetOf(&image)->palette();
        own.setColor(QPalette::Window, Qt::magenta);
        WidgetOf(&image)->setPalette(own);
    }

    QImage grab()
    {
        return WidgetOf(&parent)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    static constexpr QPoint margin { 24, 16 };
    // Must stand before the image: members are destroyed in reverse order, so the child goes first
    // and takes itself off its parent, which would otherwise try to delete it.
    TForm parent { u"Scene" };
    TImage image { &parent };
};
} // namespace

TEST_P(ImagePaintTest, DrawsThePictureAtTheTopLeftAndLeavesTheRestToTheParent)
{
    const PaintCase c = GetParam();
    const QByteArray cover = coverBytes();
    const QByteArray corrupt = cover.left(cover.size() / 2);
    Scene scene(c.box);
    if (c.content == Content::Cover)
        scene.image.Picture().LoadFromMemory(cover.constData(), cover.size());
    else if (c.content == Content::CorruptCover)
        scene.image.Picture().LoadFromMemory(corrupt.constData(), corrupt.size());

    const QImage shot = scene.grab();
    ASSERT_EQ(shot.size(), WidgetOf(&scene.parent)->size());
    const QRect drawn(Scene::margin, c.drawn);

    if (!c.drawn.isEmpty()) {
        const QImage expected = BitmapOf(scene.image.Picture())
                                    .scaled(c.drawn, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        int mismatches = 0;
        for (int y = 0; y < c.drawn.height(); y += 3) {
            for (int x = 0; x < c.drawn.width(); x += 3) {
                const QRgb got = shot.pixel(drawn.topLeft() + QPoint(x, y));
                if (!sameWithin(got, expected.pixel(x, y), 2) && ++mismatches <= 5)
                    ADD_FAILURE() << "picture pixel " << x << ", " << y << " differs";
            }
        }
        EXPECT_EQ(mismatches, 0);
    }

    int leaks = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (drawn.contains(x, y))
                continue;
            if (shot.pixel(x, y) != parentColour.rgb() && ++leaks <= 5)
                ADD_FAILURE() << "pixel " << x << ", " << y << " is not the parent's colour";
        }
    }
    EXPECT_EQ(leaks, 0);
}

INSTANTIATE_TEST_SUITE_P(Image, ImagePaintTest, testing::ValuesIn(paintCases), caseName<PaintCase>);

TEST(ImagePaint, PictureIsDecodedAtTheFirstPaintAndOnlyItsShownSizeIsKept)
{
    const QByteArray cover = coverBytes();
    Scene scene(coverBox);
    scene.image.Picture().LoadFromMemory(cover.constData(), cover.size());
    WidgetOf(&scene.parent)->ensurePolished();
    WidgetOf(&scene.image)->ensurePolished();
    EXPECT_FALSE(scene.image.Picture().Decoded());

    scene.grab();
    const TImage &image = scene.image;
    EXPECT_EQ(ShownImage(image).size(), QSize(147, 217));
    // Only what the box shows is kept; the full-size pixels went once the picture was made.
    EXPECT_FALSE(image.Picture().Decoded());
    EXPECT_FALSE(image.Picture().Empty());

    // Painted again, the box draws what it kept, the same pixels, without decoding again.
    const QImage first = scene.grab();
    EXPECT_FALSE(image.Picture().Decoded());
    EXPECT_EQ(scene.grab(), first);
}

TEST(ImagePaint, TakesNoKeyboardFocus)
{
    const TImage image(nullptr);
    EXPECT_EQ(WidgetOf(&image)->focusPolicy(), Qt::NoFocus);
}
