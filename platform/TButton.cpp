// SPDX-License-Identifier: MIT
#include "platform/TButton.h"

#include "platform/EventErrors.h"

void TButton::Click()
{
    RunEventHandler(m_onClick);
}
