// SPDX-License-Identifier: MIT
#pragma once

#include "TControl.h"

#include <QWidget>

class TPageControl;

// One page of a page control, filling its page area, with the given tab text.
class TTabSheet : public TControl<QWidget>
{
    Q_OBJECT
public:
    TTabSheet(TPageControl *pageControl, std::u16string_view caption);
};
