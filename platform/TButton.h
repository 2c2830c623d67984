// SPDX-License-Identifier: MIT
#pragma once

#include "platform/TWinControl.h"

#include <functional>
#include <string_view>

#ifndef _WIN32
#include <QPushButton>
#endif

// A push button whose click runs the program's handler. Errors that escape the handler go to
// the event error sink: neither toolkit lets an exception travel through its dispatch of an
// event.
//
// Keyboard: Enter and Space click the focused button, which is drawn as the default one; the
// arrow keys move the focus among the buttons of the same parent that follow each other in the
// tab order, wrapping around.
#ifdef _WIN32
class TButton : public TWinControl
#else
class TButton : public QPushButton, public TWinControl
#endif
{
#ifndef _WIN32
    Q_OBJECT
#endif
public:
    using TNotifyEvent = std::function<void()>;

    TButton(TWinControl *parent, std::u16string_view caption);
#ifdef _WIN32
    ~TButton() override;
#endif

    void SetOnClick(TNotifyEvent handler)
    {
        m_onClick = std::move(handler);
    }
    // Runs the handler as a click does.
    void Click();

private:
    TNotifyEvent m_onClick;

    // What is native: how each window system delivers the click and the keys.
#ifdef _WIN32
protected:
    void Notified(WORD code) override;
    void WindowMade() override;
    bool ShowsText() const override
    {
        return true;
    }

private:
    static LRESULT CALLBACK subclassProc(
        HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data);
#else
protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void focusSibling(bool forward);
#endif
};
