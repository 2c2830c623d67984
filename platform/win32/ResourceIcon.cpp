// SPDX-License-Identifier: MIT
#include "ResourceIcon.h"

#include "NativeText.h"

// Loads the named icon from the executable at the size the metric gives, falling back to the
// system's application icon.
HICON IconFromResource(std::u16string_view name, int sizeMetric)
{
    const int size = GetSystemMetrics(sizeMetric);
    if (HANDLE icon
        = LoadImageW(GetModuleHandleW(nullptr), Wide(name).c_str(), IMAGE_ICON, size, size, 0))
        return static_cast<HICON>(icon);
    // LR_SHARED leaves this icon to the system, so it must not be destroyed.
    return static_cast<HICON>(
        LoadImageW(nullptr, IDI_APPLICATION, IMAGE_ICON, size, size, LR_SHARED));
}
