// SPDX-License-Identifier: MIT
// The catalogue as the Linux build writes it: where each row's file goes, and its resource.
#include "TestSupport.h"
#include "documents/ExtractAndOpen.h"
#include "platform/TResourceStream.h"

#include <gtest/gtest.h>

namespace {

// Checks each of four catalogue rows three ways: its file name's length in Windows-1251, its
// extraction path, and whether its resource opens. The table below pairs the number each test
// looks up with the expected length.
struct Row
{
    int number;
    int fileNameBytesIn1251;
};

const Row rows[] = { { 1, 52 }, { 2, 53 }, { 3, 53 }, { 4, 51 } };

class CatalogueRow : public testing::TestWithParam<Row>
{
};

} // namespace

// glibc's own Windows-1251 table, independent of the program's.
TEST_P(CatalogueRow, FileNameHasItsLengthInWindows1251)
{
    const TDocumentEntry &entry = DocumentCatalogue.Row(GetParam().number);
    const QByteArray cp1251 = toWindows1251(qs(entry.FileName));
    // Windows-1251 spends one byte per character, so row 1's 52 bytes mean 52 characters.
    EXPECT_EQ(cp1251.size(), GetParam().fileNameBytesIn1251);
    EXPECT_TRUE(cp1251.contains(" \xB9 ")) << "the numero sign, with a space on each side";
}

TEST_P(CatalogueRow, TargetPathIsTheFolderAndTheFileName)
{
    // Stays in scope for the whole test, because both expected paths start from this folder.
    const TemporaryHome home;
    const TDocumentEntry &entry = DocumentCatalogue.Row(GetParam().number);
    EXPECT_EQ(extractionFolder(), home.path() + u"/Qorvane");
    EXPECT_EQ(targetPath(entry), home.path() + u"/Qorvane/" + qs(entry.FileName));
}

TEST_P(CatalogueRow, ResourceIsEmbedded)
{
    const TDocumentEntry &entry = DocumentCatalogue.Row(GetParam().number);
    // The temporary stream is destroyed at once, so its contents go unchecked.
    EXPECT_NO_THROW(TResourceStream(entry.ResourceName, u"FILE"));
}

INSTANTIATE_TEST_SUITE_P(
    Collection, CatalogueRow, testing::ValuesIn(rows), [](const testing::TestParamInfo<Row> &row) {
        // GoogleTest needs unique names, so row numbers must not repeat; number 1 gives "Row1".
        return std::string("Row") + std::to_string(row.param.number);
    });
