// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QIcon>
#include <QObject>

class QMessageBox;

// The icons of the message boxes' standard buttons (OK, Close), one set for the application.
// The style gives every box's buttons new icons, and Qt's pixmap cache keeps each one's pixmap
// once it is painted, about 1 KB a box that outlives the box. Each button gets the icon the same
// button of the application's first box got, so that the cache holds one pixmap a button.
class SharedButtonIcons : public QObject
{
    Q_OBJECT
public:
    // Call before the box is first painted.
    static void Apply(QMessageBox &box);

private:
    explicit SharedButtonIcons(QObject *application);

    QHash<int, QIcon> m_icons;
};
