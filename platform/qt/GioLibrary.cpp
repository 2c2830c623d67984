// SPDX-License-Identifier: MIT
#include "GioLibrary.h"

#include "NoticeWords.h"
#include "platform/LibrarySymbols.h"

#include <QString>
#include <QtGlobal>

// Loads GIO on the first call and, through the pointers filled in here, turns paths into URIs and
// file names into content types. Get comes first: the other methods call those pointers unchecked,
// and they are null until it has resolved them. Strings that GIO allocates are copied into Qt
// types and then released with g_free. TypeOfName and TypeDescription share a fallback for ".doc"
// names that the MIME database does not know.
const GioLibrary *GioLibrary::Get()
{
    // The initialiser runs once, even with concurrent callers. A failure is kept too: later calls
    // return null without another try.
    static const GioLibrary *const loaded = []() -> const GioLibrary * {
        // GIO of Debian 12 takes the portal inside Flatpak, but knows no Snap sandbox; there the
        // portal is asked for as GIO allows.
        if (!qEnvironmentVariableIsEmpty("SNAP") && qEnvironmentVariableIsEmpty("GTK_USE_PORTAL"))
            qputenv("GTK_USE_PORTAL", "1");
        // Kept for the life of the process: GIO cannot be unloaded.
        LibrarySymbols symbols("libgio-2.0.so.0");
        // Static, because the returned pointer outlives this lambda.
        static GioLibrary gio;
        // The name must be that of the field's own function: the cast to the field's type would
        // hide a mix-up until the call.
        symbols.Resolve(gio.io_error_quark, "g_io_error_quark");
        symbols.Resolve(gio.object_unref, "g_object_unref");
        symbols.Resolve(gio.file_new_for_path, "g_file_new_for_path");
        symbols.Resolve(gio.file_get_uri, "g_file_get_uri");
        symbols.Resolve(gio.app_launch_context_new, "g_app_launch_context_new");
        symbols.Resolve(gio.app_launch_context_setenv, "g_app_launch_context_setenv");
        symbols.Resolve(gio.app_info_launch_default_for_uri, "g_app_info_launch_default_for_uri");
        symbols.Resolve(
            gio.app_info_launch_default_for_uri_async, "g_app_info_launch_default_for_uri_async");
        symbols.Resolve(
            gio.app_info_launch_default_for_uri_finish, "g_app_info_launch_default_for_uri_finish");
        symbols.Resolve(gio.content_type_guess, "g_content_type_guess");
        symbols.Resolve(gio.content_type_get_description, "g_content_type_get_description");
        symbols.Resolve(gio.content_type_is_unknown, "g_content_type_is_unknown");
        symbols.Resolve(gio.app_info_get_default_for_type, "g_app_info_get_default_for_type");
        symbols.Resolve(gio.app_info_get_id, "g_app_info_get_id");
        symbols.Resolve(gio.app_info_get_name, "g_app_info_get_name");
        symbols.Resolve(gio.desktop_app_info_get_type, "g_desktop_app_info_get_type");
        symbols.Resolve(gio.desktop_app_info_get_filename, "g_desktop_app_info_get_filename");
        symbols.Resolve(gio.desktop_app_info_get_string, "g_desktop_app_info_get_string");
        symbols.Resolve(gio.desktop_app_info_get_boolean, "g_desktop_app_info_get_boolean");
        symbols.Resolve(gio.dbus_error_quark, "g_dbus_error_quark");
        symbols.Resolve(gio.type_check_instance_is_a, "g_type_check_instance_is_a");
        // One missing function gives null for the whole library, so callers test this result and
        // not each pointer.
        return symbols.Complete() ? &gio : nullptr;
    }();
    return loaded;
}

QByteArray GioLibrary::FileUri(const QByteArray &path) const
{
    GFile *file = file_new_for_path(path.constData());
    char *uri = file_get_uri(file);
    object_unref(file);
    const QByteArray result(uri);
    g_free(uri);
    return result;
}

namespace {

constexpr char WordDocument[] = "application/msword";

// Whether the MIME database knows Word documents by their name.
bool databaseKnowsWordDocuments(const GioLibrary &gio)
{
    // Asked once per process; a database installed later is not noticed.
    static const bool known = [&gio] {
        char *type = gio.content_type_guess("a.doc", nullptr, 0, nullptr);
        const bool found = qstrcmp(type, WordDocument) == 0;
        g_free(type);
        return found;
    }();
    return known;
}

} // namespace

QByteArray GioLibrary::TypeOfName(const QByteArray &name) const
{
    // No data: GIO then types the file by its name only.
    char *guess = content_type_guess(name.constData(), nullptr, 0, nullptr);
    QByteArray type(guess);
    // Only an unknown guess is replaced, so the database's own answer wins. "A.DOC" matches
    // through toLower, "a.docx" does not. The guess is read here, hence freed only afterwards.
    if (content_type_is_unknown(guess) && name.toLower().endsWith(".doc"))
        type = WordDocument;
    g_free(guess);
    return type;
}

QString GioLibrary::TypeDescription(const QByteArray &type) const
{
    // TypeOfName can return this type without a database entry behind it, and GIO would then have
    // no proper description to give.
    if (type == WordDocument && !databaseKnowsWordDocuments(*this))
        return NoticeWords::Tr("Word document");
    char *description = content_type_get_description(type.constData());
    const QString text = QString::fromUtf8(description);
    g_free(description);
    return text;
}
