// SPDX-License-Identifier: MIT
#include "documents/DocumentCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace {

// The one byte a character takes in Windows-1251, for the characters the catalogue may hold:
// ASCII, the Russian alphabet and the numero sign. Nothing for any other.
std::optional<unsigned char> windows1251(char16_t c)
{
    if (c < 0x80)
        return static_cast<unsigned char>(c);
    if (c >= u'А' && c <= u'я')
        return static_cast<unsigned char>(0xC0 + (c - u'А'));
    if (c == u'Ё')
        return 0xA8;
    if (c == u'ё')
        return 0xB8;
    if (c == u'№')
        return 0xB9;
    return std::nullopt;
}

std::string toWindows1251(std::u16string_view text)
{
    std::string bytes;
    for (const char16_t c : text) {
        const std::optional<unsigned char> byte = windows1251(c);
        if (!byte)
            return {};
        bytes += static_cast<char>(*byte);
    }
    return bytes;
}

struct Row
{
    int number;
    std::u16string_view resourceName;
    std::u16string_view kindAndNumber;
    std::u16string_view date;
    std::size_t fileNameBytesIn1251;
};

// The acts of the collection: three board resolutions of the national bank, one order of the
// minister of finance, in the collection's own order (not the order of their dates).
const Row rows[] = {
    { 1, u"DOC1", u"Постановление правления НБ РК № 79", u"22_09_2008", 52 },
    { 2, u"DOC2", u"Постановление правления НБ РК № 251", u"22_12_2017", 53 },
    { 3, u"DOC3", u"Постановление правления НБ РК № 152", u"24_12_2007", 53 },
    { 4, u"DOC4", u"Приказ министра финансов РК № 281", u"15_06_2010", 51 },
};

class CatalogueRow : public testing::TestWithParam<Row>
{
};

} // namespace

TEST_P(CatalogueRow, HoldsTheActsNamesExactly)
{
    const Row row = GetParam();
    const TDocumentEntry &entry = DocumentCatalogue.Row(row.number);

    EXPECT_EQ(entry.ResourceName, row.resourceName);
    EXPECT_EQ(entry.ButtonCaption, row.kindAndNumber);

    // The file name puts the act's date after "ОТ" and before the number.
    const std::size_t numero = row.kindAndNumber.find(u'№');
    ASSERT_NE(numero, std::u16string_view::npos);
    const std::u16string expectedFile = std::u16string(row.kindAndNumber.substr(0, numero)) + u"ОТ "
        + std::u16string(row.date) + u' ' + std::u16string(row.kindAndNumber.substr(numero))
        + u".doc";
    EXPECT_EQ(entry.FileName, expectedFile);

    const std::string cp1251 = toWindows1251(entry.FileName);
    EXPECT_EQ(cp1251.size(), row.fileNameBytesIn1251);
    EXPECT_NE(cp1251.find(" \xB9 "), std::string::npos)
        << "the numero sign, with a space on each side";
}

TEST_P(CatalogueRow, TextsAreCyrillicWithSingleSpaces)
{
    const TDocumentEntry &entry = DocumentCatalogue.Row(GetParam().number);
    for (const std::u16string_view text : { entry.ButtonCaption, entry.FileName }) {
        EXPECT_FALSE(text.starts_with(u' ') || text.ends_with(u' ')
            || text.find(u"  ") != std::u16string_view::npos);
        // Capitals that look alike in both scripts are Cyrillic: no Latin letter but the extension.
        const std::u16string_view withoutExtension
            = text.ends_with(u".doc") ? text.substr(0, text.size() - 4) : text;
        for (const char16_t c : withoutExtension)
            EXPECT_FALSE((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
                << "a Latin letter at " << (&c - withoutExtension.data());
        EXPECT_EQ(std::count(text.begin(), text.end(), u'№'), 1);
        EXPECT_FALSE(toWindows1251(text).empty()) << "a character outside Windows-1251";
    }
}

// A caption is never a file name: it has neither the date nor the extension.
TEST_P(CatalogueRow, CaptionIsNoFileName)
{
    const TDocumentEntry &entry = DocumentCatalogue.Row(GetParam().number);
    EXPECT_EQ(entry.ButtonCaption.find(u".doc"), std::u16string_view::npos);
    EXPECT_EQ(entry.ButtonCaption.find(GetParam().date), std::u16string_view::npos);
    EXPECT_EQ(entry.ButtonCaption.find(u"ОТ"), std::u16string_view::npos);
    EXPECT_NE(entry.ButtonCaption, entry.FileName);
}

INSTANTIATE_TEST_SUITE_P(
    Collection, CatalogueRow, testing::ValuesIn(rows), [](const testing::TestParamInfo<Row> &row) {
        return std::string("Row") + std::to_string(row.param.number);
    });

TEST(DocumentCatalogue, IteratesTheFourRowsInOrder)
{
    EXPECT_EQ(DocumentCatalogue.size(), 4);
    std::u16string names;
    for (const TDocumentEntry &entry : DocumentCatalogue)
        names += std::u16string(entry.ResourceName) + u' ';
    EXPECT_EQ(names, u"DOC1 DOC2 DOC3 DOC4 ");
    for (int number = 1; number <= 4; ++number)
        EXPECT_EQ(&DocumentCatalogue.Row(number), DocumentCatalogue.begin() + (number - 1));
}

TEST(DocumentCatalogue, HasNoRowBeyondItsFour)
{
    for (const int number : { 0, 5, -1 })
        EXPECT_THROW(DocumentCatalogue.Row(number), std::out_of_range) << number;
}
