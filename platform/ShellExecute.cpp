// SPDX-License-Identifier: MIT
#include "ShellExecute.h"

#include <QDesktopServices>
#include <QUrl>

void ShellExecute(WId owner, const QString &fileName)
{
    Q_UNUSED(owner);
    // fromLocalFile: a path given as a URL string would have its non-ASCII bytes encoded twice.
    QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}
