// SPDX-License-Identifier: MIT
#pragma once

// What is native on Linux behind the shared declarations, for the platform's own code, its tests
// and its benchmarks: the controls' widgets, the pictures, the program's icon.

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

struct TFontSpec;
class TApplication;
class TButton;
class TImage;
class TJPEGImage;
class TPageControl;
class TWinControl;

// The widget the control is, or null for none (or once Qt has deleted it with its parent).
QWidget *WidgetOf(const TWinControl *control);
QPushButton *WidgetOf(const TButton *button);
QTabWidget *WidgetOf(const TPageControl *pageControl);

// The layout's description of a font, as Qt takes it.
QFont QtFont(const TFontSpec &font);

// The picture's decoded pixels in 24-bit colour (libjpeg), decoded on the first call; null for
// a picture that does not decode whole.
const QImage &BitmapOf(TJPEGImage &picture);
// The picture as the box shows it, stretched to its place in device pixels; null before the
// first paint.
const QImage &ShownImage(const TImage &image);

// The program's icon, which every window carries.
const QIcon &IconOf(const TApplication &application);
