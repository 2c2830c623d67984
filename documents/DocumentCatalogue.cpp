// SPDX-License-Identifier: MIT
#include "DocumentCatalogue.h"

#include "ExtractAndOpen.h"

// Joins the extraction folder, one slash and the row's file name.
QString TargetPath(const TDocumentEntry &entry)
{
    return ExtractionFolder() + u'/' + entry.FileName;
}
