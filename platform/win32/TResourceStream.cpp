// SPDX-License-Identifier: MIT
#include "TResourceStream.h"

#include "NativeText.h"
#include "core/Exception.h"
#include "core/ResourceName.h"

#include <windows.h>

namespace {

// Finds a resource in the running executable by name and type and points the stream at its bytes
// in place, without copying them. Identifiers are checked first, then the type is matched by
// folding ASCII letters alone, so the result does not depend on the locale.
bool sameIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto upper = [](char16_t u) { return u >= u'a' && u <= u'z' ? u - u'a' + u'A' : u; };
        if (upper(a[i]) != upper(b[i]))
            return false;
    }
    return true;
}

} // namespace

// The system's numbered types go by their number; any other type by its name ("FILE").
TResourceStream::TResourceStream(std::u16string_view name, std::u16string_view type)
{
    if (!IsResourceIdentifier(name) || !IsResourceIdentifier(type))
        throw EResNotFound(name);

    const std::wstring typeName = Wide(type);
    // This points into typeName, which therefore has to live until FindResourceW returns.
    const wchar_t *typeId = typeName.c_str();
    if (sameIgnoringCase(type, Resources::DataType))
        typeId = RT_RCDATA;
    else if (sameIgnoringCase(type, Resources::GroupIconType))
        typeId = RT_GROUP_ICON;

    // FindResourceW compares names without regard to case.
    const HRSRC found = FindResourceW(nullptr, Wide(name).c_str(), typeId);
    // Each step runs only if the one before it succeeded, so the single null check below covers
    // all three.
    const HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
    const void *memory = loaded ? LockResource(loaded) : nullptr;
    if (memory == nullptr)
        throw EResNotFound(name);

    m_memory = static_cast<const char *>(memory);
    m_size = SizeofResource(nullptr, found);
}
