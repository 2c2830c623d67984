// SPDX-License-Identifier: MIT
// Presses one document in a process of its own, for what a test cannot do to its own process:
// a file size limit, a real desktop opener.
//
//   qorvane_press_helper [OPTIONS] --row N
//   qorvane_press_helper [OPTIONS] RESOURCE FILENAME
//
// --file-size-limit BYTES: the largest file the press may write.
// --keep-running: after the press, go on running the event loop, as the program does, until
//   ended by a signal; the desktop's opener finishes its work there.
// --owner-window: press for a window of its own, which owns what the desktop shows.
// --print-notices: print each notice that the desktop could not open the document, as
//   "notice owned=0|1 modal=0|1 title=TITLE" and its text in lines starting with "text ".
// --show-in-folder: press each notice's "Show in Folder" button.

#include "ShellOpenNotice.h"
#include "TestSupport.h"
#include "core/Exception.h"
#include "documents/ExtractAndOpen.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {

void printNotice(const ShellOpenNotice &notice, const QWidget *owner)
{
    std::printf("notice owned=%d modal=%d title=%s\n", notice.parentWidget() == owner ? 1 : 0,
        notice.isModal() || notice.windowModality() != Qt::NonModal ? 1 : 0,
        notice.windowTitle().toUtf8().constData());
    const QStringList lines = notice.text().split(u'\n');
    for (const QString &line : lines)
        std::printf("text %s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QStringList arguments = QApplication::arguments().mid(1);

    bool keepRunning = false;
    bool ownerWindow = false;
    bool printNotices = false;
    bool showInFolder = false;
    long long fileSizeLimit = -1;
    while (
        !arguments.isEmpty() && arguments.at(0).startsWith(u"--") && arguments.at(0) != u"--row") {
        const QString option = arguments.takeFirst();
        if (option == u"--keep-running")
            keepRunning = true;
        else if (option == u"--owner-window")
            ownerWindow = true;
        else if (option == u"--print-notices")
            printNotices = true;
        else if (option == u"--show-in-folder")
            showInFolder = true;
        else if (option == u"--file-size-limit" && !arguments.isEmpty())
            fileSizeLimit = arguments.takeFirst().toLongLong();
        else
            arguments = {};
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
        std::fputs("usage: qorvane_press_helper [--keep-running] [--owner-window] "
                   "[--print-notices] [--show-in-folder] [--file-size-limit BYTES] (--row N | "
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

    std::unique_ptr<QWidget> owner;
    if (ownerWindow) {
        owner = std::make_unique<QWidget>();
        owner->resize(200, 100);
        owner->show();
    }

    // Notices come later, from the event loop.
    QSet<const QWidget *> seen;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            auto *notice = qobject_cast<ShellOpenNotice *>(window);
            if (!notice || !notice->isVisible() || seen.contains(notice))
                continue;
            seen.insert(notice);
            if (printNotices)
                printNotice(*notice, owner.get());
            if (showInFolder)
                notice->ShowInFolderButton()->click();
        }
    });
    watch.start(20);

    try {
        ExtractAndOpen(entry, owner ? owner->winId() : 0);
        std::printf("ok\n");
        std::fflush(stdout);
        return keepRunning ? QApplication::exec() : 0;
    } catch (const Exception &error) {
        std::printf("error: %s\nopen descriptors: %d\n", error.what(),
            openDescriptorsOf(targetPath(entry)));
        return 1;
    }
}
