// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// The text of the error box: the message, with a full stop appended when its last character
// sorts after ".". Any character outside ASCII sorts after it in every encoding of the original
// byte comparison, so comparing the last UTF-16 unit gives the same answer.
std::u16string ErrorBoxText(std::u16string_view message);
