// SPDX-License-Identifier: MIT
#include "platform/TJPEGImage.h"

#include "NativeAccess.h"

#include <csetjmp>
#include <cstdio>
#include <utility>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

// libjpeg's own error handler ends the process. Ours jumps back to the call that started the
// work instead; the one function below that calls setjmp holds only plain C data, so the jump
// skips no destructor, and it touches no local variable of its own after a jump but the structs.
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

// Reads the header, which gives the picture's size (into *header when asked for); with into, an
// RGB image of that size, the pixels too, row by row. False when the header is unreadable, the
// picture is not of into's size, or libjpeg could read it only by making up missing or corrupt
// data, which it merely warns about and fills with grey.
bool readJpeg(const char *data, std::int64_t size, QSize *header, QImage *into)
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
    if (header)
        *header = QSize(static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height));
    bool ok = true;
    if (into) {
        cinfo.out_color_space = JCS_RGB;
        jpeg_start_decompress(&cinfo);
        ok = static_cast<int>(cinfo.output_width) == into->width()
            && static_cast<int>(cinfo.output_height) == into->height()
            && cinfo.output_components == 3;
        if (ok) {
            uchar *const pixels = into->bits();
            while (cinfo.output_scanline < cinfo.output_height) {
                JSAMPROW row
                    = pixels + static_cast<qsizetype>(cinfo.output_scanline) * into->bytesPerLine();
                jpeg_read_scanlines(&cinfo, &row, 1);
            }
            jpeg_finish_decompress(&cinfo);
        }
    }
    ok = ok && cinfo.err->num_warnings == 0;
    jpeg_destroy_decompress(&cinfo);
    return ok;
}

} // namespace

// The decoded pixels, kept once decoded.
struct TJPEGImage::Native
{
    static const QImage &Bitmap(TJPEGImage &picture);

    QImage bitmap;
};

TJPEGImage::TJPEGImage()
    : m_native(std::make_unique<Native>())
{ }

TJPEGImage::~TJPEGImage() = default;

bool TJPEGImage::readSize(const char *data, std::int64_t size, int &width, int &height)
{
    QSize header;
    if (!readJpeg(data, size, &header, nullptr))
        return false;
    width = header.width();
    height = header.height();
    return true;
}

const QImage &BitmapOf(TJPEGImage &picture)
{
    return TJPEGImage::Native::Bitmap(picture);
}

const QImage &TJPEGImage::Native::Bitmap(TJPEGImage &picture)
{
    QImage &kept = picture.m_native->bitmap;
    if (picture.Decoded() || picture.Empty())
        return kept;

    QImage bitmap(picture.m_width, picture.m_height, QImage::Format_RGB888);
    if (!bitmap.isNull() && readJpeg(picture.m_data, picture.m_dataSize, nullptr, &bitmap))
        kept = std::move(bitmap);
    else
        // A corrupt picture is shown as no picture, and not decoded again.
        picture.clear();
    return kept;
}

bool TJPEGImage::Decoded() const
{
    return !m_native->bitmap.isNull();
}

void TJPEGImage::Dormant()
{
    m_native->bitmap = QImage();
}
