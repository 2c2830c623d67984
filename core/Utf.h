// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// Text is UTF-16 throughout the program; these convert at its edges.

// UTF-8 for display: a lone surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);

// Invalid UTF-8 becomes U+FFFD, one for each byte that starts no valid sequence.
std::u16string FromUtf8(std::string_view bytes);

// File names on Linux are bytes that need not be UTF-8. Decoded with FromFileNameBytes, every
// byte of an invalid sequence becomes a lone low surrogate U+DC80..U+DCFF, and ToFileNameBytes
// turns those back into the very bytes, so that a name survives the trip through UTF-16.
std::u16string FromFileNameBytes(std::string_view bytes);
std::string ToFileNameBytes(std::u16string_view name);

// The text with every lone surrogate (an undecodable byte of a file name included) shown as
// U+FFFD, for the user's eyes.
std::u16string ForDisplay(std::u16string_view text);
