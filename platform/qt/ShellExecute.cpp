// SPDX-License-Identifier: MIT
#include "ShellExecute.h"

#include "core/Utf.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>

// The desktop's opener takes no parent window, so owner goes no further.
void ShellExecute(TWindowHandle owner, std::u16string_view fileName)
{
    Q_UNUSED(owner);
    const std::string bytes = ToFileNameBytes(fileName);
    // fromLocalFile: a path given as a URL string would have its non-ASCII bytes encoded twice.
    QDesktopServices::openUrl(
        QUrl::fromLocalFile(QFile::decodeName(QByteArray(bytes.data(), qsizetype(bytes.size())))));
}
