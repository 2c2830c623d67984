// SPDX-License-Identifier: MIT
#include "platform/TForm.h"

#include "ControlNative.h"
#include "NativeAccess.h"
#include "NativeText.h"
#include "platform/LibrarySymbols.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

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

int pixelsPerInchOf(const QScreen *screen)
{
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return dpi > 0 ? static_cast<int>(std::lround(dpi)) : 96;
}

// Where the form's window is, as the program last placed it.
QPoint positionOf(const TWinControl *form)
{
    const QWidget *widget = WidgetOf(form);
    return widget ? widget->pos() : QPoint();
}

const QScreen *screenAtPlace(QPoint place)
{
    const QScreen *screen = QGuiApplication::screenAt(place);
    return screen ? screen : QGuiApplication::primaryScreen();
}

// Qt scales a window's place and size to the screen's device pixels about the screen's top-left
// corner, which is the same in both, rounding each coordinate and each side on its own.
int toDevice(int logical, int origin, double ratio)
{
    return origin + qRound((logical - origin) * ratio);
}

// The logical coordinate that Qt puts at the given device coordinate, or when its rounding reaches
// none there, the nearest one that stays within [low, high].
int toLogical(int device, int low, int high, int origin, double ratio)
{
    const int guess = origin + static_cast<int>(std::floor((device - origin) / ratio));
    int best = guess;
    int bestDistance = -1;
    for (int logical = guess - 1; logical <= guess + 2; ++logical) {
        const int there = toDevice(logical, origin, ratio);
        const int distance = std::abs(there - device);
        if (there >= low && there <= high && (bestDistance < 0 || distance < bestDistance)) {
            best = logical;
            bestDistance = distance;
        }
    }
    return best;
}

// The device pixels that Qt may have rounded to the given logical length: [first, last].
std::pair<int, int> deviceLengths(int logical, double ratio)
{
    const auto ceilOf = [&](double value) { return static_cast<int>(std::ceil(value * ratio)); };
    return { std::max(0, ceilOf(logical - 0.5)), std::max(0, ceilOf(logical + 0.5) - 1) };
}

// The X server's screen size in device pixels, from the copy of libxcb that Qt's X11 platform
// loaded; nothing elsewhere.
std::optional<QSize> x11ScreenSize()
{
    if (QGuiApplication::platformName() != u"xcb")
        return std::nullopt;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return std::nullopt;
    decltype(&xcb_get_setup) getSetup = nullptr;
    decltype(&xcb_setup_roots_iterator) roots = nullptr;
    LibrarySymbols symbols("libxcb.so.1", LibrarySymbols::TLoading::IfLoaded);
    symbols.Resolve(getSetup, "xcb_get_setup");
    symbols.Resolve(roots, "xcb_setup_roots_iterator");
    if (!symbols.Complete())
        return std::nullopt;
    const xcb_screen_t *root = roots(getSetup(x11->connection())).data;
    if (!root)
        return std::nullopt;
    return QSize(root->width_in_pixels, root->height_in_pixels);
}

// One side of the screen in device pixels, from the logical length Qt gives it: the largest it
// can have been that the X server's screen holds, or the smallest when that is not known.
int screenLength(int logical, double ratio, std::optional<int> room)
{
    const auto [first, last] = deviceLengths(logical, ratio);
    if (!room || *room < first)
        return first;
    return std::min(last, *room);
}

