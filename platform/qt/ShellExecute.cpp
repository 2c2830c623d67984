// SPDX-License-Identifier: MIT
#include "ShellExecute.h"

#include "core/Utf.h"

#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QUrl>

// The desktop's opener takes no parent window, so owner goes no further.
void ShellExecute(TWindowHandle owner, std::u16string_view fileName)
{
    Q_UNUSED(owner);
    const std::string bytes = ToFileNameBytes(fileName);
    const QByteArray name(bytes.data(), qsizetype(bytes.size()));
    if (ToUtf8(fileName) == bytes) {
        // fromLocalFile: a path given as a URL string would have its non-ASCII bytes encoded
        // twice.
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(name)));
        return;
    }
    // A QUrl holds text, so a name that is not UTF-8 would reach the opener changed. xdg-open
    // gets its very bytes instead, percent-encoded in a file URL, started detached as Qt's
    // desktop services start it.
    const QByteArray url = QByteArrayLiteral("file://") + name.toPercentEncoding("/");
    QProcess::startDetached(QStringLiteral("xdg-open"), { QString::fromLatin1(url) });
}
