// SPDX-License-Identifier: MIT
#pragma once

#include "DocumentCatalogue.h"

#include <QString>
#include <qwindowdefs.h>

// The folder the documents are written to: "Qorvane" in the user's home folder. Fixed, not a
// setting.
QString ExtractionFolder();

// Tries to create the extraction folder, one level only; the outcome does not matter here.
void EnsureExtractionFolder();

// Writes the row's embedded document to its TargetPath and asks the desktop to open it.
// Throws EResNotFound, EFCreateError or EWriteError; the desktop is asked only after the whole
// document has been written and the file closed.
void ExtractAndOpen(const TDocumentEntry &entry, WId owner);
