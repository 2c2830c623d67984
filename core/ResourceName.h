// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

// Resource types and names are looked up only as plain identifiers of ASCII letters, digits and
// "_": no name can then lead to a resource under another type, nor stand for a resource number.
inline bool IsResourceIdentifier(std::u16string_view text)
{
    if (text.empty())
        return false;
    for (const char16_t u : text) {
        const bool ok = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')
            || (u >= u'0' && u <= u'9') || u == u'_';
        if (!ok)
            return false;
    }
    return true;
}
