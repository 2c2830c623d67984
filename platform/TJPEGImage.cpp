// SPDX-License-Identifier: MIT
#include "platform/TJPEGImage.h"

void TJPEGImage::clear()
{
    m_data = nullptr;
    m_dataSize = 0;
    m_width = 0;
    m_height = 0;
    Dormant();
}

void TJPEGImage::LoadFromMemory(const char *data, std::int64_t size)
{
    clear();
    if (data == nullptr || size <= 0)
        return;
    int width = 0;
    int height = 0;
    if (!readSize(data, size, width, height) || width <= 0 || height <= 0)
        return;
    m_data = data;
    m_dataSize = size;
    m_width = width;
    m_height = height;
}
