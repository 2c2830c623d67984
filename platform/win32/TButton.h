// SPDX-License-Identifier: MIT
#pragma once

#include "TWinControl.h"

#include <functional>

// A standard push button whose click runs the program's handler. Errors that escape the handler
// go to the event error sink: no exception may travel through the system's dispatch of a
// message.
//
// Enter and Space click the focused button, which is drawn as the default push button; the
// arrow keys move the focus among the buttons that follow each other in the tab order.
class TButton : public TWinControl
{
public:
    using TNotifyEvent = std::function<void()>;

    TButton(TWinControl *parent, std::u16string_view caption);
    ~TButton() override;

    void SetOnClick(TNotifyEvent handler) { m_onClick = std::move(handler); }
    // Runs the handler as a click does.
    void Click();

protected:
    void Notified(WORD code) override;
    void WindowMade() override;
    bool ShowsText() const override { return true; }

private:
    static LRESULT CALLBACK subclassProc(
        HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data);

    TNotifyEvent m_onClick;
};
