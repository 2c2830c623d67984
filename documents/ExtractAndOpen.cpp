// SPDX-License-Identifier: MIT
#include "ExtractAndOpen.h"

#include "platform/ShellExecute.h"
#include "platform/TFileStream.h"
#include "resources/TResourceStream.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

QString ExtractionFolder()
{
    return QDir::homePath() + QStringLiteral("/Qorvane");
}

void EnsureExtractionFolder()
{
    ::mkdir(QFile::encodeName(ExtractionFolder()).constData(), 0777);
}

void ExtractAndOpen(const TDocumentEntry &entry, WId owner)
{
    EnsureExtractionFolder();
    const TResourceStream document(entry.ResourceName, QStringLiteral("FILE"));
    const QString path = TargetPath(entry);
    {
        TFileStream file(path);
        if (document.Size() != 0)
            file.WriteBuffer(document.Memory(), document.Size());
    }
    ShellExecute(owner, path);
}
