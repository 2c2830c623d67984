// SPDX-License-Identifier: MIT
#include "TestSupport.h"
#include "documents/DocumentCatalogue.h"
#include "documents/ExtractAndOpen.h"
#include "resources/TResourceStream.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// One act as the tests expect it, written out by hand so that the catalogue is compared with data
// that does not come from it.
struct Row
{
    int number;
    const char *resourceName;
    const char *kindAndNumber; // UTF-8
    const char *date;
    // Length of the whole file name in CP1251, where each character takes one byte. Row 1: the
    // caption has 34 characters, "ОТ ", the date and a space add 14, ".doc" adds 4, which makes
    // 52.
    int fileNameBytesIn1251;
};

// The acts of the collection: three board resolutions of the national bank, one order of the
// minister of finance, in the collection's own order (not the order of their dates).
const Row rows[] = {
    { 1, "DOC1", "Постановление правления НБ РК № 79", "22_09_2008", 52 },
    { 2, "DOC2", "Постановление правления НБ РК № 251", "22_12_2017", 53 },
    { 3, "DOC3", "Постановление правления НБ РК № 152", "24_12_2007", 53 },
    { 4, "DOC4", "Приказ министра финансов РК № 281", "15_06_2010", 51 },
};

// Carries no state of its own: each TEST_P below runs once for every element of rows and reads it
// with GetParam().
class CatalogueRow : public testing::TestWithParam<Row>
{
};

} // namespace

TEST_P(CatalogueRow, HoldsTheActsNamesExactly)
{
    const Row row = GetParam();
    const TDocumentEntry &entry = DocumentCatalogue.Row(row.number);
    const QString caption = QString::fromUtf8(row.kindAndNumber);

    EXPECT_EQ(entry.ResourceName, QLatin1StringView(row.resourceName));
    EXPECT_EQ(entry.ButtonCaption, caption);

    // The file name puts the act's date after "ОТ" and before the number.
    const qsizetype numero = caption.indexOf(u'№');
    // Without the sign indexOf gives -1 and the split below would have no meaning, so the test
    // ends here instead of going on.
    ASSERT_GT(numero, 0);
    // The left part keeps its trailing space. Row 1 becomes "Постановление правления НБ РК ОТ
    // 22_09_2008 № 79.doc".
    const QString expectedFile = caption.left(numero) + u"ОТ " + QString::fromLatin1(row.date)
        + u' ' + caption.mid(numero) + u".doc";
    EXPECT_EQ(entry.FileName, expectedFile);

    // The conversion gives an empty array if even one character has no place in CP1251, so the
    // size check also proves that the name can be written in that code page.
    const QByteArray cp1251 = toWindows1251(entry.FileName.toString());
    EXPECT_EQ(cp1251.size(), row.fileNameBytesIn1251);
    EXPECT_TRUE(cp1251.contains(" \xB9 ")) << "the numero sign, with a space on each side";
}

TEST_P(CatalogueRow, TextsAreCyrillicWithSingleSpaces)
{
    const TDocumentEntry &entry = DocumentCatalogue.Row(GetParam().number);
    for (const QStringView text : { entry.ButtonCaption, entry.FileName }) {
        const QString s = text.toString();
        EXPECT_FALSE(s.startsWith(u' ') || s.endsWith(u' ') || s.contains(u"  "))
            << s.toStdString();
        // Capitals that look alike in both scripts are Cyrillic: no Latin letter but the extension.
        const QString withoutExtension = s.endsWith(u".doc") ? s.chopped(4) : s;
        EXPECT_FALSE(withoutExtension.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
            << s.toStdString();
        // Exactly one sign, because the expected file name above is split at the first one.
        EXPECT_EQ(s.count(u'№'), 1);
    }
}

// A caption is never a file name: it has neither the date nor the extension.
TEST_P(CatalogueRow, CaptionIsNoFileName)
{
    const TDocumentEntry &entry = DocumentCatalogue.Row(GetParam().number);
    EXPECT_FALSE(entry.ButtonCaption.contains(u".doc"));
    EXPECT_FALSE(entry.ButtonCaption.contains(QLatin1StringView(GetParam().date)));
    EXPECT_FALSE(entry.ButtonCaption.contains(u"ОТ"));
    EXPECT_NE(entry.ButtonCaption, entry.FileName);
}

TEST_P(CatalogueRow, TargetPathIsTheFolderAndTheFileName)
{
    // Must exist before the paths are asked for: it points HOME at a temporary folder, and the
    // expected paths are built from that folder.
    const TemporaryHome home;
    const TDocumentEntry &entry = DocumentCatalogue.Row(GetParam().number);
    EXPECT_EQ(ExtractionFolder(), home.path() + u"/Qorvane");
    EXPECT_EQ(TargetPath(entry), home.path() + u"/Qorvane/" + entry.FileName);
}

TEST_P(CatalogueRow, ResourceIsEmbedded)
{
    const TDocumentEntry &entry = DocumentCatalogue.Row(GetParam().number);
    // Constructing the stream is the whole check; the bytes are not looked at.
    EXPECT_NO_THROW(TResourceStream(entry.ResourceName, QStringLiteral("FILE")));
}

INSTANTIATE_TEST_SUITE_P(
    Collection, CatalogueRow, testing::ValuesIn(rows), [](const testing::TestParamInfo<Row> &row) {
        // Names the cases after the row number, Row1 to Row4, where the default names would count
        // from 0.
        return std::string("Row") + std::to_string(row.param.number);
    });

TEST(DocumentCatalogue, IteratesTheFourRowsInOrder)
{
    EXPECT_EQ(DocumentCatalogue.size(), 4);
    QStringList names;
    for (const TDocumentEntry &entry : DocumentCatalogue)
        names.append(entry.ResourceName);
    EXPECT_EQ(names,
        QStringList({ QStringLiteral("DOC1"), QStringLiteral("DOC2"), QStringLiteral("DOC3"),
            QStringLiteral("DOC4") }));
    // Compares addresses, not contents: Row(1) must be the very element at begin(), so references
    // taken from Row and from iteration are interchangeable.
    for (int number = 1; number <= 4; ++number)
        EXPECT_EQ(&DocumentCatalogue.Row(number), DocumentCatalogue.begin() + (number - 1));
}

TEST(DocumentCatalogue, HasNoRowBeyondItsFour)
{
    // 0 and 5 are the nearest numbers outside 1 to 4; -1 covers a negative one.
    for (const int number : { 0, 5, -1 })
        EXPECT_THROW(DocumentCatalogue.Row(number), std::out_of_range) << number;
}
