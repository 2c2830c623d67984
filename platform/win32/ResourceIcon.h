// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <string_view>

// The icon held in the executable's icon resource of that name, at the system's size for it
// (SM_CXICON or SM_CXSMICON); the system's standard one when the executable holds none.
HICON IconFromResource(std::u16string_view name, int sizeMetric);
