// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

// A document file created for writing by this program alone: nobody else has it open while it
// is written, and a file another program has open is not touched.
class TFileStream
{
public:
    // Creates the file, or truncates an existing one to length 0. Throws EFCreateError when the
    // file cannot be created or truncated, was there before and is read-only, is not a regular
    // file, or cannot be had by this program alone (it is open in another program, or the
    // system cannot tell); an existing file is then left unchanged.
    explicit TFileStream(std::u16string_view fileName);
    // Closes the file if Close did not.
    ~TFileStream();

    TFileStream(const TFileStream &) = delete;
    TFileStream &operator=(const TFileStream &) = delete;

    // One write call for all the bytes; throws EWriteError when fewer were stored.
    void WriteBuffer(const char *data, std::int64_t size);
    // Closes the file; throws EWriteError when the system reports that the written bytes may
    // not have reached it.
    void Close();

private:
    // Closes without a word, for the paths that already fail.
    void release() noexcept;
    // Lets go of the exclusive hold and hands the open handle over, leaving the stream closed.
    std::intptr_t detach() noexcept;

    // A descriptor or a handle; -1 when closed (INVALID_HANDLE_VALUE on Windows).
    std::intptr_t m_handle = -1;
    // Whether the platform's exclusive hold on the file (a lease on Linux) must be let go.
    bool m_exclusive = false;
};
