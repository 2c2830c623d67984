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

QRect ProportionalRect(QSize picture, QSize box)
{
    // Sizes below zero count as zero, so that the ratio below is never 0 / 0.
    const int w = qMax(picture.width(), 0);
    const int h = qMax(picture.height(), 0);
    const int cw = qMax(box.width(), 0);
    const int ch = qMax(box.height(), 0);
    if (w <= cw && h <= ch)
        return QRect(0, 0, w, h);

    // The casts to int cut toward zero.
    const double a = double(w) / double(h);
    int width = 0;
    int height = 0;
    if (w > h) {
        width = cw;
        height = static_cast<int>(cw / a);
        if (height > ch) {
            height = ch;
            width = static_cast<int>(ch * a);
        }
    } else {
        height = ch;
        width = static_cast<int>(ch * a);
        if (width > cw) {
            width = cw;
            height = static_cast<int>(cw / a);
        }
    }
    return QRect(0, 0, width, height);
}

TImage::TImage(QWidget *parent)
    : QWidget(parent)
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
    painter.drawImage(ProportionalRect(bitmap.size(), size()), bitmap);
}
