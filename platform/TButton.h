// SPDX-License-Identifier: MIT
#pragma once

#include "platform/TWinControl.h"

#include <functional>
#include <string_view>

// A push button whose click runs the program's handler. Errors that escape the handler go to
// the event error sink: neither toolkit lets an exception travel through its dispatch of an
// event.
//
// Keyboard: Enter and Space click the focused button, which is drawn as the default one; the
// arrow keys move the focus among the buttons of the same parent that follow each other in the
// tab order, wrapping around.
class TButton : public TWinControl
{
public:
    // How the window system delivers the click and the keys.
    struct Native;

    using TNotifyEvent = std::function<void()>;

    TButton(TWinControl *parent, std::u16string_view caption);

    void SetOnClick(TNotifyEvent handler) { m_onClick = std::move(handler); }
    // Runs the handler as a click does.
    void Click();

private:
    TNotifyEvent m_onClick;
};
