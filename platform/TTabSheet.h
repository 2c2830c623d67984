// SPDX-License-Identifier: MIT
#pragma once

#include "platform/TWinControl.h"

#include <string_view>

class TPageControl;

// One page of a page control, filling its page area, with the given tab text. The page control
// owns it; its controls lie in it.
class TTabSheet : public TWinControl
{
public:
    // On Windows its controls send it their notifications.
    struct Native;

    TTabSheet(TPageControl *pageControl, std::u16string_view caption);
};
