// SPDX-License-Identifier: MIT
#include "FileSystem.h"

#include "core/Utf.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

const char16_t PathDelimiter = u'/';

namespace {

// The home folder as the file system names it, in bytes that need not be UTF-8: HOME, or the
// user's account entry when HOME is unset or empty, as the C library's own users expect.
std::string_view homeFolder()
{
    const char *home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        const passwd *account = ::getpwuid(::getuid());
        home = account != nullptr ? account->pw_dir : nullptr;
    }
    std::string_view folder = home != nullptr ? home : "";
    // "/home/user/" is "/home/user", and "/" gives "/Qorvane".
    while (!folder.empty() && folder.back() == '/')
        folder.remove_suffix(1);
    return folder;
}

} // namespace

std::u16string DocumentsFolder()
{
    return FromFileNameBytes(homeFolder()) + u"/Qorvane";
}

bool CreateFolder(std::u16string_view path)
{
    const std::string bytes = ToFileNameBytes(path);
    if (::mkdir(bytes.c_str(), 0777) != 0)
        return false;
    // A folder made here is the program's own: a umask that takes the owner's write or search
    // bit would leave it unable to write its documents into it.
    struct stat status
    {
    };
    if (::stat(bytes.c_str(), &status) == 0 && (status.st_mode & S_IRWXU) != S_IRWXU)
        ::chmod(bytes.c_str(), (status.st_mode & 07777) | S_IRWXU);
    return true;
}
