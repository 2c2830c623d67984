// SPDX-License-Identifier: MIT
#include "platform/TButton.h"

#include "EventErrors.h"
#include "NativeText.h"

#include <QKeyEvent>

TButton::TButton(TWinControl *parent, std::u16string_view caption)
    : QPushButton(QtString(caption), WidgetOf(parent))
    , TWinControl(this)
{
    // Enter clicks the focused button; outside a dialog only an auto-default button takes it.
    setAutoDefault(true);
    connect(this, &QPushButton::clicked, this, &TButton::Click);
}

void TButton::Click()
{
    RunEventHandler(m_onClick);
}

void TButton::keyPressEvent(QKeyEvent *event)
{
    // Enter clicks only when no Shift, Ctrl or Alt is held.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter
        && (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        event->ignore();
        return;
    }
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_Right:
        case Qt::Key_Down:
            focusSibling(true);
            return;
        case Qt::Key_Left:
        case Qt::Key_Up:
            focusSibling(false);
            return;
        default:
            break;
        }
    }
    QPushButton::keyPressEvent(event);
}

void TButton::focusSibling(bool forward)
{
    // The focus chain is the tab order; the first button of the same parent along it is next.
    for (QWidget *w = forward ? nextInFocusChain() : previousInFocusChain(); w != this;
         w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (qobject_cast<TButton *>(w) && w->parentWidget() == parentWidget() && w->isEnabled()
            && w->isVisible()) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

void TButton::focusInEvent(QFocusEvent *event)
{
    setDefault(true);
    QPushButton::focusInEvent(event);
}

void TButton::focusOutEvent(QFocusEvent *event)
{
    // A box that takes the focus for a while leaves the button as it is drawn beneath it.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        setDefault(false);
    QPushButton::focusOutEvent(event);
}
