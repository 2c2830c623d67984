// SPDX-License-Identifier: MIT
#include "platform/TPageControl.h"

#include "ControlNative.h"
#include "NativeAccess.h"

#include <QTabWidget>

namespace {

QWidget *tabWidget(QWidget *parent)
{
    auto *tabs = new QTabWidget(parent);
    // A click on a tab changes no focus; Tab reaches the control.
    tabs->setFocusPolicy(Qt::TabFocus);
    return tabs;
}

} // namespace

TPageControl::TPageControl(TWinControl *parent)
    : TWinControl(parent, std::make_unique<TWinControl::Native>(tabWidget(WidgetOf(parent))))
{ }
