// SPDX-License-Identifier: MIT
#include "LowerCase.h"

#include <QString>

// Lowercases UTF-16 text by Qt's Unicode rules, whatever the locale.
std::u16string LowerCase(std::u16string_view text)
{
    return QStringView(text).toString().toLower().toStdU16String();
}
