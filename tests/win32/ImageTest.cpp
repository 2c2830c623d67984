// SPDX-License-Identifier: MIT
#include "TestSupport.h"
#include "platform/TJPEGImage.h"
#include "platform/win32/NativeAccess.h"
#include "tests/shared/DamagedPictures.h"

#include <gtest/gtest.h>
#include <wincodec.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string coverBytes()
{
    return EmbeddedBytes(u"COVER", u"RT_RCDATA");
}

// The cover as Windows' own codecs decode it, in 24-bit rows of blue, green and red.
std::vector<std::uint8_t> decodedBySystem(const std::string &jpeg, UINT &width, UINT &height)
{
    std::vector<std::uint8_t> pixels;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IWICImagingFactory *factory = nullptr;
    IWICStream *stream = nullptr;
    IWICBitmapDecoder *decoder = nullptr;
    IWICBitmapFrameDecode *frame = nullptr;
    IWICFormatConverter *converter = nullptr;
    // Each step needs the one before it, and the chain stops at the first that fails. The pixels
    // then stay empty, which is how the caller learns of the failure.
    if (SUCCEEDED(CoCreateInstance(
            CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory)))
        && SUCCEEDED(factory->CreateStream(&stream))
        && SUCCEEDED(stream->InitializeFromMemory(
            reinterpret_cast<BYTE *>(const_cast<char *>(jpeg.data())), DWORD(jpeg.size())))
        && SUCCEEDED(factory->CreateDecoderFromStream(
            stream, nullptr, WICDecodeMetadataCacheOnDemand, &decoder))
        && SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(frame->GetSize(&width, &height))
        && SUCCEEDED(factory->CreateFormatConverter(&converter))
        && SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat24bppBGR,
            WICBitmapDitherTypeNone, nullptr, 0, WICBitmapPaletteTypeCustom))) {
        // Rows are padded to a multiple of four bytes, as in a DIB: 261 pixels take 783 bytes and
        // the row 784.
        const UINT stride = (width * 3 + 3) / 4 * 4;
        pixels.resize(std::size_t(stride) * height);
        // A failed copy may have filled part of the buffer, so it is emptied to count as a
        // failure.
        if (FAILED(converter->CopyPixels(nullptr, stride, UINT(pixels.size()), pixels.data())))
            pixels.clear();
    }
    // Released in the reverse order of their making; those the chain never reached are still null.
    // The stream reads the memory of jpeg itself, so it must be gone before the caller lets that
    // go.
    for (IUnknown *object :
        std::initializer_list<IUnknown *> { converter, frame, decoder, stream, factory })
        if (object)
            object->Release();
    return pixels;
}

} // namespace

// The size is known from the header alone; the costly decoding waits until the pixels are asked
// for.
TEST(JPEGImage, LoadingTheCoverReadsOnlyItsHeader)
{
    const std::string cover = coverBytes();
    TJPEGImage picture;
    picture.LoadFromMemory(cover.data(), std::int64_t(cover.size()));
    EXPECT_FALSE(picture.Empty());
    EXPECT_EQ(picture.Width(), 261);
    EXPECT_EQ(picture.Height(), 384);
    EXPECT_FALSE(picture.Decoded());
}

TEST(JPEGImage, CoverIsDecodedOnceKeptAndLetGoWhenDormant)
{
    const std::string cover = coverBytes();
    TJPEGImage picture;
    picture.LoadFromMemory(cover.data(), std::int64_t(cover.size()));
    const TDibPixels &first = BitmapOf(picture);
    ASSERT_FALSE(first.Null());
    EXPECT_TRUE(picture.Decoded());
    EXPECT_EQ(first.Width, 261);
    EXPECT_EQ(first.Height, 384);
    EXPECT_EQ(first.Pixels.size(), std::size_t(first.BytesPerLine()) * 384);
    // The same address at the next call shows that the kept pixels were handed out again and not a
    // second decoding.
    const std::uint8_t *pixels = first.Pixels.data();
    EXPECT_EQ(BitmapOf(picture).Pixels.data(), pixels) << "decoded again";

    // A copy, because Dormant lets the picture's own pixels go and first refers to them.
    const std::vector<std::uint8_t> decoded = first.Pixels;
    picture.Dormant();
    EXPECT_FALSE(picture.Decoded());
    EXPECT_FALSE(picture.Empty());
    // The compressed data outlives Dormant, so the picture can be decoded anew and must give the
    // same pixels.
    EXPECT_EQ(BitmapOf(picture).Pixels, decoded);
}

