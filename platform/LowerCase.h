// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// The text in lower case by the platform's Unicode tables.
std::u16string LowerCase(std::u16string_view text);
