// SPDX-License-Identifier: MIT
#pragma once

#include "DocumentCatalogue.h"
#include "platform/TWindowHandle.h"

#include <string>

// The folder the documents are written to; fixed, not a setting.
std::u16string ExtractionFolder();

// Tries to create the extraction folder, one level only; the outcome does not matter here.
void EnsureExtractionFolder();

// The row's file inside the extraction folder: the folder, one delimiter, the file name.
std::u16string TargetPath(const TDocumentEntry &entry);

// Writes the row's embedded document to its TargetPath and asks the desktop to open it, with
// owner as the parent of whatever the desktop shows. Throws EResNotFound, EFCreateError or
// EWriteError; the desktop is asked only after the whole document has been written and the
// file closed, and never after a failure.
void ExtractAndOpen(const TDocumentEntry &entry, TWindowHandle owner);
