// SPDX-License-Identifier: MIT
#include "platform/TPageControl.h"

TPageControl::TPageControl(QWidget *parent)
    : TControl<QTabWidget>(parent)
{
    // A click on a tab changes no focus; Tab reaches the control.
    setFocusPolicy(Qt::TabFocus);
}
