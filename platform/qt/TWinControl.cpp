// SPDX-License-Identifier: MIT
#include "platform/TWinControl.h"

#include "NativeText.h"

#include <QWidget>

// Hands the program's text, font and bounds values to the Qt widget behind m_widget, converting
// each at the call; these setters keep no copy of their own.
QFont QtFont(const TFontSpec &spec)
{
    QFont font(QtString(spec.Name));
    // Qt ignores a pixel size of zero or less, leaving the default size.
    font.setPixelSize(spec.PixelHeight);
    font.setBold(spec.Bold);
    return font;
}

void TWinControl::SetName(std::u16string_view name)
{
    m_widget->setObjectName(QtString(name));
}

void TWinControl::SetBounds(const TBounds &b)
{
    m_widget->setGeometry(b.Left, b.Top, b.Width, b.Height);
}

void TWinControl::SetFont(const TFontSpec &font)
{
    m_widget->setFont(QtFont(font));
}

void TWinControl::SetAccessibleName(std::u16string_view text)
{
    m_widget->setAccessibleName(QtString(text));
}

void TWinControl::SetAccessibleDescription(std::u16string_view text)
{
    m_widget->setAccessibleDescription(QtString(text));
}
