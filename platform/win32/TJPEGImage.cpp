// SPDX-License-Identifier: MIT
#include "platform/TJPEGImage.h"

#include "NativeAccess.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

// stb_image's baseline and progressive JPEG decoder, compiled into this file alone.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#include <stb_image.h>

namespace {

const stbi_uc *bytesOf(const char *data)
{
    return reinterpret_cast<const stbi_uc *>(data);
}

// stb_image makes up what it cannot read: it fills a scan cut short with grey, skips bytes it does
// not expect between segments, and stops at any marker inside a scan. Before it sees them, the
// picture's segments are walked as libjpeg reads them, so that the same bytes are refused on
// both platforms: from the start-of-image marker, segment after segment with nothing between
// them; in the scans, only stuffed bytes and restart markers in their order, and those only with
// a restart interval; the picture ends at its end-of-image marker, and what follows it is not
// the picture's. With header only, the walk stops after the first scan's header; otherwise the
// places of the markers that end the scans go into scanEnds.
bool segmentsAreWhole(
    const char *data, std::int64_t size, bool headerOnly, std::vector<std::size_t> *scanEnds)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    const auto n = static_cast<std::size_t>(size);
    if (n < 2 || p[0] != 0xFF || p[1] != 0xD8)
        return false;
    std::size_t at = 2;
    bool scanned = false;
    bool restarts = false;
    for (;;) {
        if (at >= n || p[at] != 0xFF)
            return false;
        while (at < n && p[at] == 0xFF)
            ++at;
        if (at >= n)
            return false;
        const unsigned char code = p[at++];
        if (code == 0xD9)
            return scanned;
        // Markers without a length have no place between segments.
        if (code == 0x00 || code == 0x01 || (code >= 0xD0 && code <= 0xD8))
            return false;
        if (at + 2 > n)
            return false;
        const std::size_t length = std::size_t { p[at] } << 8 | p[at + 1];
        if (length < 2 || length > n - at)
            return false;
        if (code == 0xDD)
            restarts = length == 4 && (p[at + 2] != 0 || p[at + 3] != 0);
        at += length;
        if (code != 0xDA)
            continue;
        if (headerOnly)
            return true;
        scanned = true;
        unsigned next = 0;
        for (;;) {
            while (at < n && p[at] != 0xFF)
                ++at;
            std::size_t marker = at + 1;
            while (marker < n && p[marker] == 0xFF)
                ++marker;
            if (marker >= n)
                return false;
            if (p[marker] == 0x00) {
                at = marker + 1;
            } else if (p[marker] >= 0xD0 && p[marker] <= 0xD7) {
                if (!restarts || p[marker] != 0xD0 + next)
                    return false;
                next = (next + 1) % 8;
                at = marker + 1;
            } else {
                scanEnds->push_back(at);
                break;
            }
        }
    }
}

// The picture's pixels in rows of red, green and blue, or nothing.
stbi_uc *decoded(const char *data, std::size_t size, int &width, int &height)
{
    int components = 0;
    if (size > INT_MAX)
        return nullptr;
    return stbi_load_from_memory(
        bytesOf(data), static_cast<int>(size), &width, &height, &components, 3);
}

// A scan whose data runs out before its last block is filled with zero bits by stb_image, where
// libjpeg warns. The picture is decoded again with eight bytes of 0xFE (0xFF would begin a
// marker) before the marker that ends each scan: a scan that had all its data never reads them,
// and decodes the same.
bool decodesFromItsOwnData(const char *data, std::size_t size,
    const std::vector<std::size_t> &scanEnds, const stbi_uc *pixels, int width, int height)
{
    std::string padded;
    std::size_t from = 0;
    for (const std::size_t end : scanEnds) {
        padded.append(data + from, end - from).append(8, '\xFE');
        from = end;
    }
    padded.append(data + from, size - from);
    int paddedWidth = 0;
    int paddedHeight = 0;
    stbi_uc *again = decoded(padded.data(), padded.size(), paddedWidth, paddedHeight);
    const bool same = again && paddedWidth == width && paddedHeight == height
        && std::memcmp(again, pixels, static_cast<std::size_t>(width) * height * 3) == 0;
    stbi_image_free(again);
    return same;
}

} // namespace

struct TJPEGImage::Native
{
    // Decodes the picture's pixels on the first call.
    static const TDibPixels &Bitmap(TJPEGImage &picture);

    TDibPixels bitmap;
};

TJPEGImage::TJPEGImage()
    : m_native(std::make_unique<Native>())
{ }

TJPEGImage::~TJPEGImage() = default;

bool TJPEGImage::readSize(const char *data, std::int64_t size, int &width, int &height)
{
    int components = 0;
    return size <= INT_MAX && segmentsAreWhole(data, size, true, nullptr)
        && stbi_info_from_memory(
            bytesOf(data), static_cast<int>(size), &width, &height, &components);
}

const TDibPixels &BitmapOf(TJPEGImage &picture)
{
    return TJPEGImage::Native::Bitmap(picture);
}

const TDibPixels &TJPEGImage::Native::Bitmap(TJPEGImage &picture)
{
    TDibPixels &kept = picture.m_native->bitmap;
    if (picture.Decoded() || picture.Empty())
        return kept;

    int width = 0;
    int height = 0;
    const char *const data = picture.m_data;
    const auto size = static_cast<std::size_t>(picture.m_dataSize);
    std::vector<std::size_t> scanEnds;
    stbi_uc *rgb = segmentsAreWhole(data, picture.m_dataSize, false, &scanEnds)
        ? decoded(data, size, width, height)
        : nullptr;
    if (rgb && !decodesFromItsOwnData(data, size, scanEnds, rgb, width, height)) {
        stbi_image_free(rgb);
        rgb = nullptr;
    }
    if (rgb == nullptr || width != picture.m_width || height != picture.m_height) {
        // A corrupt picture is shown as no picture, and not decoded again.
        stbi_image_free(rgb);
        picture.clear();
        return kept;
    }

    TDibPixels bitmap;
    bitmap.Width = width;
    bitmap.Height = height;
    const int stride = bitmap.BytesPerLine();
    bitmap.Pixels.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        const stbi_uc *in = rgb + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3;
        std::uint8_t *out = bitmap.Pixels.data() + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            out[x * 3] = in[x * 3 + 2];
            out[x * 3 + 1] = in[x * 3 + 1];
            out[x * 3 + 2] = in[x * 3];
        }
    }
    stbi_image_free(rgb);
    kept = std::move(bitmap);
    return kept;
}

bool TJPEGImage::Decoded() const
{
    return !m_native->bitmap.Null();
}

void TJPEGImage::Dormant()
{
    m_native->bitmap = TDibPixels();
}
