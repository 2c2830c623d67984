// SPDX-License-Identifier: MIT
#include "ResourceIcon.h"

#include "IconImages.h"
#include "TResourceStream.h"
#include "core/Exception.h"

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QPixmap>
#include <QStyle>

#include <utility>

QIcon IconFromResource(std::u16string_view name, std::u16string_view type)
{
    QIcon icon;
    try {
        const TResourceStream stream(name, type);
        const QByteArrayView ico(stream.Memory(), stream.Size());
        // An .ico may hold several sizes; each one goes into the icon.
        QList<QImage> images = ReadIconImages(ico);
        if (images.isEmpty()) {
            // Entries of other kinds (PNG, say) are left to Qt's own reader.
            QByteArray bytes = QByteArray::fromRawData(ico.data(), ico.size());
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, "ico");
            do {
                const QImage image = reader.read();
                if (!image.isNull())
                    images.append(image);
            } while (reader.jumpToNextImage());
        }
        for (const QImage &image : std::as_const(images))
            icon.addPixmap(QPixmap::fromImage(image));
    } catch (const EResNotFound &) { }
    if (icon.isNull())
        icon = QApplication::style()->standardIcon(QStyle::SP_DesktopIcon);
    return icon;
}
