// SPDX-License-Identifier: MIT
#include "core/Utf.h"

#include <gtest/gtest.h>

// Two pairs of conversions run through these tests: ToUtf8 with FromUtf8, and ToFileNameBytes with
// FromFileNameBytes. On well-formed text the pairs agree byte for byte, which is shown here on one
// string. They part on lone surrogates and on undecodable bytes, where the first pair replaces and
// the second keeps what it can give back to the file system; the later tests cover that.
TEST(Utf, ConvertsEveryPlaneBothWays)
{
    // The string needs every length of UTF-8: Q takes one byte, é two (C3 A9), № three (E2 84 96)
    // and U+10400 four. The last is two units in UTF-16, D801 DC00, so a conversion that took
    // units for characters would fail on it.
    const std::u16string text = u"Qorvane № Постановление \U00010400 é";
    const std::string utf8 = "Qorvane \xE2\x84\x96 "
                             "\xD0\x9F\xD0\xBE\xD1\x81\xD1\x82\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2\xD0"
                             "\xBB\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB5 \xF0\x90\x90\x80 \xC3\xA9";
    EXPECT_EQ(ToUtf8(text), utf8);
    EXPECT_EQ(FromUtf8(utf8), text);
    EXPECT_EQ(ToFileNameBytes(text), utf8);
    EXPECT_EQ(FromFileNameBytes(utf8), text);
}

// The first and last code point of each length, on both sides of the surrogates and at the end
// of Unicode, converted both ways by each conversion.
TEST(Utf, TheBoundariesOfEveryLengthConvertBothWays)
{
    const struct
    {
        const char *name;
        // A std::u16string and not a pointer, so that U+0000 can be a row. That row is built with
        // a count of one, since a literal would end at its null and give an empty text.
        std::u16string text;
        std::string utf8;
    } cases[] = {
        { "U+0000", std::u16string(1, char16_t(0)), std::string(1, '\0') },
        { "U+007F, the last of one byte", u"\u007F", "\x7F" },
        { "U+0080, the first of two bytes", u"\u0080", "\xC2\x80" },
        { "U+07FF, the last of two bytes", u"\u07FF", "\xDF\xBF" },
        { "U+0800, the first of three bytes", u"\u0800", "\xE0\xA0\x80" },
        { "U+D7FF, before the surrogates", u"\uD7FF", "\xED\x9F\xBF" },
        { "U+E000, after the surrogates", u"\uE000", "\xEE\x80\x80" },
        { "U+FFFF, the last of three bytes", u"\uFFFF", "\xEF\xBF\xBF" },
        { "U+10000, the first of four bytes", u"\U00010000", "\xF0\x90\x80\x80" },
        { "U+10FFFF, the last of Unicode", u"\U0010FFFF", "\xF4\x8F\xBF\xBF" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToUtf8(c.text), c.utf8);
        EXPECT_EQ(FromUtf8(c.utf8), c.text);
        EXPECT_EQ(ToFileNameBytes(c.text), c.utf8);
        EXPECT_EQ(FromFileNameBytes(c.utf8), c.text);
        // ForDisplay leaves text without lone surrogates as it is, U+0000 and the noncharacter
        // U+FFFF included.
        EXPECT_EQ(ForDisplay(c.text), c.text);
        // Between other text, so that a wrong length shows in what follows.
        EXPECT_EQ(ToUtf8(u"a" + c.text + u"z"), "a" + c.utf8 + "z");
        EXPECT_EQ(FromUtf8("a" + c.utf8 + "z"), u"a" + c.text + u"z");
    }
}

