// SPDX-License-Identifier: MIT
#include "TResourceStream.h"

#include "core/Exception.h"
#include "core/ResourceName.h"

#include <QResource>
#include <QString>

// The collection is compiled in with Qt's resource compiler, one prefix per type: ":/FILE/DOC1".
TResourceStream::TResourceStream(std::u16string_view name, std::u16string_view type)
{
    if (!IsResourceIdentifier(name) || !IsResourceIdentifier(type))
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
