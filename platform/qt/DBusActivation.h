// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Asks an application that the session bus starts (DBusActivatable) to open a document, through
// org.freedesktop.Application.Open. The application may take as long as it needs to come up:
// when the bus stops waiting for it first, the document goes to it once it has claimed its name.
// failed gets why it cannot be started, in the user's words.
void OpenThroughDBus(const QString &application, const QByteArray &uri, const QByteArray &startupId,
    const std::function<void(const QString &reason)> &failed);
