// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// The text of the error box: the message, with a full stop appended when its last character
// sorts after ".", compared byte by byte, as on a Windows-1251 system. Any character outside
// ASCII sorts after it in every single-byte encoding, so comparing the last UTF-16 unit gives the
// same answer.
std::u16string ErrorBoxText(std::u16string_view message);
