// SPDX-License-Identifier: MIT
// Presses one document in a process of its own, for what a test cannot do to its own process:
// another user, a umask, a file size limit, a real desktop opener.
//
//   qorvane_press_helper [OPTIONS] --row N
//   qorvane_press_helper [OPTIONS] RESOURCE FILENAME
//
// --user NAME: press as that account, with its uid and its group only.
// --umask OCTAL: press under that umask.
// --file-size-limit BYTES: the largest file the press may write.
// --keep-running: after the press, go on running the event loop, as the program does, until
//   ended by a signal; the desktop's opener finishes its work there.
// --owner-window: press for a window of its own, which owns what the desktop shows.
// --print-notices: print each notice that the desktop could not open the document, as
//   "notice owned=0|1 modal=0|1 title=TITLE" and its text in lines starting with "text ";
//   right after the press, the notices already up, then "looked".
// --show-in-folder: press each notice's "Show in Folder" button.
// --capture-opener: take the request to the opener here instead, and report it with what the
//   file held at that moment ("opener asked: ...").
// --open-descriptor PATH: hold PATH open, without close-on-exec, as descriptors 3 or above and
//   700, as a program's own files would be.
// --without-close-range: make close_range(2) fail as a kernel before 5.9 does (ENOSYS), and say
//   so ("close_range refused").
//
// It prints the path it writes on stderr ("target: ..."), then "ok", or the error and how many
// descriptors of the file it still has open.

#include "TestSupport.h"
#include "core/Exception.h"
#include "core/Utf.h"
#include "documents/ExtractAndOpen.h"
#include "platform/qt/ShellOpenNotice.h"

#include <QApplication>
#include <QPushButton>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <grp.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

int usage()
{
    std::fputs("usage: qorvane_press_helper [--user NAME] [--umask OCTAL] [--file-size-limit "
               "BYTES] [--keep-running] [--owner-window] [--print-notices] [--show-in-folder] "
               "[--capture-opener] [--open-descriptor PATH] [--without-close-range] (--row N | "
               "RESOURCE FILENAME)\n",
        stderr);
    return 2;
}

// Drops every privilege for those of the account: its uid, its group and no other.
bool becomeUser(const std::string &name)
{
    const passwd *account = ::getpwnam(name.c_str());
    if (account == nullptr)
        return false;
    const gid_t group = account->pw_gid;
    return ::setgroups(1, &group) == 0 && ::setgid(group) == 0 && ::setuid(account->pw_uid) == 0;
}

// A filter that answers close_range with ENOSYS, as a kernel without it does; the program's
// own descriptors must then be closed another way before an application gets them.
bool refuseCloseRange()
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_close_range, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program { static_cast<unsigned short>(std::size(filter)), filter };
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
        && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0
        && ::syscall(__NR_close_range, 3U, 2U, 0U) == -1 && errno == ENOSYS;
}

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
    // The arguments as bytes: a file name need not be UTF-8.
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    std::string user;
    long umaskBits = -1;
    long long fileSizeLimit = -1;
    bool keepRunning = false;
    bool ownerWindow = false;
    bool printNotices = false;
    bool showInFolder = false;
    bool captureOpener = false;
    std::vector<std::string> openDescriptors;
    while (
        !arguments.empty() && arguments.front().starts_with("--") && arguments.front() != "--row") {
        const std::string_view option = arguments.front();
        arguments.erase(arguments.begin());
        if (option == "--keep-running") {
            keepRunning = true;
            continue;
        }
        if (option == "--owner-window") {
            ownerWindow = true;
            continue;
        }
        if (option == "--print-notices") {
            printNotices = true;
            continue;
        }
        if (option == "--show-in-folder") {
            showInFolder = true;
            continue;
        }
        if (option == "--capture-opener") {
            captureOpener = true;
            continue;
        }
        if (option == "--without-close-range") {
            if (!refuseCloseRange()) {
                std::fputs("close_range could not be refused\n", stderr);
                return 2;
            }
            std::puts("close_range refused");
            continue;
        }
        if (arguments.empty())
            return usage();
        const std::string value(arguments.front());
        arguments.erase(arguments.begin());
        if (option == "--user")
            user = value;
        else if (option == "--umask")
            umaskBits = std::strtol(value.c_str(), nullptr, 8);
        else if (option == "--file-size-limit")
            fileSizeLimit = std::atoll(value.c_str());
        else if (option == "--open-descriptor")
            openDescriptors.push_back(value);
        else
            return usage();
    }
    if (arguments.size() != 2)
        return usage();

    if (!user.empty() && !becomeUser(user)) {
        std::fprintf(stderr, "cannot become %s\n", user.c_str());
        return 2;
    }
    for (const std::string &path : openDescriptors) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0 || ::dup2(fd, 700) != 700)
            return 2;
    }
    if (umaskBits >= 0)
        ::umask(static_cast<mode_t>(umaskBits));
    if (fileSizeLimit >= 0) {
        const rlimit limit { static_cast<rlim_t>(fileSizeLimit),
            static_cast<rlim_t>(fileSizeLimit) };
        setrlimit(RLIMIT_FSIZE, &limit);
    }

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::unique_ptr<OpenerCapture> opener;
    if (captureOpener)
        opener = std::make_unique<OpenerCapture>();

    const std::u16string first = FromFileNameBytes(arguments.at(0));
    const std::u16string second = FromFileNameBytes(arguments.at(1));
    TDocumentEntry entry;
    if (arguments.at(0) == "--row")
        entry = DocumentCatalogue.Row(std::atoi(std::string(arguments.at(1)).c_str()));
    else
        entry = { u"Test", first, second };

    std::unique_ptr<QWidget> owner;
    if (ownerWindow) {
        owner = std::make_unique<QWidget>();
        owner->resize(200, 100);
        owner->show();
    }

    // Notices come later, from the event loop.
    QSet<const QWidget *> seen;
    const auto lookForNotices = [&] {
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
    };
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, lookForNotices);
    watch.start(20);

    std::fprintf(stderr, "target: %s\n", ToFileNameBytes(TargetPath(entry)).c_str());
    int result = 0;
    try {
        ExtractAndOpen(entry, owner ? static_cast<TWindowHandle>(owner->winId()) : 0);
        std::printf("ok\n");
        if (printNotices) {
            lookForNotices();
            std::printf("looked\n");
        }
    } catch (const Exception &error) {
        std::printf("error: %s\nopen descriptors: %d\n", error.what(),
            openDescriptorsOf(targetPath(entry)));
        result = 1;
    }
    if (opener) {
        for (const FileSeen &file : std::as_const(opener->filesSeen))
            std::printf("opener asked: %lld bytes, %s, %d open descriptors\n",
                static_cast<long long>(file.bytes.size()),
                file.readable ? "readable" : "unreadable", file.openDescriptors);
    }
    std::fflush(stdout);
    return result == 0 && keepRunning ? QApplication::exec() : result;
}
