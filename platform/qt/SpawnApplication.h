// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

#include <gio/gdesktopappinfo.h>

#include <string>
#include <vector>

class GioLibrary;

// Starts the application of a desktop entry for one document, with its Exec line's command,
// in the environment the program started with plus the launch's own variables ("NAME=value").
// It returns once the application's program is executed, and tells why that failed, if it did;
// an application that starts and then ends is none of its business.
QString SpawnApplication(const GioLibrary &gio, GDesktopAppInfo *application,
    const QByteArray &path, const QByteArray &uri, const std::vector<std::string> &variables);
