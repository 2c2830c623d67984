// SPDX-License-Identifier: MIT
#include "Exception.h"

#include <utility>

// Builds the error messages and holds each as UTF-16 and UTF-8. The UTF-8 copy is a member so that
// the pointer from what() stays valid as long as the exception; it is converted from m_message,
// which must stay declared first.
Exception::Exception(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toUtf8())
{ }

EResNotFound::EResNotFound(const QString &resourceName)
    : Exception(QStringLiteral("Resource %1 not found").arg(resourceName))
{ }

EFCreateError::EFCreateError(const QString &fileName)
    : Exception(QStringLiteral("Cannot create file %1").arg(fileName))
{ }

EWriteError::EWriteError()
    : Exception(QStringLiteral("Stream write error"))
{ }