// The rule is one U+FFFD for each byte that belongs to no whole valid sequence, not one for each
// broken sequence: E0 A0 cut short gives two. Decoding goes on at the very next byte, so C2 C2 80
// loses its first byte and still gives U+0080.
TEST(Utf, InvalidBytesAreReplacedForDisplay)
{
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
        { "a lead byte past U+10FFFF", "\xF5\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD" },
        { "U+0000 in two bytes", "\xC0\x80", u"\uFFFD\uFFFD" },
        { "U+007F in two bytes", "\xC1\xBF", u"\uFFFD\uFFFD" },
        { "U+07FF in three bytes", "\xE0\x9F\xBF", u"\uFFFD\uFFFD\uFFFD" },
        { "U+FFFF in four bytes", "\xF0\x8F\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD" },
        { "the last encoded surrogate", "\xED\xBF\xBF", u"\uFFFD\uFFFD\uFFFD" },
        { "three bytes cut after two", "a\xE0\xA0", u"a\uFFFD\uFFFD" },
        { "four bytes cut after three", "\xF0\x90\x80z", u"\uFFFD\uFFFD\uFFFDz" },
        { "a cut sequence before a whole one", "\xC2\xC2\x80", u"\uFFFD\u0080" },
        { "Latin-1, not UTF-8",
            "h\xFF"
            "bad",
            u"h\uFFFDbad" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FromUtf8(c.bytes), c.text);
        // The file name decoder keeps each bad byte as one lone low surrogate, and ForDisplay
        // replaces these one for one, so both routes show the same text.
        EXPECT_EQ(ForDisplay(FromFileNameBytes(c.bytes)), c.text);
    }
}

// A home folder need not have a UTF-8 name; its bytes must reach the file system unchanged.
TEST(Utf, FileNameBytesSurviveTheTripThroughText)
{
    // The literal is split after \xFF because b, a and d are hexadecimal digits and would be read
    // as part of the escape.
    for (const std::string &bytes : { std::string("/tmp/h\xFF"
                                                  "bad/Qorvane"),
             std::string("\x80\x81\xFE\xFF"), std::string("\xD0"), std::string("ok/\xE2\x84\x96"),
             std::string("\xED\xA0\x80"), std::string("\xC0\xAF") }) {
        // A byte that does not decode becomes U+DC00 plus its value, so FF travels as U+DCFF. ED
        // A0 80 must travel as three such units: decoded to U+D800, it would come back as EF BF
        // BD.
        const std::u16string name = FromFileNameBytes(bytes);
        EXPECT_EQ(ToFileNameBytes(name), bytes);
        // A cut sequence at the end of a folder's name, such as a single D0, must not swallow the
        // slash put after it.
        EXPECT_EQ(ToFileNameBytes(name + u"/file.doc"), bytes + "/file.doc");
    }
}

TEST(Utf, LoneSurrogatesInTextBecomeReplacementCharacters)
{
    const auto units = [](std::initializer_list<char16_t> list) { return std::u16string(list); };
    const struct
    {
        const char *name;
        std::u16string text;
        std::string utf8;
        // Differs from utf8 in two rows, U+DC80 and U+DCFF, the ends of the range that stands for
        // raw bytes.
        std::string fileName;
    } cases[] = {
        { "the first high surrogate", units({ 0xD800, u'x' }), "\xEF\xBF\xBDx", "\xEF\xBF\xBDx" },
        { "the last high surrogate at the end", units({ u'x', 0xDBFF }), "x\xEF\xBF\xBD",
            "x\xEF\xBF\xBD" },
        { "a low surrogate before its high one", units({ 0xDC00, 0xD800 }),
            "\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD" },
        { "two high surrogates, then a low one", units({ 0xD800, 0xD800, 0xDC00 }),
            "\xEF\xBF\xBD\xF0\x90\x80\x80", "\xEF\xBF\xBD\xF0\x90\x80\x80" },
        // A file name's undecodable bytes 0x80..0xFF come back from U+DC80..U+DCFF alone.
        { "U+DC7F, below the escaped bytes", units({ 0xDC7F }), "\xEF\xBF\xBD", "\xEF\xBF\xBD" },
        { "U+DC80, the escaped byte 0x80", units({ 0xDC80 }), "\xEF\xBF\xBD", "\x80" },
        { "U+DCFF, the escaped byte 0xFF", units({ 0xDCFF }), "\xEF\xBF\xBD", "\xFF" },
        { "U+DD00, above the escaped bytes", units({ 0xDD00 }), "\xEF\xBF\xBD", "\xEF\xBF\xBD" },
        { "the last low surrogate", units({ 0xDFFF }), "\xEF\xBF\xBD", "\xEF\xBF\xBD" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToUtf8(c.text), c.utf8);
        EXPECT_EQ(ToFileNameBytes(c.text), c.fileName);
        // ForDisplay must show what a trip through UTF-8 would leave, so an escaped file name byte
        // also appears as U+FFFD.
        EXPECT_EQ(ForDisplay(c.text), FromUtf8(c.utf8));
    }
}
