// SPDX-License-Identifier: MIT
// Presses one document in a process of its own, for what a test cannot do to its own process:
// a file size limit, a real desktop opener.
//
//   qorvane_press_helper [--keep-running] [--file-size-limit BYTES] --row N
//   qorvane_press_helper [--keep-running] [--file-size-limit BYTES] RESOURCE FILENAME
//
// --keep-running: after the press, go on running the event loop, as the program does, until
// ended by a signal; the desktop's opener finishes its work there.

#include "TestSupport.h"
#include "documents/ExtractAndOpen.h"
#include "platform/Exception.h"

#include <QGuiApplication>
#include <QStringList>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QStringList arguments = QGuiApplication::arguments().mid(1);

    bool keepRunning = false;
    if (!arguments.isEmpty() && arguments.at(0) == u"--keep-running") {
        keepRunning = true;
        arguments = arguments.mid(1);
    }
    long long fileSizeLimit = -1;
    if (arguments.size() >= 2 && arguments.at(0) == u"--file-size-limit") {
        fileSizeLimit = arguments.at(1).toLongLong();
        arguments = arguments.mid(2);
    }

    QByteArray resource;
    QString fileName;
    TDocumentEntry entry;
    if (arguments.size() == 2 && arguments.at(0) == u"--row") {
        entry = DocumentCatalogue.Row(arguments.at(1).toInt());
    } else if (arguments.size() == 2) {
        resource = arguments.at(0).toLatin1();
        fileName = arguments.at(1);
        entry = { u"Test", QLatin1StringView(resource), fileName };
    } else {
        std::fputs(
            "usage: qorvane_press_helper [--keep-running] [--file-size-limit BYTES] (--row N | "
            "RESOURCE FILENAME)\n",
            stderr);
        return 2;
    }

    if (fileSizeLimit >= 0) {
        // A short write instead of the signal that would end the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit { static_cast<rlim_t>(fileSizeLimit),
            static_cast<rlim_t>(fileSizeLimit) };
        setrlimit(RLIMIT_FSIZE, &limit);
    }

    try {
        ExtractAndOpen(entry, 0);
        std::printf("ok\n");
        std::fflush(stdout);
        return keepRunning ? QGuiApplication::exec() : 0;
    } catch (const Exception &error) {
        std::printf("error: %s\nopen descriptors: %d\n", error.what(),
            openDescriptorsOf(TargetPath(entry)));
        return 1;
    }
}
