// SPDX-License-Identifier: MIT
#pragma once

#include "core/FontSpec.h"
#include "core/Geometry.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What every control of the window offers the program, and the type of a control's parent: a
// name, a place, a font, and the texts assistive technology announces. A control owns its
// children, which go with it, newest first.
//
// What is native lies behind Native, which each platform defines: on Linux the control's Qt
// widget, a small subclass that hands its events to the control; on Windows the description of
// the control's window, the window once it is made, and its hooks. The platform's own code and
// the tests reach it through platform/qt/NativeAccess.h or platform/win32/NativeAccess.h.
class TWinControl
{
public:
    struct Native;

    virtual ~TWinControl();

    TWinControl(const TWinControl &) = delete;
    TWinControl &operator=(const TWinControl &) = delete;

    void SetName(std::u16string_view name);
    const std::u16string &Name() const { return m_name; }
    // The place in the client area of the window it lies in.
    void SetBounds(const TBounds &bounds);
    // The control's children use it too, until they are given one of their own.
    void SetFont(const TFontSpec &font);
    // What assistive technology announces for the control.
    void SetAccessibleName(std::u16string_view text);
    void SetAccessibleDescription(std::u16string_view text);

    TWinControl *Parent() const { return m_parent; }
    Native &NativePart() const { return *m_native; }

protected:
    // parent (null for a top-level window) owns the new control, whose native part the
    // platform's source of the control makes.
    TWinControl(TWinControl *parent, std::unique_ptr<Native> &&native);

    const std::vector<TWinControl *> &Children() const { return m_children; }

private:
    // Defined beside Native, so that the shared code needs no more than its name.
    struct NativeDeleter
    {
        void operator()(Native *native) const;
    };

    TWinControl *m_parent;
    std::vector<TWinControl *> m_children;
    std::u16string m_name;
    std::unique_ptr<Native, NativeDeleter> m_native;
};
