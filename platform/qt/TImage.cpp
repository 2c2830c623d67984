// SPDX-License-Identifier: MIT
#include "TImage.h"

#include <QAccessibleWidget>
#include <QPainter>

// Assistive technology sees the box as a picture, not as an empty panel.
static QAccessibleInterface *accessibleImage(const QString &className, QObject *object)
{
    if (className == u"TImage" && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    return nullptr;
}

TImage::TImage(QWidget *parent)
    : TControl<QWidget>(parent)
{
    static const bool accessible = [] {
        QAccessible::installFactory(accessibleImage);
        return true;
    }();
    Q_UNUSED(accessible);
    setFocusPolicy(Qt::NoFocus);
    // The part of the box the picture leaves free shows the parent's background.
    setAutoFillBackground(false);
}

void TImage::paintEvent(QPaintEvent *)
{
    if (m_picture.Empty())
        return;
    // The picture is decoded here, the first time it is shown.
    const QImage &bitmap = m_picture.Bitmap();
    if (bitmap.isNull())
        return;

    QPainter painter(this);
    // Colour-on-colour stretching: nearest neighbour, whole rows and columns dropped.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const TBounds r = ProportionalRect({ bitmap.width(), bitmap.height() }, { width(), height() });
    painter.drawImage(QRect(r.Left, r.Top, r.Width, r.Height), bitmap);
}
