// SPDX-License-Identifier: MIT
#include "FileSystem.h"

#include "core/Utf.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

const char16_t PathDelimiter = u'/';

std::u16string DocumentsFolder()
{
    return FromFileNameBytes(QFile::encodeName(QDir::homePath()).toStdString()) + u"/Qorvane";
}

bool CreateFolder(std::u16string_view path)
{
    return ::mkdir(ToFileNameBytes(path).c_str(), 0777) == 0;
}
