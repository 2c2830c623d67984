// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The application that mimeapps.list sets up for a type but GIO leaves out, because the program
// its entry names (TryExec, or the Exec line's first word) cannot be found or run: so that the
// user is told which application is set up, and what is wrong with it.
class UnusableDefault
{
public:
    // The first default for the type that is installed, when that one is unusable.
    static std::optional<UnusableDefault> Find(const QByteArray &type);

    // The entry's name, in the user's language.
    QString name;
    // Why it cannot be started, in the user's words.
    QString problem;
};
