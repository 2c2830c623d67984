// SPDX-License-Identifier: MIT
// The rule both platforms' resource lookups apply to a type or name before looking it up.
#include "core/ResourceName.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string_view>

using namespace std::string_view_literals;

TEST(ResourceName, OnlyPlainAsciiIdentifiersAreLookedUp)
{
    const struct
    {
        std::u16string_view text;
        bool identifier;
    } cases[] = {
        { u"DOC1", true }, { u"RT_RCDATA", true }, { u"MainIcon", true }, { u"_", true },
        { u"0", true }, { u"", false }, { u"#1", false }, // a resource number written as a name
        { u"DOC 1", false }, { u"FILE/DOC1", false }, // a path into another type's folder
        { u"DOC1.doc", false }, { u"DOC-1", false }, { u"ДОК1", false }, { u"DOC1\0"sv, false },
        { u"\uFF24OC1", false }, // a full-width letter
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(IsResourceIdentifier(cases[row].text), cases[row].identifier);
    }
}
