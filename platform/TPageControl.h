// SPDX-License-Identifier: MIT
#pragma once

#include "platform/TWinControl.h"

// A page control: tabs at the top in one row, each as wide as its text, and one page shown.
class TPageControl : public TWinControl
{
public:
    // On Windows the system's tab control, and each page a window of its own that lies above it
    // in the same parent, over its page area, so that the dialog manager reaches both the tab
    // control and the page's controls.
    struct Native;

    explicit TPageControl(TWinControl *parent);
};
