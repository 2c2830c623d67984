// SPDX-License-Identifier: MIT
#pragma once

#include <array>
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

// The collection's resources by type and name, as resources/collection.qrc and collection.rc
// embed them. The names are seen from outside the program (a resource editor shows them), and
// stay in upper case.
namespace Resources {

// The documents' type is the program's own; the others are the system's numbered types, by the
// names the system gives them.
inline constexpr std::u16string_view DocumentType = u"FILE";
inline constexpr std::u16string_view DataType = u"RT_RCDATA";
inline constexpr std::u16string_view GroupIconType = u"RT_GROUP_ICON";

// The cover picture (DataType) and the program's icon (GroupIconType).
inline constexpr std::u16string_view Cover = u"COVER";
inline constexpr std::u16string_view MainIcon = u"MAINICON";
// The documents (DocumentType), in catalogue order.
inline constexpr std::array<std::u16string_view, 4> Documents { u"DOC1", u"DOC2", u"DOC3",
    u"DOC4" };

} // namespace Resources
