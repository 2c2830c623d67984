// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The program's error class: every error it reports carries a message for the error box.
class Exception : public std::exception
{
public:
    explicit Exception(QString message);

    const QString &Message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A resource of the executable that cannot be found or loaded.
class EResNotFound : public Exception
{
public:
    explicit EResNotFound(const QString &resourceName);
};

// A file that cannot be created, truncated or taken for exclusive writing.
class EFCreateError : public Exception
{
public:
    explicit EFCreateError(const QString &fileName);
};

// A write that stored fewer bytes than asked.
class EWriteError : public Exception
{
public:
    EWriteError();
};
