// SPDX-License-Identifier: MIT
#pragma once

#include "TControl.h"

#include <QTabWidget>

// A page control: tabs at the top in one row, each as wide as its text, and one page shown.
class TPageControl : public TControl<QTabWidget>
{
    Q_OBJECT
public:
    explicit TPageControl(QWidget *parent);
};
