// SPDX-License-Identifier: MIT
#include "core/Utf.h"

#include <gtest/gtest.h>

TEST(Utf, ConvertsEveryPlaneBothWays)
{
    const std::u16string text = u"Qorvane № Постановление \U00010400 é";
    // Spelled out in bytes, so the expected value does not come from the functions tested. It
    // covers sequences of one to four bytes; the four-byte one is a surrogate pair in the text.
    const std::string utf8 = "Qorvane \xE2\x84\x96 "
                             "\xD0\x9F\xD0\xBE\xD1\x81\xD1\x82\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2\xD0"
                             "\xBB\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB5 \xF0\x90\x90\x80 \xC3\xA9";
    EXPECT_EQ(ToUtf8(text), utf8);
    EXPECT_EQ(FromUtf8(utf8), text);
    EXPECT_EQ(ToFileNameBytes(text), utf8);
    EXPECT_EQ(FromFileNameBytes(utf8), text);
}

TEST(Utf, InvalidBytesAreReplacedForDisplay)
{
    // The count of replacement characters is part of the rule: F4 cannot be followed by 90, so it
    // is replaced alone and the three bytes after it one by one, four in all.
    const struct
    {
        const char *name;
        std::string bytes;
        std::u16string text;
    } cases[] = {
        { "a lone continuation byte", "a\x80z", u"a\uFFFDz" },
        { "a truncated sequence", "a\xD0", u"a\uFFFD" },
        { "an overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD" },
        { "an encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD" },
        { "past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD" },
        { "Latin-1, not UTF-8",
            "h\xFF"
            "bad",
            u"h\uFFFDbad" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FromUtf8(c.bytes), c.text);
        // Reading the bytes as a file name keeps the bad ones recoverable, so only ForDisplay
        // brings that text to the same replacement characters.
        EXPECT_EQ(ForDisplay(FromFileNameBytes(c.bytes)), c.text);
    }
}

// A home folder need not have a UTF-8 name; its bytes must reach the file system unchanged.
TEST(Utf, FileNameBytesSurviveTheTripThroughText)
{
    for (const std::string &bytes : { std::string("/tmp/h\xFF"
                                                  "bad/Qorvane"),
             std::string("\x80\x81\xFE\xFF"), std::string("\xD0"), std::string("ok/\xE2\x84\x96"),
             std::string("\xED\xA0\x80"), std::string("\xC0\xAF") }) {
        const std::u16string name = FromFileNameBytes(bytes);
        EXPECT_EQ(ToFileNameBytes(name), bytes);
        // Joining a path onto the decoded name must not disturb the bytes before it.
        EXPECT_EQ(ToFileNameBytes(name + u"/file.doc"), bytes + "/file.doc");
    }
}

TEST(Utf, LoneSurrogatesInTextBecomeReplacementCharacters)
{
    EXPECT_EQ(ToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(ForDisplay(std::u16string(1, char16_t(0xDC41))), u"\uFFFD");
}
