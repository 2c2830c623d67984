// SPDX-License-Identifier: MIT
#include "TResourceStream.h"

#include "platform/Exception.h"

#include <QResource>

static void registerCollection()
{
    // The collection lives in a static library; referencing its initialiser keeps it linked.
    static const bool registered = [] {
        Q_INIT_RESOURCE(collection);
        return true;
    }();
    Q_UNUSED(registered);
}

// Types and names are single path components of plain ASCII, so that no name can reach a
// resource under another type.
static bool isResourceIdentifier(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')
            || (u >= u'0' && u <= u'9') || u == u'_';
        if (!ok)
            return false;
    }
    return true;
}

TResourceStream::TResourceStream(const QString &name, const QString &type)
{
    registerCollection();
    if (!isResourceIdentifier(name) || !isResourceIdentifier(type))
        throw EResNotFound(name);

    // Resource names are stored in upper case and compared without regard to case.
    const QResource resource(QStringLiteral(":/") + type.toUpper() + u'/' + name.toUpper());
    // A compressed entry could only be served as a copy, so it counts as not loadable.
    if (!resource.isValid() || resource.data() == nullptr
        || resource.compressionAlgorithm() != QResource::NoCompression)
        throw EResNotFound(name);

    m_memory = reinterpret_cast<const char *>(resource.data());
    m_size = resource.size();
}
