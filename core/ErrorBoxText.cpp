// SPDX-License-Identifier: MIT
#include "ErrorBoxText.h"

std::u16string ErrorBoxText(std::u16string_view message)
{
    std::u16string text(message);
    if (!text.empty() && text.back() > u'.')
        text += u'.';
    return text;
}
