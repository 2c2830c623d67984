// SPDX-License-Identifier: MIT
#include "LowerCase.h"

#include "NativeText.h"

#include <windows.h>

// The same mapping on every system, whatever the user's locale: a title in Latin letters stays
// the same on a Turkish system.
std::u16string LowerCase(std::u16string_view text)
{
    if (text.empty())
        return {};
    const std::wstring in = Wide(text);
    const int length = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, in.data(),
        static_cast<int>(in.size()), nullptr, 0, nullptr, nullptr, 0);
    if (length <= 0)
        return std::u16string(text);
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, in.data(), static_cast<int>(in.size()),
        out.data(), length, nullptr, nullptr, 0);
    return FromWide(out);
}
