// SPDX-License-Identifier: MIT
// The rules of the texts the user sees: the error messages, the error box's full stop and the
// application's title.
#include "core/ErrorBoxText.h"
#include "core/Exception.h"
#include "core/Title.h"
#include "core/Utf.h"
#include "platform/LowerCase.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One row of either table below: a text put in and the text that must come out.
struct TextCase
{
    const char *input; // UTF-8
    const char *expected;
};

// Found by GoogleTest through the argument's type; without it a failing row would print as raw
// bytes of two pointers.
void PrintTo(const TextCase &c, std::ostream *out)
{
    *out << '"' << c.input << '"';
}

std::u16string utf16(const char *text)
{
    return FromUtf8(text);
}

// A suite of its own, though it adds nothing to its base, so that each table is instantiated only
// for the rule it belongs to.
class ErrorTextTable : public testing::TestWithParam<TextCase>
{
};

class TitleTable : public testing::TestWithParam<TextCase>
{
};

} // namespace

TEST(ErrorMessages, NameWhatFailedInTheirFixedWords)
{
    EXPECT_EQ(EResNotFound(u"DOC1").Message(), u"Resource DOC1 not found");
    EXPECT_EQ(EResNotFound(u"TForm1").Message(), u"Resource TForm1 not found");
    EXPECT_EQ(EFCreateError(u"c:\\Qorvane\\Приказ № 281.doc").Message(),
        u"Cannot create file c:\\Qorvane\\Приказ № 281.doc");
    EXPECT_EQ(EWriteError().Message(), u"Stream write error");
    EXPECT_EQ(EWindowHandleError().Message(), u"Error creating window handle");
    // The same message must also be readable through what(), as narrow text with the number sign
    // intact.
    EXPECT_STREQ(EFCreateError(u"/h/Qorvane/№.doc").what(), "Cannot create file /h/Qorvane/№.doc");
    EXPECT_EQ(Exception(u"").Message(), u"");
}

// Caught by reference to the base class: if EWriteError did not derive from Exception, it would
// pass this handler and fail the test.
TEST(ErrorMessages, AreExceptionsOfTheProgramsErrorClass)
{
    try {
        throw EWriteError();
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), u"Stream write error");
    }
}

TEST_P(ErrorTextTable, AppendsAFullStopOnlyAfterACharacterPastTheDot)
{
    EXPECT_EQ(ErrorBoxText(utf16(GetParam().input)), utf16(GetParam().expected));
}

// The last character's code decides: those up to the dot (0x2E) get no stop, such as the comma
// (0x2C) and the dash (0x2D), while those above it do, such as the slash (0x2F) and the colon
// (0x3A). An empty text stays empty.
INSTANTIATE_TEST_SUITE_P(ErrorBox, ErrorTextTable,
    testing::Values(TextCase { "Stream write error", "Stream write error." },
        TextCase { "Error 404", "Error 404." }, TextCase { "Done.", "Done." },
        TextCase { "Why?", "Why?." }, TextCase { "(see above)", "(see above)" },
        TextCase { "Trailing space ", "Trailing space " }, TextCase { "Dash -", "Dash -" },
        TextCase { "Stop!", "Stop!" }, TextCase { "Reason:", "Reason:." },
        TextCase { "Slash/", "Slash/." }, TextCase { "Comma,", "Comma," },
        TextCase { "Ошибка записи", "Ошибка записи." }, TextCase { "Номер №", "Номер №." },
        TextCase { "", "" }));

TEST_P(TitleTable, KeepsTheFileNameBeforeItsFirstDotWithOnlyTheFirstCharacterCased)
{
    // The separator is passed in, not taken from the system, so this table gives the same answers
    // on both platforms.
    EXPECT_EQ(TitleFromExecutablePath(utf16(GetParam().input), u'/', LowerCase),
        utf16(GetParam().expected));
}

// For /opt/x/QORVANE.Tool.bin the part after the last slash is cut at its first dot to QORVANE,
// then all but the first character is lowered. That first one is kept as it is, not raised:
// пРОГРАММА gives программа.
INSTANTIATE_TEST_SUITE_P(Title, TitleTable,
    testing::Values(TextCase { "/usr/bin/qorvane", "qorvane" },
        TextCase { "/opt/x/QORVANE.Tool.bin", "Qorvane" }, TextCase { "QorVane", "Qorvane" },
        TextCase { "/a.b/c", "c" }, TextCase { ".hidden", "" },
        TextCase { "/home/user/qorvane.tar.gz", "qorvane" },
        TextCase { "/opt/MixedCase.", "Mixedcase" }, TextCase { "/usr/bin/", "" },
        TextCase { "", "" }, TextCase { "/opt/ПРОГРАММА.exe", "Программа" },
        TextCase { "/opt/пРОГРАММА", "программа" }, TextCase { "/opt/ÉCOLE.bin", "École" },
        // A first character outside the Basic Multilingual Plane keeps both its halves.
        TextCase {
            "/opt/\xF0\x90\x90\x80\xF0\x90\x90\x80.bin", "\xF0\x90\x90\x80\xF0\x90\x90\xA8" }));

TEST(Title, TakesTheSeparatorOfThePlatform)
{
    EXPECT_EQ(TitleFromExecutablePath(u"C:\\Program Files\\Qorvane\\QORVANE.EXE", u'\\', LowerCase),
        u"Qorvane");
    // The dot in the folder name must not cut anything: the path is split at its last separator
    // first.
    EXPECT_EQ(TitleFromExecutablePath(u"C:\\a.b\\Tool", u'\\', LowerCase), u"Tool");
    // With a slash as separator, the backslash is an ordinary character of a folder name.
    EXPECT_EQ(TitleFromExecutablePath(u"/a\\b/Qorvane", u'/', LowerCase), u"Qorvane");
}
