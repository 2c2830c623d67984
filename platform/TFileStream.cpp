// SPDX-License-Identifier: MIT
#include "TFileStream.h"

#include "Exception.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

TFileStream::TFileStream(const QString &fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0)
        throw EFCreateError(fileName);

    struct stat status
    {
    };
    // Root is not held back by permission bits, so a file without any write bit is
    // recognised as read-only here.
    const bool writable = ::fstat(m_fd, &status) == 0 && S_ISREG(status.st_mode)
        && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;

    // A lease break would be signalled with SIGIO, whose default action ends the process;
    // SIGURG is ignored by default.
    bool shared = false;
    if (writable && ::fcntl(m_fd, F_SETSIG, SIGURG) == 0) {
        if (::fcntl(m_fd, F_SETLEASE, F_WRLCK) == 0)
            m_leased = true;
        else
            // EINVAL: the file system has no leases (NFS); the write goes ahead without the check.
            shared = errno == EAGAIN || errno == EBUSY;
    }

    if (!writable || shared || ::ftruncate(m_fd, 0) != 0) {
        release();
        throw EFCreateError(fileName);
    }
}

TFileStream::~TFileStream()
{
    release();
}

void TFileStream::WriteBuffer(const char *data, qint64 size)
{
    const ssize_t written = ::write(m_fd, data, static_cast<size_t>(size));
    if (written != size)
        throw EWriteError();
}

void TFileStream::release() noexcept
{
    if (m_leased)
        ::fcntl(m_fd, F_SETLEASE, F_UNLCK);
    m_leased = false;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
