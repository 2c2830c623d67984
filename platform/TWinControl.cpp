// SPDX-License-Identifier: MIT
#include "platform/TWinControl.h"

#include <algorithm>
#include <utility>

TWinControl::~TWinControl()
{
    // Children first, newest first; the native part goes last, with the window or widget.
    const std::vector<TWinControl *> children = std::exchange(m_children, {});
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        delete *child;
    if (m_parent)
        std::erase(m_parent->m_children, this);
}

TWinControl::TWinControl(TWinControl *parent, std::unique_ptr<Native> &&native)
    : m_parent(parent)
    , m_native(native.release())
{
    if (m_parent)
        m_parent->m_children.push_back(this);
}
