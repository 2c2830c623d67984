// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QList>

// The images of a Windows icon file (.ico) whose entries are uncompressed bitmaps of 1, 4, 8, 24
// or 32 bits per pixel with their transparency mask, as ARGB32 images. Reading them here spares
// the program the image plugins, which cost it more at start than the rest of its window.
// Returns nothing when the file is not such an icon, or holds an entry of another kind (a PNG
// entry, say), so that the caller can hand it to a general reader instead.
QList<QImage> ReadIconImages(QByteArrayView ico);
