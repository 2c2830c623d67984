// SPDX-License-Identifier: MIT
// Presses one document in a process of its own, for what a test cannot do to its own process:
// another user, a umask, a file size limit, a real desktop opener.
//
//   qorvane_press_helper [--user NAME] [--umask OCTAL] [--file-size-limit BYTES] --row N
//   qorvane_press_helper [--user NAME] [--umask OCTAL] [--file-size-limit BYTES] RESOURCE FILENAME
//
// It prints the path it writes ("target: ..."), then "ok", or the error and how many
// descriptors of the file it still has open.

#include "TestSupport.h"
#include "core/Exception.h"
#include "core/Utf.h"
#include "documents/ExtractAndOpen.h"

#include <QGuiApplication>

#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

int usage()
{
    std::fputs(
        "usage: qorvane_press_helper [--user NAME] [--umask OCTAL] [--file-size-limit BYTES] "
        "(--row N | RESOURCE FILENAME)\n",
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

} // namespace

int main(int argc, char *argv[])
{
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    std::string user;
    long umaskBits = -1;
    long long fileSizeLimit = -1;
    while (arguments.size() >= 2 && arguments.front().starts_with("--")
        && arguments.front() != "--row") {
        const std::string option(arguments.at(0));
        const std::string value(arguments.at(1));
        if (option == "--user")
            user = value;
        else if (option == "--umask")
            umaskBits = std::strtol(value.c_str(), nullptr, 8);
        else if (option == "--file-size-limit")
            fileSizeLimit = std::atoll(value.c_str());
        else
            return usage();
        arguments.erase(arguments.begin(), arguments.begin() + 2);
    }
    if (arguments.size() != 2)
        return usage();

    if (!user.empty() && !becomeUser(user)) {
        std::fprintf(stderr, "cannot become %s\n", user.c_str());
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
    QGuiApplication application(argc, argv);

    const std::u16string first = FromUtf8(arguments.at(0));
    const std::u16string second = FromUtf8(arguments.at(1));
    TDocumentEntry entry;
    if (arguments.at(0) == "--row")
        entry = DocumentCatalogue.Row(std::atoi(std::string(arguments.at(1)).c_str()));
    else
        entry = { u"Test", first, second };

    std::printf("target: %s\n", ToFileNameBytes(TargetPath(entry)).c_str());
    try {
        ExtractAndOpen(entry, 0);
        std::printf("ok\n");
        return 0;
    } catch (const Exception &error) {
        std::printf("error: %s\nopen descriptors: %d\n", error.what(),
            openDescriptorsOf(targetPath(entry)));
        return 1;
    }
}
