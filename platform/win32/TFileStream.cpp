// SPDX-License-Identifier: MIT
#include "TFileStream.h"

#include "NativeText.h"
#include "core/Exception.h"

#include <windows.h>

namespace {

HANDLE handleOf(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

} // namespace

// Share mode 0: while the file is open nobody else can open it, and a file another program has
// open cannot be created here. A read-only, hidden or system file cannot be replaced with
// normal attributes, a folder not at all.
TFileStream::TFileStream(std::u16string_view fileName)
{
    const std::wstring path = Wide(fileName);
    // Windows refuses such a file itself; Wine run by root would overwrite it.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES
        && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
        throw EFCreateError(fileName);
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw EFCreateError(fileName);
    m_handle = reinterpret_cast<std::intptr_t>(file);
}

TFileStream::~TFileStream()
{
    release();
}

void TFileStream::WriteBuffer(const char *data, std::int64_t size)
{
    // One call takes at most 4 GiB less a byte; no resource of a 32-bit program comes near.
    if (size < 0 || size > static_cast<std::int64_t>(MAXDWORD))
        throw EWriteError();
    DWORD written = 0;
    const BOOL ok
        = WriteFile(handleOf(m_handle), data, static_cast<DWORD>(size), &written, nullptr);
    if (!ok || written != static_cast<DWORD>(size))
        throw EWriteError();
}

void TFileStream::Close()
{
    const std::intptr_t handle = detach();
    if (handle != -1 && !CloseHandle(handleOf(handle)))
        throw EWriteError();
}

void TFileStream::release() noexcept
{
    const std::intptr_t handle = detach();
    if (handle != -1)
        CloseHandle(handleOf(handle));
}

std::intptr_t TFileStream::detach() noexcept
{
    const std::intptr_t handle = m_handle;
    m_handle = -1;
    return handle;
}
