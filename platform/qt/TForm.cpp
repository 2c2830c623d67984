// SPDX-License-Identifier: MIT
#include "platform/TForm.h"

#include "ControlNative.h"
#include "NativeAccess.h"
#include "NativeText.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

#include <cmath>

namespace {

QWidget *formWidget()
{
    auto *form = new QWidget(nullptr,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    QPalette face = form->palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    form->setPalette(face);
    return form;
}

} // namespace

TForm::TForm(std::u16string_view name)
    : TWinControl(nullptr, std::make_unique<TWinControl::Native>(formWidget()))
{
    SetName(name);
}

void TForm::SetCaption(std::u16string_view caption)
{
    if (QWidget *form = WidgetOf(this))
        form->setWindowTitle(QtString(caption));
}

void TForm::SetClientSize(TSize size)
{
    if (QWidget *form = WidgetOf(this))
        form->setFixedSize(size.Width, size.Height);
}

void TForm::SetPosition(TPoint position)
{
    QWidget *form = WidgetOf(this);
    if (!form)
        return;
    // The frame that the window manager adds is not known before the window is shown.
    const QSize outer = form->frameGeometry().size();
    const QPoint wanted(position.X, position.Y);
    const QScreen *screen = QGuiApplication::screenAt(wanted);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        position = PlaceOnScreen(position, { outer.width(), outer.height() },
            { area.x(), area.y(), area.width(), area.height() });
    }
    form->move(position.X, position.Y);
}

void TForm::SetTabOrder(const std::vector<TWinControl *> &controls)
{
    TWinControl *previous = nullptr;
    for (TWinControl *control : controls) {
        if (previous)
            QWidget::setTabOrder(WidgetOf(previous), WidgetOf(control));
        previous = control;
    }
}

int TForm::PixelsPerInch()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return dpi > 0 ? static_cast<int>(std::lround(dpi)) : 96;
}

int TForm::TextHeight(const TFontSpec &font)
{
    return QFontMetrics(QtFont(font)).boundingRect(QStringLiteral("0")).height();
}

void TForm::MakeWindow()
{
    if (QWidget *form = WidgetOf(this))
        form->winId();
}

TWindowHandle TForm::Handle() const
{
    const QWidget *form = WidgetOf(this);
    return form ? static_cast<TWindowHandle>(form->internalWinId()) : 0;
}
