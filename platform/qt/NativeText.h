// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>

#include <string_view>

// The program's UTF-16 text as Qt takes it; on Windows, platform/win32/NativeText.h gives it to
// the wide functions.
inline QString QtString(std::u16string_view text)
{
    return QStringView(text).toString();
}
