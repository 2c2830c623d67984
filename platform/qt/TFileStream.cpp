// SPDX-License-Identifier: MIT
#include "TFileStream.h"

#include "core/Exception.h"
#include "core/Utf.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

// Linux has no share modes, so exclusiveness comes from a write lease: the kernel grants it
// only while no other open file description of the file exists, and while it is held another
// process's open() waits for its release.
TFileStream::TFileStream(std::u16string_view fileName)
{
    const std::string path = ToFileNameBytes(fileName);
    // A file this press makes is its own, whatever mode the umask gives it; only a file that was
    // there before can be read-only.
    bool created = true;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) {
        created = false;
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    }
    if (fd < 0)
        throw EFCreateError(fileName);
    m_handle = fd;

    struct stat status
    {
    };
    // Root is not held back by permission bits, so a file without any write bit is
    // recognised as read-only here.
    const bool writable = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)
        && (created || (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0);

    // Without the lease nothing tells whether another program has the file open, so a refused
    // lease of any kind leaves the file alone: open elsewhere (EAGAIN), another owner's file
    // (EACCES), a file system without leases (EINVAL, NFS). A lease break would be signalled
    // with SIGIO, whose default action ends the process; SIGURG is ignored by default.
    m_exclusive
        = writable && ::fcntl(fd, F_SETSIG, SIGURG) == 0 && ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0;

    if (!m_exclusive || ::ftruncate(fd, 0) != 0) {
        release();
        throw EFCreateError(fileName);
    }
}

TFileStream::~TFileStream()
{
    release();
}

void TFileStream::WriteBuffer(const char *data, std::int64_t size)
{
    // At a file size limit (RLIMIT_FSIZE) the write would end the process with SIGXFSZ; with
    // the signal ignored it comes back short, as on a full disk.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    const ssize_t written = ::write(static_cast<int>(m_handle), data, static_cast<size_t>(size));
    std::signal(SIGXFSZ, previous);
    if (written != size)
        throw EWriteError();
}

void TFileStream::Close()
{
    const auto fd = static_cast<int>(detach());
    // The descriptor is gone whatever close() says; an error means the data may be lost.
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR)
        throw EWriteError();
}

void TFileStream::release() noexcept
{
    const auto fd = static_cast<int>(detach());
    if (fd >= 0)
        ::close(fd);
}

std::intptr_t TFileStream::detach() noexcept
{
    if (m_exclusive)
        ::fcntl(static_cast<int>(m_handle), F_SETLEASE, F_UNLCK);
    m_exclusive = false;
    const std::intptr_t handle = m_handle;
    m_handle = -1;
    return handle;
}
