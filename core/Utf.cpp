// SPDX-License-Identifier: MIT
#include "Utf.h"

namespace {

// Converts between UTF-16 and UTF-8 one code point at a time, replacing what is malformed instead
// of failing. Text going out passes through nextCodePoint and appendUtf8, and bytes coming in
// through decodeSequence and appendUtf16. The two file name functions form a pair: one hides
// undecodable bytes in lone low surrogates, and the other turns them back into the same bytes.
constexpr char32_t Replacement = 0xFFFD;

bool isHighSurrogate(char32_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLowSurrogate(char32_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

// Calls emit(c, lone) for each code point of text in turn; a lone surrogate comes as itself, with
// lone set.
template<typename Emit> void forEachCodePoint(std::u16string_view text, Emit emit)
{
    for (std::size_t at = 0; at < text.size();) {
        const char32_t u = text[at++];
        if (isHighSurrogate(u) && at < text.size() && isLowSurrogate(text[at]))
            emit(0x10000 + ((u - 0xD800) << 10) + (text[at++] - 0xDC00), false);
        else
            emit(u, isHighSurrogate(u) || isLowSurrogate(u));
    }
}

// U+0416 becomes D0 96: the top bits go in the lead byte, then six bits in each further byte. A
// surrogate would come out as ill-formed UTF-8, so callers replace lone ones first.
void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void appendUtf16(std::u16string &out, char32_t c)
{
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

// Decodes one well-formed UTF-8 sequence at bytes[at]; its length, or 0 when there is none.
std::size_t decodeSequence(std::string_view bytes, std::size_t at, char32_t &c)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    // The smallest code point that needs this length; E0 80 80 decodes to 0, below 0x800, and is
    // refused as overlong.
    char32_t minimum = 0;
    if (lead < 0x80) {
        c = lead;
        // C0 and C1 are left out because they could only start overlong forms.
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // Checked before the continuation bytes are read, so a sequence cut off by the end of the
    // input is refused.
    if (at + length > bytes.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return length;
}

std::u16string decode(std::string_view bytes, bool escape)
{
    std::u16string out;
    // Always enough, since no sequence yields more UTF-16 units than it has bytes.
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        char32_t c = 0;
        const std::size_t length = decodeSequence(bytes, at, c);
        if (length == 0) {
            const auto invalid = static_cast<unsigned char>(bytes[at]);
            // ASCII always decodes, so a byte landing here is at least 0x80 and its escape lies in
            // DC80 to DCFF: FF becomes DCFF.
            out += escape ? static_cast<char16_t>(0xDC00 + invalid) : char16_t(Replacement);
            // Skips one byte only, so valid text right after a bad byte is still decoded.
            ++at;
        } else {
            appendUtf16(out, c);
            at += length;
        }
    }
    return out;
}

} // namespace

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    forEachCodePoint(text, [&](char32_t c, bool lone) { appendUtf8(out, lone ? Replacement : c); });
    return out;
}

std::u16string FromUtf8(std::string_view bytes)
{
    return decode(bytes, false);
}

std::u16string FromFileNameBytes(std::string_view bytes)
{
    return decode(bytes, true);
}

std::string ToFileNameBytes(std::u16string_view name)
{
    std::string out;
    out.reserve(name.size());
    forEachCodePoint(name, [&](char32_t c, bool lone) {
        if (lone && c >= 0xDC80 && c <= 0xDCFF)
            out += static_cast<char>(c - 0xDC00);
        else
            appendUtf8(out, lone ? Replacement : c);
    });
    return out;
}

std::u16string ForDisplay(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    forEachCodePoint(
        text, [&](char32_t c, bool lone) { appendUtf16(out, lone ? Replacement : c); });
    return out;
}