// Decoders differ by a few levels (their inverse transforms and upsampling differ).
TEST(JPEGImage, CoverPixelsMatchTheSystemsOwnDecoder)
{
    const std::string cover = coverBytes();
    UINT width = 0;
    UINT height = 0;
    const std::vector<std::uint8_t> reference = decodedBySystem(cover, width, height);
    ASSERT_FALSE(reference.empty()) << "the system's codecs could not decode the cover";
    ASSERT_EQ(width, 261u);
    ASSERT_EQ(height, 384u);

    TJPEGImage picture;
    picture.LoadFromMemory(cover.data(), std::int64_t(cover.size()));
    const TDibPixels &bitmap = BitmapOf(picture);
    // Equal sizes at an equal height mean equal row lengths, which lets one index serve both
    // buffers below.
    ASSERT_EQ(bitmap.Pixels.size(), reference.size());
    long total = 0;
    int distant = 0;
    int values = 0;
    for (int y = 0; y < 384; ++y) {
        // Runs over the 783 colour bytes of a row and leaves out the padding byte, whose value
        // means nothing.
        for (int x = 0; x < 261 * 3; ++x) {
            const std::size_t at = std::size_t(y) * bitmap.BytesPerLine() + x;
            const int difference = std::abs(int(bitmap.Pixels[at]) - int(reference[at]));
            total += difference;
            distant += difference > 16;
            ++values;
        }
    }
    EXPECT_LE(double(total) / values, 2.0);
    // With 384 rows of 783 values, 300672 in all, at most 3006 may differ by more than 16 levels.
    // The mean alone would hide a small area that is badly wrong.
    EXPECT_LT(distant * 100, values);
}

namespace {

class DamagedPictureTest : public testing::TestWithParam<DamagedPicture>
{
};

} // namespace

// Damage is found in two places. Loading never throws and leaves the picture empty when there is
// no usable header; damage further in comes to light only when the pixels are asked for.
TEST_P(DamagedPictureTest, IsShownOnlyWhenItDecodesWhole)
{
    const DamagedPicture &c = GetParam();
    TJPEGImage picture;
    EXPECT_NO_THROW(picture.LoadFromMemory(c.bytes.data(), std::int64_t(c.bytes.size())));
    EXPECT_EQ(picture.Empty(), c.answer == PictureAnswer::NoPicture);
    EXPECT_FALSE(picture.Decoded());

    // This call decodes, and may change the picture: one that looked whole after loading turns
    // empty if its data does not decode to the end.
    const TDibPixels &bitmap = BitmapOf(picture);
    if (c.answer == PictureAnswer::Shown) {
        EXPECT_EQ(bitmap.Width, 261);
        EXPECT_EQ(bitmap.Height, 384);
        EXPECT_TRUE(picture.Decoded());
        EXPECT_FALSE(picture.Empty());
        return;
    }
    EXPECT_TRUE(bitmap.Null());
    EXPECT_TRUE(picture.Empty());
    // After a failed decoding the size from the header is forgotten too, so nobody reserves room
    // for a picture that cannot be drawn.
    EXPECT_EQ(picture.Width(), 0);
    EXPECT_EQ(picture.Height(), 0);
    EXPECT_FALSE(picture.Decoded());
}

INSTANTIATE_TEST_SUITE_P(Image, DamagedPictureTest,
    testing::ValuesIn(DamagedPictures(coverBytes())),
    [](const testing::TestParamInfo<DamagedPicture> &c) { return std::string(c.param.name); });
