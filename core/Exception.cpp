// SPDX-License-Identifier: MIT
#include "Exception.h"

#include "Utf.h"

#include <utility>

// Builds the error messages and keeps each in UTF-16 and UTF-8; m_message must stay declared
// before m_utf8, which is converted from it after the move.
Exception::Exception(std::u16string message)
    : m_message(std::move(message))
    , m_utf8(ToUtf8(m_message))
{ }

Exception ExceptionToShow(std::exception_ptr error)
{
    try {
        // Needs a non-null pointer. A derived error is returned as a plain Exception with its
        // message kept.
        std::rethrow_exception(error);
    } catch (const Exception &known) {
        return known;
    } catch (...) {
        return Exception(std::u16string());
    }
}

EResNotFound::EResNotFound(std::u16string_view resourceName)
    : Exception(u"Resource " + std::u16string(resourceName) + u" not found")
{ }

EFCreateError::EFCreateError(std::u16string_view fileName)
    : Exception(u"Cannot create file " + std::u16string(fileName))
{ }

EWriteError::EWriteError()
    : Exception(u"Stream write error")
{ }

EWindowHandleError::EWindowHandleError()
    : Exception(u"Error creating window handle")
{ }
