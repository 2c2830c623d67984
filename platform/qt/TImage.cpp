// SPDX-License-Identifier: MIT
#include "platform/TImage.h"

#include <QAccessibleWidget>
#include <QPainter>

// Assistive technology sees the box as a picture, not as an empty panel.
static QAccessibleInterface *accessibleImage(const QString &className, QObject *object)
{
    if (className == u"TImage" && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    return nullptr;
}

TImage::TImage(TWinControl *parent)
    : QWidget(WidgetOf(parent))
    , TWinControl(this)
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

TJPEGImage &TImage::Picture()
{
    m_shown = QImage();
    return m_picture;
}

void TImage::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    if (m_shown.isNull() || m_shown.devicePixelRatio() != ratio)
        makeShown();
    if (m_shown.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), m_shown);
}

void TImage::resizeEvent(QResizeEvent *)
{
    m_shown = QImage();
}

void TImage::makeShown()
{
    m_shown = QImage();
    if (m_picture.Empty())
        return;
    const TBounds place
        = ProportionalRect({ m_picture.Width(), m_picture.Height() }, { width(), height() });
    const qreal ratio = devicePixelRatioF();
    const QSize device(qRound(place.Width * ratio), qRound(place.Height * ratio));
    if (device.isEmpty())
        return;
    // The picture is decoded here, the first time it is shown.
    const QImage &bitmap = m_picture.Bitmap();
    if (bitmap.isNull())
        return;
    // Colour-on-colour stretching: nearest neighbour, whole rows and columns dropped.
    m_shown = bitmap.scaled(device, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    m_shown.setDevicePixelRatio(ratio);
    // The compressed bytes stay where they are; the full-size pixels are not needed again.
    m_picture.Dormant();
}
