// SPDX-License-Identifier: MIT
#pragma once

#include <exception>
#include <string>
#include <string_view>

// The program's error class: every error it reports carries a message for the error box.
class Exception : public std::exception
{
public:
    explicit Exception(std::u16string message);

    const std::u16string &Message() const noexcept { return m_message; }
    // The message in UTF-8, for logs and test output.
    const char *what() const noexcept override { return m_utf8.c_str(); }

private:
    std::u16string m_message;
    std::string m_utf8;
};

// The error as the error box shows it: itself when it is of the program's error class, else one
// with no message at all.
Exception ExceptionToShow(std::exception_ptr error);

// A resource of the executable that cannot be found or loaded.
class EResNotFound : public Exception
{
public:
    explicit EResNotFound(std::u16string_view resourceName);
};

// A file that cannot be created, truncated or taken for writing by this program alone.
class EFCreateError : public Exception
{
public:
    explicit EFCreateError(std::u16string_view fileName);
};

// A write that stored fewer bytes than asked, or a file that could not be closed after it.
class EWriteError : public Exception
{
public:
    EWriteError();
};

// A window the system would not make (it has run out of window handles, say).
class EWindowHandleError : public Exception
{
public:
    EWindowHandleError();
};
