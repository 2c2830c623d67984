// SPDX-License-Identifier: MIT
#include "platform/TImage.h"

#include "ControlNative.h"
#include "NativeAccess.h"

#include <QAccessibleWidget>
#include <QPainter>

namespace {

// The box's widget, which hands its painting and its changes of size to the box.
class ImageWidget final : public QWidget
{
public:
    ImageWidget(TImage &owner, QWidget *parent);

    TImage &Owner;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

// Assistive technology sees the box as a picture, not as an empty panel.
QAccessibleInterface *accessibleImage(const QString &className, QObject *object)
{
    if (className == u"QWidget" && dynamic_cast<ImageWidget *>(object))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    return nullptr;
}

} // namespace

// The picture as the box shows it.
struct TImage::Native : TWinControl::Native
{
    explicit Native(ImageWidget *widget)
        : TWinControl::Native(widget)
    { }

    static void Paint(TImage &image);
    static void MakeShown(TImage &image);

    // Stretched to its place in device pixels, or null before the first paint.
    QImage Shown;
};

namespace {

TImage::Native &nativeOf(const TImage &image)
{
    return static_cast<TImage::Native &>(image.NativePart());
}

ImageWidget::ImageWidget(TImage &owner, QWidget *parent)
    : QWidget(parent)
    , Owner(owner)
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

void ImageWidget::paintEvent(QPaintEvent *)
{
    TImage::Native::Paint(Owner);
}

void ImageWidget::resizeEvent(QResizeEvent *)
{
    nativeOf(Owner).Shown = QImage();
}

} // namespace

TImage::TImage(TWinControl *parent)
    : TWinControl(parent, std::make_unique<Native>(new ImageWidget(*this, WidgetOf(parent))))
{ }

TJPEGImage &TImage::Picture()
{
    nativeOf(*this).Shown = QImage();
    return m_picture;
}

const QImage &ShownImage(const TImage &image)
{
    return nativeOf(image).Shown;
}

void TImage::Native::Paint(TImage &image)
{
    QWidget *widget = WidgetOf(&image);
    const QImage &shown = nativeOf(image).Shown;
    if (shown.isNull() || shown.devicePixelRatio() != widget->devicePixelRatioF())
        MakeShown(image);
    if (shown.isNull())
        return;
    QPainter painter(widget);
    painter.drawImage(QPointF(0, 0), shown);
}

void TImage::Native::MakeShown(TImage &image)
{
    QImage &shown = nativeOf(image).Shown;
    TJPEGImage &picture = image.m_picture;
    const QWidget *widget = WidgetOf(&image);
    shown = QImage();
    if (picture.Empty())
        return;
    const TBounds place = ProportionalRect(
        { picture.Width(), picture.Height() }, { widget->width(), widget->height() });
    const qreal ratio = widget->devicePixelRatioF();
    const QSize device(qRound(place.Width * ratio), qRound(place.Height * ratio));
    if (device.isEmpty())
        return;
    // The picture is decoded here, the first time it is shown.
    const QImage &bitmap = BitmapOf(picture);
    if (bitmap.isNull())
        return;
    // Colour-on-colour stretching: nearest neighbour, whole rows and columns dropped.
    shown = bitmap.scaled(device, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    shown.setDevicePixelRatio(ratio);
    // The compressed bytes stay where they are; the full-size pixels are not needed again.
    picture.Dormant();
}
