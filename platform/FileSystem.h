// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// The platform's fixed folder for the documents: "c:\Qorvane" on Windows; "Qorvane" in the
// user's home folder on Linux, where a path with a drive letter has no meaning.
std::u16string DocumentsFolder();

// What separates a folder from the name of a file in it.
extern const char16_t PathDelimiter;

// Creates one folder, no parent with it; whether it was made is all the result says.
bool CreateFolder(std::u16string_view path);
