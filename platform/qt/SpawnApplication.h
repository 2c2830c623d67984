// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

#include <gio/gdesktopappinfo.h>

#include <string>
#include <vector>

class GioLibrary;

// Starts the application of a desktop entry for one document, with its Exec line's command,
// in the environment the program started with plus the launch's own variables ("NAME=value").
// It returns once the application's program is executed, and tells why that failed, if it did;
// an application that starts and then ends is none of its business.
QString SpawnApplication(const GioLibrary &gio, GDesktopAppInfo *application,
    const QByteArray &path, const QByteArray &uri, const std::vector<std::string> &variables);

// The program of a command line: a name without a slash is looked up in the PATH of the
// environment given ("NAME=value" entries). Empty when it is found nowhere.
QByteArray FindProgram(const QByteArray &name, const std::vector<std::string> &environment);

// That the desktop entry's Exec line is missing or cannot be split into arguments.
QString NoCommandLineProblem();

// Why the program could not be executed (the errno of its exec), in the user's words, saying
// what was missing: the program itself or the interpreter its script names.
QString ProgramProblem(const QByteArray &program, int error);
