// SPDX-License-Identifier: MIT
#include "Title.h"

// Narrows a view of the path to the bare name and copies it only at the end, so with separator '/'
// "/opt/QORVANE.v2.bin" gives "Qorvane".
std::u16string TitleFromExecutablePath(
    std::u16string_view path, char16_t separator, LowerCaseFunction lowerCase)
{
    std::u16string_view name = path;
    if (const std::size_t slash = name.rfind(separator); slash != std::u16string_view::npos)
        name.remove_prefix(slash + 1);
    if (const std::size_t dot = name.find(u'.'); dot != std::u16string_view::npos)
        name = name.substr(0, dot);
    // A name starting with a dot ends here, before name[0] is read.
    if (name.empty())
        return {};
    const bool pair = name.size() > 1 && name[0] >= 0xD800 && name[0] <= 0xDBFF && name[1] >= 0xDC00
        && name[1] <= 0xDFFF;
    const std::size_t first = pair ? 2 : 1;
    return std::u16string(name.substr(0, first)) + lowerCase(name.substr(first));
}
