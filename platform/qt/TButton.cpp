// SPDX-License-Identifier: MIT
#include "platform/TButton.h"

#include "ControlNative.h"
#include "NativeAccess.h"
#include "NativeText.h"

#include <QKeyEvent>
#include <QPushButton>

namespace {

// The button's widget, which hands its clicks to the button and moves the focus on arrow keys.
class ButtonWidget final : public QPushButton
{
public:
    ButtonWidget(TButton &owner, const QString &caption, QWidget *parent)
        : QPushButton(caption, parent)
    {
        // Enter clicks the focused button; outside a dialog only an auto-default button takes it.
        setAutoDefault(true);
        connect(this, &QPushButton::clicked, this, [&owner] { owner.Click(); });
    }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void focusSibling(bool forward);
};

void ButtonWidget::keyPressEvent(QKeyEvent *event)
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

void ButtonWidget::focusSibling(bool forward)
{
    // The focus chain is the tab order; the first button of the same parent along it is next.
    for (QWidget *w = forward ? nextInFocusChain() : previousInFocusChain(); w != this;
         w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (dynamic_cast<ButtonWidget *>(w) && w->parentWidget() == parentWidget() && w->isEnabled()
            && w->isVisible()) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

void ButtonWidget::focusInEvent(QFocusEvent *event)
{
    setDefault(true);
    QPushButton::focusInEvent(event);
}

void ButtonWidget::focusOutEvent(QFocusEvent *event)
{
    // A box that takes the focus for a while leaves the button as it is drawn beneath it.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        setDefault(false);
    QPushButton::focusOutEvent(event);
}

} // namespace

TButton::TButton(TWinControl *parent, std::u16string_view caption)
    : TWinControl(parent,
        std::make_unique<TWinControl::Native>(
            new ButtonWidget(*this, QtString(caption), WidgetOf(parent))))
{ }
