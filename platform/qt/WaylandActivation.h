// SPDX-License-Identifier: MIT
#pragma once

#include "TWindowHandle.h"

#include <QByteArray>

// On Wayland, the compositor's activation token (xdg_activation_v1) for an application the
// program starts for a press, by which the compositor lets the application's window come to the
// front: asked for with the seat and serial of the press, the owner's surface and the
// application's id. Empty on X11, and where the compositor has no such protocol.
QByteArray WaylandActivationToken(TWindowHandle owner, const QByteArray &applicationId);
