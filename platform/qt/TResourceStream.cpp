// SPDX-License-Identifier: MIT
#include "TResourceStream.h"

#include "core/Exception.h"

#include <QResource>
#include <QString>

// Types and names are single path components of plain ASCII, so that no name can reach a
// resource under another type.
static bool isResourceIdentifier(std::u16string_view text)
{
    if (text.empty())
        return false;
    for (const char16_t u : text) {
        const bool ok = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')
            || (u >= u'0' && u <= u'9') || u == u'_';
        if (!ok)
            return false;
    }
    return true;
}

// The collection is compiled in with Qt's resource compiler, one prefix per type: ":/FILE/DOC1".
TResourceStream::TResourceStream(std::u16string_view name, std::u16string_view type)
{
    if (!isResourceIdentifier(name) || !isResourceIdentifier(type))
        throw EResNotFound(name);

    // Resource names are stored in upper case and compared without regard to case.
    const QString path = u":/" + QStringView(type).toString().toUpper() + u'/'
        + QStringView(name).toString().toUpper();
    const QResource resource(path);
    // A compressed entry could only be served as a copy, so it counts as not loadable.
    if (!resource.isValid() || resource.data() == nullptr
        || resource.compressionAlgorithm() != QResource::NoCompression)
        throw EResNotFound(name);

    m_memory = reinterpret_cast<const char *>(resource.data());
    m_size = resource.size();
}
