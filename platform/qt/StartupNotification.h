// SPDX-License-Identifier: MIT
#pragma once

#include "TWindowHandle.h"

#include <QByteArray>

// The startup notification of an X11 desktop for an application the program starts for a press:
// an id that carries the X server time of the press, by which the window manager lets the
// application's window come to the front, and the messages that begin its sequence and end one
// that failed. Elsewhere (Wayland, no window) there is no id.
class StartupNotification
{
public:
    struct Application
    {
        QByteArray id;
        QByteArray name;
        QByteArray bin;
        QByteArray icon;
        QByteArray wmClass;
        // Whether the application ends the sequence itself (StartupNotify), or its window
        // can be told by its class: only then is the sequence announced.
        bool announce = false;
    };

    StartupNotification(TWindowHandle owner, const Application &application);

    // DESKTOP_STARTUP_ID for the application; empty without one.
    QByteArray Id() const { return m_id; }
    // Ends the announced sequence of an application that did not start.
    void Failed() const;

private:
    TWindowHandle m_owner = 0;
    QByteArray m_id;
    quint32 m_root = 0;
    bool m_announced = false;
};
