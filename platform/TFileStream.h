// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// A document file opened for writing by this program alone.
//
// Linux has no share modes, so exclusiveness comes from a write lease: the kernel grants it
// only while no other open file description of the file exists, and while it is held another
// process's open() waits for its release. The lease lasts as long as the stream.
class TFileStream
{
public:
    // Creates the file, or truncates an existing one to length 0. Throws EFCreateError when the
    // file cannot be created or truncated, is read-only, is not a regular file, or is open in
    // another program; an existing file is then left unchanged.
    explicit TFileStream(const QString &fileName);
    ~TFileStream();

    TFileStream(const TFileStream &) = delete;
    TFileStream &operator=(const TFileStream &) = delete;

    // One write(2) of all the bytes; throws EWriteError when fewer were stored.
    void WriteBuffer(const char *data, qint64 size);

private:
    void release() noexcept;

    int m_fd = -1;
    bool m_leased = false;
};
