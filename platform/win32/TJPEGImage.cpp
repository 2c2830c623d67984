// SPDX-License-Identifier: MIT
#include "TJPEGImage.h"

#include <climits>
#include <cstring>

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

// The decoder fills a picture cut short with grey rather than failing; a JPEG file ends with
// its end-of-image marker.
bool endsWithItsMarker(const char *data, std::int64_t size)
{
    return size >= 4 && static_cast<unsigned char>(data[size - 2]) == 0xFF
        && static_cast<unsigned char>(data[size - 1]) == 0xD9;
}

} // namespace

void TJPEGImage::clear()
{
    m_data = nullptr;
    m_dataSize = 0;
    m_width = 0;
    m_height = 0;
    m_bitmap = TBitmap();
}

void TJPEGImage::LoadFromMemory(const char *data, std::int64_t size)
{
    clear();
    if (data == nullptr || size <= 0 || size > INT_MAX)
        return;
    int width = 0;
    int height = 0;
    int components = 0;
    if (!stbi_info_from_memory(bytesOf(data), static_cast<int>(size), &width, &height, &components)
        || width <= 0 || height <= 0)
        return;
    m_data = data;
    m_dataSize = size;
    m_width = width;
    m_height = height;
}

const TJPEGImage::TBitmap &TJPEGImage::Bitmap()
{
    if (Decoded() || Empty())
        return m_bitmap;

    int width = 0;
    int height = 0;
    int components = 0;
    stbi_uc *rgb = endsWithItsMarker(m_data, m_dataSize) ? stbi_load_from_memory(bytesOf(m_data),
                       static_cast<int>(m_dataSize), &width, &height, &components, 3)
                                                         : nullptr;
    if (rgb == nullptr || width != m_width || height != m_height) {
        // A corrupt picture is shown as no picture, and not decoded again.
        stbi_image_free(rgb);
        clear();
        return m_bitmap;
    }

    TBitmap bitmap;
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
    m_bitmap = std::move(bitmap);
    return m_bitmap;
}
