// SPDX-License-Identifier: MIT
#include "platform/TForm.h"

#include "NativeText.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

#include <cmath>

TForm::TForm(std::u16string_view name)
    : QWidget(nullptr,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , TWinControl(this)
{
    SetName(name);
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
}

void TForm::SetCaption(std::u16string_view caption)
{
    setWindowTitle(QtString(caption));
}

void TForm::SetClientSize(TSize size)
{
    setFixedSize(size.Width, size.Height);
}

void TForm::SetPosition(TPoint position)
{
    // The frame that the window manager adds is not known before the window is shown.
    const QSize outer = frameGeometry().size();
    const QPoint wanted(position.X, position.Y);
    const QScreen *screen = QGuiApplication::screenAt(wanted);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        position = PlaceOnScreen(position, { outer.width(), outer.height() },
            { area.x(), area.y(), area.width(), area.height() });
    }
    move(position.X, position.Y);
}

void TForm::SetTabOrder(const std::vector<TWinControl *> &controls)
{
    TWinControl *previous = nullptr;
    for (TWinControl *control : controls) {
        if (previous)
            setTabOrder(WidgetOf(previous), WidgetOf(control));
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

TWindowHandle TForm::Handle() const
{
    return static_cast<TWindowHandle>(winId());
}
