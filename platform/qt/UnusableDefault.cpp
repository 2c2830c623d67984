// SPDX-License-Identifier: MIT
#include "UnusableDefault.h"

#include "SpawnApplication.h"
#include "StartEnvironment.h"

#include <QByteArrayList>
#include <QFile>
#include <QFileInfo>

#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace {

// Searches the mimeapps.list files, in order of precedence, for a type's default application and
// reports it when its program cannot be started. Find loads each list, resolves the ids in it to
// installed desktop entries and lets the first one that is not hidden decide. A working entry ends
// the search with no result; a broken one is returned with its name and its problem. Key files are
// held by a unique_ptr with this deleter, so the early returns free them too.
struct KeyFileDeleter
{
    void operator()(GKeyFile *file) const { g_key_file_free(file); }
};
using KeyFile = std::unique_ptr<GKeyFile, KeyFileDeleter>;

// Null when the file is missing or cannot be parsed; Find then passes over that list or entry.
KeyFile load(const QByteArray &path)
{
    KeyFile file(g_key_file_new());
    if (!g_key_file_load_from_file(file.get(), path.constData(), G_KEY_FILE_NONE, nullptr))
        return nullptr;
    return file;
}

// A missing key gives a null value and so an empty result. The bytes are copied into the result
// before GLib's string is freed.
QByteArray text(GKeyFile *file, const char *key, bool localized = false)
{
    char *value = localized
        ? g_key_file_get_locale_string(file, G_KEY_FILE_DESKTOP_GROUP, key, nullptr, nullptr)
        : g_key_file_get_string(file, G_KEY_FILE_DESKTOP_GROUP, key, nullptr);
    const QByteArray result(value);
    g_free(value);
    return result;
}

// The folders of installed desktop entries, the user's first.
QByteArrayList applicationFolders()
{
    QByteArrayList folders { QByteArray(g_get_user_data_dir()) + "/applications" };
    for (const char *const *folder = g_get_system_data_dirs(); *folder; ++folder)
        folders.append(QByteArray(*folder) + "/applications");
    return folders;
}

// The mimeapps.list files in the order they count: each folder of the user's and the system's
// configuration, then of their data's applications, with the current desktops' own lists first.
QByteArrayList listFiles()
{
    QByteArrayList folders { g_get_user_config_dir() };
    for (const char *const *folder = g_get_system_config_dirs(); *folder; ++folder)
        folders.append(*folder);
    folders.append(applicationFolders());
    // With the variable set to "A:B", each folder gives a-mimeapps.list, b-mimeapps.list and then
    // mimeapps.list. When it is unset, the split leaves no usable name and only the plain file is
    // listed.
    const QByteArrayList desktops = qgetenv("XDG_CURRENT_DESKTOP").toLower().split(':');
    QByteArrayList files;
    for (const QByteArray &folder : folders) {
        for (const QByteArray &desktop : desktops) {
            if (!desktop.isEmpty())
                files.append(folder + '/' + desktop + "-mimeapps.list");
        }
        files.append(folder + "/mimeapps.list");
    }
    return files;
}

// The entry's file for a desktop file id under a folder: "a-b.desktop" may be "a/b.desktop".
QByteArray entryFile(const QByteArray &folder, const QByteArray &id)
{
    const QByteArray path = folder + '/' + id;
    if (QFileInfo(QFile::decodeName(path)).isFile())
        return path;
    // Each dash in turn is tried as a folder separator, and the rest of the id is resolved the
    // same way below it. For "a-b-c.desktop" that means a/b-c.desktop, then a/b/c.desktop, then
    // a-b/c.desktop, entering only folders that exist. A dash at the very start ends the loop, as
    // it would leave an empty folder name.
    for (qsizetype dash = id.indexOf('-'); dash > 0; dash = id.indexOf('-', dash + 1)) {
        const QByteArray below = folder + '/' + id.left(dash);
        if (QFileInfo(QFile::decodeName(below)).isDir()) {
            const QByteArray found = entryFile(below, id.mid(dash + 1));
            if (!found.isEmpty())
                return found;
        }
    }
    return {};
}

// The first folder that has the id wins, so a user's entry hides a system one with the same id.
QByteArray installedEntry(const QByteArray &id)
{
    const QByteArrayList folders = applicationFolders();
    for (const QByteArray &folder : folders) {
        const QByteArray found = entryFile(folder, id);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// What is wrong with the entry's program; nothing when it can be run.
QString programProblem(GKeyFile *entry)
{
    QByteArray program = text(entry, G_KEY_FILE_DESKTOP_KEY_TRY_EXEC);
    if (program.isEmpty()) {
        int count = 0;
        char **words = nullptr;
        // A missing or empty Exec fails here as well as one with unbalanced quotes. Success means
        // at least one word, so words[0] can be read.
        if (!g_shell_parse_argv(
                text(entry, G_KEY_FILE_DESKTOP_KEY_EXEC).constData(), &count, &words, nullptr))
            return NoCommandLineProblem();
        program = words[0];
        g_strfreev(words);
    }
    const QByteArray found = FindProgram(program, StartEnvironment::Entries());
    if (found.isEmpty() || ::access(found.constData(), F_OK) != 0)
        return ProgramProblem(program, ENOENT);
    // Directories commonly carry the execute bit and would pass access(), so they are ruled out
    // separately.
    if (::access(found.constData(), X_OK) != 0 || QFileInfo(QFile::decodeName(found)).isDir())
        return ProgramProblem(found, EACCES);
    return {};
}

} // namespace

std::optional<UnusableDefault> UnusableDefault::Find(const QByteArray &type)
{
    const QByteArrayList files = listFiles();
    for (const QByteArray &file : files) {
        const KeyFile list = load(file);
        if (!list)
            continue;
        gsize count = 0;
        // Without the group or the type's key this gives null and a count of 0, so the list below
        // is empty and the next file is tried.
        char **ids = g_key_file_get_string_list(
            list.get(), "Default Applications", type.constData(), &count, nullptr);
        const QByteArrayList defaults(ids, ids + count);
        g_strfreev(ids);
        for (const QByteArray &id : defaults) {
            const QByteArray path = installedEntry(id.trimmed());
            const KeyFile entry = path.isEmpty() ? nullptr : load(path);
            // One that is not installed, or hidden, does not count.
            if (!entry
                || g_key_file_get_boolean(
                    entry.get(), G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_HIDDEN, nullptr))
                continue;
            const QString problem = programProblem(entry.get());
            // Later defaults are not looked at once one works, even if they are broken.
            if (problem.isEmpty())
                return std::nullopt;
            return UnusableDefault {
                QString::fromUtf8(text(entry.get(), G_KEY_FILE_DESKTOP_KEY_NAME, true)), problem
            };
        }
    }
    return std::nullopt;
}
