// SPDX-License-Identifier: MIT
#include "platform/TPageControl.h"

TPageControl::TPageControl(TWinControl *parent)
    : QTabWidget(WidgetOf(parent))
    , TWinControl(this)
{
    // A click on a tab changes no focus; Tab reaches the control.
    setFocusPolicy(Qt::TabFocus);
}
