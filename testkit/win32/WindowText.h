// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <string>

// What the query programs print: UTF-8 from a window's UTF-16 texts.
inline std::string toUtf8(const std::wstring &text)
{
    // The explicit length leaves no terminating null in the count; empty text gives size 0 and so
    // an empty string.
    const int size = WideCharToMultiByte(
        CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::string::size_type>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(),
            size, nullptr, nullptr);
    return utf8;
}

inline std::wstring textOf(HWND window)
{
    // GetWindowTextW also writes a terminating null, so "Save" needs 5 characters.
    std::wstring text(
        static_cast<std::wstring::size_type>(GetWindowTextLengthW(window)) + 1, L'\0');
    // The returned count leaves out that null (4 for "Save"); kept, it would make comparison with
    // a title fail.
    text.resize(static_cast<std::wstring::size_type>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}
