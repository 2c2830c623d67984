// SPDX-License-Identifier: MIT
// Presses one document in a process of its own, for what a test cannot do to its own process:
// a file size limit, a real desktop opener. With --capture-opener, the request to the opener is
// taken here instead and reported with what the file held at that moment.
//
//   qorvane_press_helper [--capture-opener] [--file-size-limit BYTES] --row N
//   qorvane_press_helper [--capture-opener] [--file-size-limit BYTES] RESOURCE FILENAME

#include "TestSupport.h"
#include "core/Exception.h"
#include "documents/ExtractAndOpen.h"

#include <QGuiApplication>
#include <QStringList>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QStringList arguments = QGuiApplication::arguments().mid(1);

    std::unique_ptr<OpenerCapture> opener;
    if (!arguments.isEmpty() && arguments.at(0) == u"--capture-opener") {
        opener = std::make_unique<OpenerCapture>();
        arguments = arguments.mid(1);
    }

    long long fileSizeLimit = -1;
    if (arguments.size() >= 2 && arguments.at(0) == u"--file-size-limit") {
        fileSizeLimit = arguments.at(1).toLongLong();
        arguments = arguments.mid(2);
    }

    std::u16string resource;
    std::u16string fileName;
    TDocumentEntry entry;
    if (arguments.size() == 2 && arguments.at(0) == u"--row") {
        entry = DocumentCatalogue.Row(arguments.at(1).toInt());
    } else if (arguments.size() == 2) {
        resource = arguments.at(0).toStdU16String();
        fileName = arguments.at(1).toStdU16String();
        entry = { u"Test", resource, fileName };
    } else {
        std::fputs("usage: qorvane_press_helper [--capture-opener] [--file-size-limit BYTES] "
                   "(--row N | RESOURCE FILENAME)\n",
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

    int result = 0;
    try {
        ExtractAndOpen(entry, 0);
        std::printf("ok\n");
    } catch (const Exception &error) {
        std::printf("error: %s\nopen descriptors: %d\n", error.what(),
            openDescriptorsOf(targetPath(entry)));
        result = 1;
    }
    if (opener) {
        for (const FileSeen &seen : std::as_const(opener->filesSeen))
            std::printf("opener asked: %lld bytes, %s, %d open descriptors\n",
                static_cast<long long>(seen.bytes.size()),
                seen.readable ? "readable" : "unreadable", seen.openDescriptors);
    }
    return result;
}
