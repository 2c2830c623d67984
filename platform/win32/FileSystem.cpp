// SPDX-License-Identifier: MIT
#include "FileSystem.h"

#include "NativeText.h"

#include <windows.h>

// Supplies Windows paths and creates folders.
const char16_t PathDelimiter = u'\\';

std::u16string DocumentsFolder()
{
    return u"c:\\Qorvane";
}

bool CreateFolder(std::u16string_view path)
{
    // False also when the folder exists already or its parent is missing.
    return CreateDirectoryW(Wide(path).c_str(), nullptr) != 0;
}
