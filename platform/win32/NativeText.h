// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// The program's UTF-16 text as the wide Windows functions take it (wchar_t is 16 bits there),
// and back; on Linux, platform/qt/NativeText.h gives it to Qt.
inline std::wstring Wide(std::u16string_view text)
{
    return std::wstring(text.begin(), text.end());
}

inline std::u16string FromWide(std::wstring_view text)
{
    return std::u16string(text.begin(), text.end());
}
