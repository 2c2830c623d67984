// SPDX-License-Identifier: MIT
#include "SharedButtonIcons.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>

// Makes standard buttons of later message boxes reuse the icons first seen. Apply finds or creates
// the one store among the application's direct children, then keeps a button's icon if its kind is
// new or else replaces it with the kept one.
SharedButtonIcons::SharedButtonIcons(QObject *application)
    : QObject(application)
{ }

void SharedButtonIcons::Apply(QMessageBox &box)
{
    // Held by the application object, so that the icons go with it.
    QCoreApplication *application = QCoreApplication::instance();
    auto *shared
        = application->findChild<SharedButtonIcons *>(QString(), Qt::FindDirectChildrenOnly);
    if (shared == nullptr)
        shared = new SharedButtonIcons(application);
    const QList<QAbstractButton *> buttons = box.buttons();
    for (QAbstractButton *button : buttons) {
        const QMessageBox::StandardButton which = box.standardButton(button);
        // A custom button has no kind to share by.
        if (which == QMessageBox::NoButton)
            continue;
        const auto icon = shared->m_icons.constFind(which);
        if (icon == shared->m_icons.cend())
            shared->m_icons.insert(which, button->icon());
        else
            button->setIcon(*icon);
    }
}
