// SPDX-License-Identifier: MIT
#include "platform/TForm.h"

#include "NativeText.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <utility>

namespace {

int pixelsPerInchOf(const QScreen *screen)
{
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return dpi > 0 ? static_cast<int>(std::lround(dpi)) : 96;
}

// Once the window is first shown, and so has its QWindow, tells whenever it goes to another
// screen.
class ScreenWatch : public QObject
{
public:
    ScreenWatch(QWidget *window, std::function<void(QScreen *)> changed)
        : QObject(window)
        , m_window(window)
        , m_changed(std::move(changed))
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == m_window && m_window->windowHandle()) {
            connect(m_window->windowHandle(), &QWindow::screenChanged, this, m_changed);
            m_window->removeEventFilter(this);
        }
        return false;
    }

private:
    QWidget *m_window;
    std::function<void(QScreen *)> m_changed;
};

} // namespace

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
    installEventFilter(new ScreenWatch(this, [this](QScreen *screen) {
        ResolutionChanged(pixelsPerInchOf(screen));
        SetPosition({ x(), y() });
    }));
}

void TForm::SetCaption(std::u16string_view caption)
{
    setWindowTitle(QtString(caption));
}

void TForm::SetClientSize(TSize size)
{
    setFixedSize(size.Width, size.Height);
}

namespace {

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

// A span of the screen as Qt gives it in logical pixels (each side rounded from the device
// pixels on its own): the device pixels surely inside it.
std::pair<int, int> deviceSpan(int start, int length, int origin, double ratio)
{
    const auto ceilOf = [&](double logical) { return static_cast<int>(std::ceil(logical * ratio)); };
    const int firstStart = std::max(0, ceilOf(start - origin - 0.5));
    const int lastStart = std::max(firstStart, ceilOf(start - origin + 0.5) - 1);
    const int end = firstStart + ceilOf(length - 0.5);
    return { origin + lastStart, end - lastStart };
}

} // namespace

TBounds TForm::WorkArea() const
{
    const QScreen *screen = screenAtPlace(pos());
    if (!screen)
        return { 0, 0, width(), height() };
    const double ratio = screen->devicePixelRatio();
    const QRect area = screen->availableGeometry();
    const QPoint origin = screen->geometry().topLeft();
    const auto [left, w] = deviceSpan(area.x(), area.width(), origin.x(), ratio);
    const auto [top, h] = deviceSpan(area.y(), area.height(), origin.y(), ratio);
    return { left, top, w, h };
}

TSize TForm::OuterSizeFor(TSize client) const
{
    // The frame that the window manager adds is not known before the window is shown.
    const double ratio = DevicePixelRatio();
    const QSize frame = frameGeometry().size() - size();
    return { qRound(client.Width * ratio) + qRound(frame.width() * ratio),
        qRound(client.Height * ratio) + qRound(frame.height() * ratio) };
}

double TForm::DevicePixelRatio() const
{
    const QScreen *screen = screenAtPlace(pos());
    return screen ? screen->devicePixelRatio() : 1.0;
}

void TForm::SetPosition(TPoint position)
{
    // Placed in the screen's device pixels, where the window's logical place and size, rounded
    // apart, could otherwise end a pixel past the edge.
    const QPoint wanted(position.X, position.Y);
    const QScreen *screen = screenAtPlace(wanted);
    if (!screen) {
        move(wanted);
        return;
    }
    move(wanted);
    const double ratio = screen->devicePixelRatio();
    const QPoint origin = screen->geometry().topLeft();
    const TSize outer = OuterSizeFor({ width(), height() });
    const TBounds area = WorkArea();
    const TPoint device { toDevice(position.X, origin.x(), ratio),
        toDevice(position.Y, origin.y(), ratio) };
    const TPoint placed = PlaceOnScreen(device, outer, area);
    move(toLogical(placed.X, area.Left, area.Left + std::max(0, area.Width - outer.Width),
             origin.x(), ratio),
        toLogical(placed.Y, area.Top, area.Top + std::max(0, area.Height - outer.Height),
            origin.y(), ratio));
}

void TForm::SetTabOrder(std::initializer_list<TWinControl *> controls)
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
    return pixelsPerInchOf(QGuiApplication::primaryScreen());
}

int TForm::TextHeight(const TFontSpec &font)
{
    return QFontMetrics(QtFont(font)).boundingRect(QStringLiteral("0")).height();
}

TWindowHandle TForm::Handle() const
{
    return static_cast<TWindowHandle>(winId());
}
