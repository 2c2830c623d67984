// SPDX-License-Identifier: MIT
#pragma once

#include "NativeText.h"
#include "core/FontSpec.h"
#include "core/Geometry.h"

#include <QFont>
#include <QWidget>

#include <string_view>

inline QFont QtFont(const TFontSpec &spec)
{
    QFont font(QtString(spec.Name));
    font.setPixelSize(spec.PixelHeight);
    font.setBold(spec.Bold);
    return font;
}

// What every control of the window offers the program beside its Qt widget: a name, a place, a
// font and the texts assistive technology announces.
template<typename Widget> class TControl : public Widget
{
public:
    using Widget::Widget;

    void SetName(std::u16string_view name) { this->setObjectName(QtString(name)); }
    void SetBounds(const TBounds &b) { this->setGeometry(b.Left, b.Top, b.Width, b.Height); }
    void SetFont(const TFontSpec &font) { this->setFont(QtFont(font)); }
    void SetAccessibleName(std::u16string_view text) { this->setAccessibleName(QtString(text)); }
    void SetAccessibleDescription(std::u16string_view text)
    {
        this->setAccessibleDescription(QtString(text));
    }
};

// The controls are Qt widgets, so the tab order names them as such.
using TWinControl = QWidget;
