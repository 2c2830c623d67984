// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

// The few GIO functions the desktop's opener uses, loaded at the first request: linked at
// start, GIO and the libraries it needs would slow every start of the program.
class GioLibrary
{
public:
    // The loaded functions; null when GIO cannot be loaded.
    static const GioLibrary *Get();

    decltype(&g_io_error_quark) io_error_quark = nullptr;
    decltype(&g_object_unref) object_unref = nullptr;
    decltype(&g_file_new_for_path) file_new_for_path = nullptr;
    decltype(&g_file_get_uri) file_get_uri = nullptr;
    decltype(&g_app_launch_context_new) app_launch_context_new = nullptr;
    decltype(&g_app_launch_context_setenv) app_launch_context_setenv = nullptr;
    decltype(&g_app_info_launch_default_for_uri) app_info_launch_default_for_uri = nullptr;
    decltype(&g_app_info_launch_default_for_uri_async) app_info_launch_default_for_uri_async
        = nullptr;
    decltype(&g_app_info_launch_default_for_uri_finish) app_info_launch_default_for_uri_finish
        = nullptr;
    decltype(&g_content_type_guess) content_type_guess = nullptr;
    decltype(&g_content_type_get_description) content_type_get_description = nullptr;
    decltype(&g_content_type_is_unknown) content_type_is_unknown = nullptr;
    decltype(&g_app_info_get_default_for_type) app_info_get_default_for_type = nullptr;
    decltype(&g_app_info_get_id) app_info_get_id = nullptr;
    decltype(&g_app_info_get_name) app_info_get_name = nullptr;
    decltype(&g_desktop_app_info_get_type) desktop_app_info_get_type = nullptr;
    decltype(&g_desktop_app_info_get_filename) desktop_app_info_get_filename = nullptr;
    decltype(&g_desktop_app_info_get_string) desktop_app_info_get_string = nullptr;
    decltype(&g_desktop_app_info_get_boolean) desktop_app_info_get_boolean = nullptr;
    decltype(&g_dbus_error_quark) dbus_error_quark = nullptr;
    decltype(&g_type_check_instance_is_a) type_check_instance_is_a = nullptr;

    // The file URI of a local path, given as the file system's bytes.
    QByteArray FileUri(const QByteArray &path) const;

    // The type of a document from its name alone, without opening it. A Word 97-2003 document
    // (".doc") has its type even where no MIME database is installed.
    QByteArray TypeOfName(const QByteArray &name) const;
    // The type's name in the user's language, as the MIME database gives it.
    QString TypeDescription(const QByteArray &type) const;

private:
    GioLibrary() = default;
};
