// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// How the platform turns text to lower case; case mapping needs its Unicode tables.
using LowerCaseFunction = std::u16string (*)(std::u16string_view text);

// The application's title from the running executable's path: the file name after the last
// separator, cut before its first ".", every character after the first in lower case. The first
// character keeps its case, both halves of a surrogate pair included.
std::u16string TitleFromExecutablePath(
    std::u16string_view path, char16_t separator, LowerCaseFunction lowerCase);