// The work area along one direction, in device pixels: an edge where the screen's own lies is
// the screen's; one that a panel makes is taken on the side of the work area.
std::pair<int, int> workSpan(int start, int length, int screenStart, int screenLogicalLength,
    int screenDeviceLength, double ratio)
{
    const bool fromScreenStart = start == screenStart;
    const bool toScreenEnd = start + length == screenStart + screenLogicalLength;
    const auto [firstStart, lastStart] = deviceLengths(start - screenStart, ratio);
    const int deviceStart = fromScreenStart ? 0 : lastStart;
    const int deviceEnd
        = toScreenEnd ? screenDeviceLength : firstStart + deviceLengths(length, ratio).first;
    return { screenStart + deviceStart, std::max(0, deviceEnd - deviceStart) };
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

TBounds TForm::WorkArea() const
{
    const QScreen *screen = screenAtPlace(positionOf(this));
    if (!screen)
        return {};
    const double ratio = screen->devicePixelRatio();
    // Qt keeps a screen's top-left corner in device pixels and rounds its size to logical ones.
    const QRect whole = screen->geometry();
    const QRect area = screen->availableGeometry();
    const std::optional<QSize> x11 = x11ScreenSize();
    const int screenWidth = screenLength(
        whole.width(), ratio, x11 ? std::optional<int>(x11->width() - whole.x()) : std::nullopt);
    const int screenHeight = screenLength(
        whole.height(), ratio, x11 ? std::optional<int>(x11->height() - whole.y()) : std::nullopt);
    const auto [left, w]
        = workSpan(area.x(), area.width(), whole.x(), whole.width(), screenWidth, ratio);
    const auto [top, h]
        = workSpan(area.y(), area.height(), whole.y(), whole.height(), screenHeight, ratio);
    return { left, top, w, h };
}

TSize TForm::OuterSizeFor(TSize client) const
{
    // The frame that the window manager adds is not known before the window is shown.
    const double ratio = DevicePixelRatio();
    const QWidget *form = WidgetOf(this);
    const QSize frame = form ? form->frameGeometry().size() - form->size() : QSize();
    return { qRound(client.Width * ratio) + qRound(frame.width() * ratio),
        qRound(client.Height * ratio) + qRound(frame.height() * ratio) };
}

double TForm::DevicePixelRatio() const
{
    const QScreen *screen = screenAtPlace(positionOf(this));
    return screen ? screen->devicePixelRatio() : 1.0;
}

void TForm::SetPosition(TPoint position)
{
    QWidget *form = WidgetOf(this);
    if (!form)
        return;
    // Placed in the screen's device pixels, where the window's logical place and size, rounded
    // apart, could otherwise end a pixel past the edge.
    const QPoint wanted(position.X, position.Y);
    form->move(wanted);
    const QScreen *screen = screenAtPlace(wanted);
    if (!screen)
        return;
    const double ratio = screen->devicePixelRatio();
    const QPoint origin = screen->geometry().topLeft();
    const TSize outer = OuterSizeFor({ form->width(), form->height() });
    const TBounds area = WorkArea();
    const TPoint device { toDevice(position.X, origin.x(), ratio),
        toDevice(position.Y, origin.y(), ratio) };
    const TPoint placed = PlaceOnScreen(device, outer, area);
    form->move(toLogical(placed.X, area.Left, area.Left + std::max(0, area.Width - outer.Width),
                   origin.x(), ratio),
        toLogical(placed.Y, area.Top, area.Top + std::max(0, area.Height - outer.Height),
            origin.y(), ratio));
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
    return pixelsPerInchOf(QGuiApplication::primaryScreen());
}

int TForm::TextHeight(const TFontSpec &font)
{
    return QFontMetrics(QtFont(font)).boundingRect(QStringLiteral("0")).height();
}

void TForm::MakeWindow()
{
    QWidget *form = WidgetOf(this);
    if (!form)
        return;
    const bool made = form->windowHandle() != nullptr;
    form->winId();
    if (made)
        return;
    // Fitted again to each screen the window goes to.
    if (QWindow *window = form->windowHandle())
        QObject::connect(window, &QWindow::screenChanged, form, [this](QScreen *screen) {
            ResolutionChanged(pixelsPerInchOf(screen));
            const QWidget *moved = WidgetOf(this);
            if (moved)
                SetPosition({ moved->x(), moved->y() });
        });
}

TWindowHandle TForm::Handle() const
{
    const QWidget *form = WidgetOf(this);
    return form ? static_cast<TWindowHandle>(form->internalWinId()) : 0;
}
