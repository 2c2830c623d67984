// SPDX-License-Identifier: MIT
#pragma once

#include "TWinControl.h"

class TPageControl;

// One page of a page control, filling its page area, with the given tab text. The page control
// owns it; its controls lie in it and send it their notifications.
class TTabSheet : public TWinControl
{
public:
    TTabSheet(TPageControl *pageControl, std::u16string_view caption);

protected:
    void WindowMade() override;
};
