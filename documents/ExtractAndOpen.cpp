// SPDX-License-Identifier: MIT
#include "ExtractAndOpen.h"

#include "core/ResourceName.h"
#include "platform/FileSystem.h"
#include "platform/ShellExecute.h"
#include "platform/TFileStream.h"
#include "platform/TResourceStream.h"

// Copies a catalogue row's embedded document into a fixed folder and has the desktop open the
// copy.
std::u16string ExtractionFolder()
{
    return DocumentsFolder();
}

void EnsureExtractionFolder()
{
    CreateFolder(ExtractionFolder());
}

std::u16string TargetPath(const TDocumentEntry &entry)
{
    return ExtractionFolder() + PathDelimiter + std::u16string(entry.FileName);
}

void ExtractAndOpen(const TDocumentEntry &entry, TWindowHandle owner)
{
    EnsureExtractionFolder();
    // Looked up before the file is opened, so a missing resource throws without truncating an
    // earlier copy.
    const TResourceStream document(entry.ResourceName, Resources::DocumentType);
    const std::u16string path = TargetPath(entry);
    TFileStream file(path);
    // An empty document skips the write and leaves a file of length 0.
    if (document.Size() != 0)
        file.WriteBuffer(document.Memory(), document.Size());
    // Close can throw, which keeps the desktop from being asked to open a doubtful file.
    file.Close();
    ShellExecute(owner, path);
}
