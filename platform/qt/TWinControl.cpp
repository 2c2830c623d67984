// SPDX-License-Identifier: MIT
#include "ControlNative.h"
#include "NativeAccess.h"
#include "NativeText.h"
#include "platform/TButton.h"
#include "platform/TPageControl.h"

// Carries a control's name, bounds, font and accessible texts over to the Qt widget behind it. The
// setters reach that widget through WidgetOf and leave Qt alone when it gives null. The native
// part is deleted in this file because delete needs its complete type.
void TWinControl::NativeDeleter::operator()(Native *native) const
{
    delete native;
}

QFont QtFont(const TFontSpec &spec)
{
    QFont font(QtString(spec.Name));
    font.setPixelSize(spec.PixelHeight);
    font.setBold(spec.Bold);
    return font;
}

QWidget *WidgetOf(const TWinControl *control)
{
    return control ? control->NativePart().Widget.data() : nullptr;
}

// The inner cast picks the base overload; without it the function would call itself. The outer one
// is unchecked, so a TButton must be built on a QPushButton.
QPushButton *WidgetOf(const TButton *button)
{
    return static_cast<QPushButton *>(WidgetOf(static_cast<const TWinControl *>(button)));
}

QTabWidget *WidgetOf(const TPageControl *pageControl)
{
    return static_cast<QTabWidget *>(WidgetOf(static_cast<const TWinControl *>(pageControl)));
}

// The name is kept even when there is no widget to take it.
void TWinControl::SetName(std::u16string_view name)
{
    m_name = name;
    if (QWidget *widget = WidgetOf(this))
        widget->setObjectName(QtString(name));
}

void TWinControl::SetBounds(const TBounds &b)
{
    if (QWidget *widget = WidgetOf(this))
        widget->setGeometry(b.Left, b.Top, b.Width, b.Height);
}

void TWinControl::SetFont(const TFontSpec &font)
{
    if (QWidget *widget = WidgetOf(this))
        widget->setFont(QtFont(font));
}

void TWinControl::SetAccessibleName(std::u16string_view text)
{
    if (QWidget *widget = WidgetOf(this))
        widget->setAccessibleName(QtString(text));
}

void TWinControl::SetAccessibleDescription(std::u16string_view text)
{
    if (QWidget *widget = WidgetOf(this))
        widget->setAccessibleDescription(QtString(text));
}
