// SPDX-License-Identifier: MIT
#pragma once

#include "platform/TWinControl.h"

#include <string_view>

#ifndef _WIN32
#include <QWidget>
#endif

class TPageControl;

// One page of a page control, filling its page area, with the given tab text. The page control
// owns it; its controls lie in it.
#ifdef _WIN32
class TTabSheet : public TWinControl
#else
class TTabSheet : public QWidget, public TWinControl
#endif
{
#ifndef _WIN32
    Q_OBJECT
#endif
public:
    TTabSheet(TPageControl *pageControl, std::u16string_view caption);

    // What is native: on Windows its controls send it their notifications.
#ifdef _WIN32
protected:
    void WindowMade() override;
#endif
};
