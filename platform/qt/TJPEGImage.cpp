// SPDX-License-Identifier: MIT
#include "TJPEGImage.h"

#include <csetjmp>
#include <cstdio>
#include <utility>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

// libjpeg's own error handler ends the process. Ours jumps back to the call that started the
// work instead; the functions below that call setjmp hold only plain C data, so the jump skips
// no destructor, and they touch no local variable of their own after a jump but the structs.
namespace {

struct ErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

void jumpOnError(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(cinfo->err)->jump, 1);
}

// Warnings are counted by libjpeg (num_warnings) and judged by us; nothing goes to stderr.
void discardMessage(j_common_ptr) { }

void installErrorManager(jpeg_decompress_struct *cinfo, ErrorManager *errors)
{
    cinfo->err = jpeg_std_error(&errors->pub);
    errors->pub.error_exit = jumpOnError;
    errors->pub.output_message = discardMessage;
}

const unsigned char *bytesOf(const char *data)
{
    return reinterpret_cast<const unsigned char *>(data);
}

// The size from the header, or false when the header is unreadable or was read only by
// making up missing or corrupt data.
bool readHeader(const char *data, qint64 size, int *width, int *height)
{
    // Zeroed, so that destroying it is harmless even when creating it failed.
    jpeg_decompress_struct cinfo {};
    ErrorManager errors;
    installErrorManager(&cinfo, &errors);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytesOf(data), static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    const bool ok = cinfo.err->num_warnings == 0;
    *width = static_cast<int>(cinfo.image_width);
    *height = static_cast<int>(cinfo.image_height);
    jpeg_destroy_decompress(&cinfo);
    return ok;
}

// Decodes the whole picture as RGB, row by row into the given rows of width * 3 bytes each.
// Corrupt or missing data, which libjpeg only warns about and fills with grey, fails it.
bool decodeRgb(
    const char *data, qint64 size, uchar *rows, qsizetype bytesPerLine, int width, int height)
{
    jpeg_decompress_struct cinfo {};
    ErrorManager errors;
    installErrorManager(&cinfo, &errors);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytesOf(data), static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    bool ok = static_cast<int>(cinfo.output_width) == width
        && static_cast<int>(cinfo.output_height) == height && cinfo.output_components == 3;
    if (ok) {
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = rows + static_cast<qsizetype>(cinfo.output_scanline) * bytesPerLine;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        ok = cinfo.err->num_warnings == 0;
    }
    jpeg_destroy_decompress(&cinfo);
    return ok;
}

} // namespace

void TJPEGImage::LoadFromMemory(const char *data, qint64 size)
{
    m_data = nullptr;
    m_dataSize = 0;
    m_size = QSize(0, 0);
    m_bitmap = QImage();
    m_decoded = false;
    if (data == nullptr || size <= 0)
        return;

    int width = 0;
    int height = 0;
    if (!readHeader(data, size, &width, &height) || width <= 0 || height <= 0)
        return;
    m_data = data;
    m_dataSize = size;
    m_size = QSize(width, height);
}

const QImage &TJPEGImage::Bitmap()
{
    if (m_decoded || Empty())
        return m_bitmap;

    QImage bitmap(m_size, QImage::Format_RGB888);
    if (!bitmap.isNull()
        && decodeRgb(m_data, m_dataSize, bitmap.bits(), bitmap.bytesPerLine(), m_size.width(),
            m_size.height())) {
        m_bitmap = std::move(bitmap);
        m_decoded = true;
    } else {
        // A corrupt picture is shown as no picture, and not decoded again.
        m_data = nullptr;
        m_dataSize = 0;
        m_size = QSize(0, 0);
    }
    return m_bitmap;
}

void TJPEGImage::Dormant()
{
    m_bitmap = QImage();
    m_decoded = false;
}
