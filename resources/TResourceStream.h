// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// A read-only view of one resource embedded in the executable, found by type and name.
// The bytes are served where the executable's image holds them; nothing is copied.
class TResourceStream
{
public:
    // Throws EResNotFound with the name asked for when the executable holds no such resource.
    TResourceStream(const QString &name, const QString &type);

    TResourceStream(const TResourceStream &) = delete;
    TResourceStream &operator=(const TResourceStream &) = delete;

    const char *Memory() const noexcept { return m_memory; }
    qint64 Size() const noexcept { return m_size; }

private:
    const char *m_memory = nullptr;
    qint64 m_size = 0;
};
