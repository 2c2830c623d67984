// SPDX-License-Identifier: MIT
#pragma once

#include "platform/TWinControl.h"

#include <QPointer>
#include <QWidget>

// A control's widget: Qt deletes it with its parent widget, or the control with itself, whichever
// comes first. Each kind of control makes its own, a small subclass where the control has events
// to hear of.
struct TWinControl::Native
{
    explicit Native(QWidget *widget)
        : Widget(widget)
    { }
    virtual ~Native() { delete Widget.data(); }
    Native(const Native &) = delete;
    Native &operator=(const Native &) = delete;

    QPointer<QWidget> Widget;
};
