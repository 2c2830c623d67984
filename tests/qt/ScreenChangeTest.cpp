// SPDX-License-Identifier: MIT
// The window moved from screen to screen of the offscreen platform (two-screens.json): a screen
// of 1280 x 1024 at scale 1 and, to its right, one of 640 x 480 at scale 1.5, on which the
// window at that scale does not fit. Fitted again each time, it lies whole on each, and looks on
// the first again as it did at the start.
#include "TestSupport.h"
#include "platform/TApplication.h"
#include "platform/TButton.h"
#include "platform/TImage.h"
#include "platform/qt/NativeAccess.h"
#include "ui/Layout.h"
#include "ui/TForm1.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <vector>

namespace {

// What a user sees of the window, in the screen's device pixels: its size, the places of its
// last button and its picture, and its font.
struct Look
{
    QRect window;
    QRect lastButton;
    QRect picture;
    int fontPixels = 0;
    friend bool operator==(const Look &, const Look &) = default;
};

QRect inDevicePixels(QRect logical, double ratio)
{
    return { qRound(logical.x() * ratio), qRound(logical.y() * ratio),
        qRound(logical.width() * ratio), qRound(logical.height() * ratio) };
}

Look lookOf(const TForm1 &form)
{
    const QWidget *window = WidgetOf(&form);
    const double ratio = window->windowHandle()->screen()->devicePixelRatio();
    const auto inWindow = [&](const QWidget *control) {
        return inDevicePixels(QRect(control->mapTo(window, QPoint(0, 0)), control->size()), ratio);
    };
    return { inDevicePixels(window->rect(), ratio), inWindow(WidgetOf(form.Buttons.back())),
        inWindow(WidgetOf(form.Image1)), window->font().pixelSize() };
}

QScreen *screenAt(int left)
{
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->geometry().left() == left)
            return screen;
    return nullptr;
}

} // namespace

TEST(WindowOnAnotherScreen, IsFittedToEachScreenItGoesTo)
{
    QScreen *large = screenAt(0);
    QScreen *small = screenAt(1280);
    ASSERT_TRUE(large && small) << "the offscreen platform has not the test's two screens";
    ASSERT_EQ(QGuiApplication::primaryScreen(), large);
    ASSERT_DOUBLE_EQ(small->devicePixelRatio(), 1.5);

    // Taken by the application, as the program takes its form.
    int argc = 1;
    char name[] = "qorvane";
    char *argv[] = { name, nullptr };
    TApplication application(argc, argv);
    TForm1 *taken = nullptr;
    application.CreateForm(taken);
    const TForm1 &form = *taken;
    QWidget *window = WidgetOf(&form);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const Look atStart = lookOf(form);
    EXPECT_EQ(atStart.window.size(), QSize(477, 289));

    window->move(small->geometry().topLeft() + QPoint(10, 10));
    ASSERT_EQ(window->windowHandle()->screen(), small);
    const Look there = lookOf(form);
    // Whole in the small screen's 640 x 480 device pixels, smaller than at its scale (716 x 434
    // would not fit), and no smaller than the window at 96 pixels per inch.
    const QRect placed = inDevicePixels(window->frameGeometry(), 1.5);
    EXPECT_LE(placed.right() - qRound(small->geometry().left() * 1.5) + 1, 640);
    EXPECT_LE(placed.bottom() + 1, 480);
    EXPECT_LT(there.window.width(), 716);
    EXPECT_GE(there.window.width(), 477);
    EXPECT_LT(there.fontPixels, Layout::WindowFont.PixelHeight);
    for (const QRect &control : { there.lastButton, there.picture })
        EXPECT_TRUE(there.window.contains(control));

    window->move(227, 285);
    ASSERT_EQ(window->windowHandle()->screen(), large);
    EXPECT_EQ(lookOf(form), atStart);
}
