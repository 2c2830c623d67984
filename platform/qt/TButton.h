// SPDX-License-Identifier: MIT
#pragma once

#include "TControl.h"

#include <QPushButton>

#include <functional>

// A push button whose click runs the program's handler. Errors that escape the handler go to
// the event error sink, since Qt lets no exception travel through its event dispatch.
//
// Keyboard: Enter and Space click the focused button; the arrow keys move the focus among the
// buttons of the same parent, wrapping around; the focused button is drawn as the default one.
class TButton : public TControl<QPushButton>
{
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void()>;

    TButton(QWidget *parent, std::u16string_view caption);

    void SetOnClick(TNotifyEvent handler) { m_onClick = std::move(handler); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void runOnClick();
    void focusSibling(bool forward);

    TNotifyEvent m_onClick;
};
