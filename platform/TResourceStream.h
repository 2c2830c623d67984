// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

// A read-only view of one resource embedded in the running executable, found by type and name.
// The bytes are served where the executable's image holds them; nothing is copied.
class TResourceStream
{
public:
    // Types are "FILE" or the system's numbered types by name ("RT_RCDATA", "RT_GROUP_ICON").
    // Names are compared without regard to case. Throws EResNotFound with the name asked for
    // when the executable holds no such resource or cannot serve it in place.
    TResourceStream(std::u16string_view name, std::u16string_view type);

    TResourceStream(const TResourceStream &) = delete;
    TResourceStream &operator=(const TResourceStream &) = delete;

    const char *Memory() const noexcept { return m_memory; }
    std::int64_t Size() const noexcept { return m_size; }

private:
    const char *m_memory = nullptr;
    std::int64_t m_size = 0;
};
